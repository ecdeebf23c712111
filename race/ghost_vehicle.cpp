#include "race/ghost_vehicle.h"

#include "race/progress_tracker.h"
#include "race/statistics.h"

void GhostVehicle::StartGhost() {
    // A ghost copy only replays a lap; it is not a racer.
    for (Statistics* s : gameObject().getComponentsInChildren<Statistics>(true)) eng::destroy(s);
    for (ProgressTracker* t : gameObject().getComponentsInChildren<ProgressTracker>(true)) eng::destroy(t);
}
