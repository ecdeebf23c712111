#include "vehicles/vehicles_registry.h"

#include "vehicles/brakezone.h"
#include "vehicles/car_controller.h"
#include "vehicles/level_handler.h"
#include "vehicles/opponent_control.h"
#include "vehicles/skidmark.h"
#include "vehicles/surface_manager.h"
#include "vehicles/track_manager.h"
#include "vehicles/way_point_generator.h"

void registerVehicleComponents() {
    eng::registerComponent<Car_Controller>();
    eng::registerComponent<OpponentControl>();
    eng::registerComponent<Brakezone>();
    eng::registerComponent<LevelHandler>();
    eng::registerComponent<TrackManager>();
    eng::registerComponent<WayPointGenerator>();
    eng::registerComponent<SurfaceManager>();
    eng::registerComponent<Skidmark>();
}
