#pragma once
// For a race bench's report of a race that did not end: where each racer still on the road
// is and what its driver is doing.

#include <cstdio>

#include "platform/scene.h"
#include "race/progress_tracker.h"
#include "race/racer_body.h"
#include "race/statistics.h"
#include "vehicles/car_controller.h"
#include "vehicles/opponent_control.h"

namespace benchgame {

inline void describeUnfinished() {
    for (Statistics* s : eng::findObjectsOfType<Statistics>()) {
        if (s->finishedRace || s->knockedOut) continue;
        const eng::Vec3 p = s->transform().position();
        const auto* t = s->getComponent<ProgressTracker>();
        const auto* car = s->getComponent<Car_Controller>();
        const auto* ai = s->getComponent<OpponentControl>();
        std::printf("  %s at (%.1f, %.1f, %.1f) roll %.0f: lap %d, next node %d/%zu, route %.1f m, %.1f m/s, "
                    "controllable %d, driver %s, stuck %.1f s\n",
                    s->racerDetails.racerName.c_str(), p.x, p.y, p.z, s->transform().eulerAngles().z, s->lap, s->currentNodeNumber,
                    s->path.size(), t ? t->progressDistance : 0.0f, racer_body::speed(s->gameObject()), car ? car->controllable : 0,
                    ai ? (ai->enabled() ? "on" : "off") : "none", ai ? ai->stuckTimer : 0.0f);
    }
}

}  // namespace benchgame
