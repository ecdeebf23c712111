/*
 * Hands the engine the component classes of the player's side of the game, one registration call
 * per class. The function keeps no state, and no call uses the result of another. A class that is
 * added to this group needs both its include and its line here, since nothing below finds classes
 * by itself.
 */
#include "vehicles/player_registry.h"

#include "vehicles/camera_manager.h"
#include "vehicles/child_camera_position.h"
#include "vehicles/cinematic_camera.h"
#include "vehicles/grid_sweep.h"
#include "vehicles/input_manager.h"
#include "vehicles/mobile_control_manager.h"
#include "vehicles/opponent_chase_camera.h"
#include "vehicles/player_chase_camera.h"
#include "vehicles/player_control.h"
#include "vehicles/ui_button.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"
#include "vehicles/vehicle_damage.h"

void registerPlayerVehicleComponents() {
    eng::registerComponent<VehicleControl>();
    eng::registerComponent<VehicleDamage>();
    eng::registerComponent<VehicleCamera>();
    eng::registerComponent<CameraManager>();
    eng::registerComponent<PlayerCamera>();
    eng::registerComponent<PlayerCameraNew>();
    eng::registerComponent<CinematicCamera>();
    eng::registerComponent<ChildCameraPosition>();
    eng::registerComponent<GridSweep>();
    eng::registerComponent<PlayerControl>();
    eng::registerComponent<InputManager>();
    eng::registerComponent<MobileControlManager>();
    eng::registerComponent<UIButton>();
}
