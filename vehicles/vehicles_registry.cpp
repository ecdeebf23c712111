/*
 * Registers fifteen component types with the engine through one call each, so that scene files can
 * name them.
 */
#include "vehicles/vehicles_registry.h"

#include "vehicles/arrow_panel_animation.h"
#include "vehicles/brakezone.h"
#include "vehicles/car_controller.h"
#include "vehicles/direction_arrow_panel_animation.h"
#include "vehicles/level_handler.h"
#include "vehicles/nitro_item_controller.h"
#include "vehicles/nitro_trigger_relay.h"
#include "vehicles/opponent_control.h"
#include "vehicles/skidmark.h"
#include "vehicles/surface_manager.h"
#include "vehicles/track_manager.h"
#include "vehicles/way_point_generator.h"
#include "vehicles/waypoint_arrow.h"
#include "vehicles/wheel_spin_copy.h"
#include "vehicles/wheels.h"

// Each type needs its full definition here, which is why every component header is included above.
// A new component of this group needs both its include and its own line in this function. The
// function only registers types: it creates no component and keeps no state of its own.
void registerVehicleComponents() {
    eng::registerComponent<Car_Controller>();
    eng::registerComponent<OpponentControl>();
    eng::registerComponent<Brakezone>();
    eng::registerComponent<LevelHandler>();
    eng::registerComponent<TrackManager>();
    eng::registerComponent<WayPointGenerator>();
    eng::registerComponent<SurfaceManager>();
    eng::registerComponent<Skidmark>();
    eng::registerComponent<Wheels>();
    eng::registerComponent<WheelSpinCopy>();
    eng::registerComponent<NitroItemController>();
    eng::registerComponent<NitroTriggerRelay>();
    eng::registerComponent<WaypointArrow>();
    eng::registerComponent<DirectionArrowPanelAnimation>();
    eng::registerComponent<ArrowPanelAnimation>();
}
