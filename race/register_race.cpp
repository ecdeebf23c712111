/*
 * Hands the engine the component types a race scene is built from: the race rules, tracking,
 * ranking, HUD and replay, and the sound, camera and vehicle types they work with. It registers
 * types only and creates no component itself.
 */
#include "race/register_race.h"

#include "audio/bg_sound_manager.h"
#include "audio/sound_manager.h"
#include "race/checkpoint.h"
#include "race/data_loader.h"
#include "race/drift_point_controller.h"
#include "race/ghost_vehicle.h"
#include "race/progress_tracker.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/rank_manager.h"
#include "race/replay_manager.h"
#include "race/statistics.h"
#include "race/time_trial_config.h"
#include "race/waypoint_circuit.h"
#include "vehicles/camera_manager.h"
#include "vehicles/player_control.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"

// A new race component needs its own line here before a scene file can name it.
void registerRaceComponents() {
    eng::registerComponent<RaceManager>();
    eng::registerComponent<DataLoader>();
    eng::registerComponent<Statistics>();
    eng::registerComponent<Checkpoint>();
    eng::registerComponent<CheckpointContainer>();
    eng::registerComponent<TimeTrialConfig>();
    eng::registerComponent<WaypointCircuit>();
    eng::registerComponent<ProgressTracker>();
    // Ranks only objects that carry both Statistics and ProgressTracker.
    eng::registerComponent<RankManager>();
    eng::registerComponent<RaceUI>();
    eng::registerComponent<ReplayManager>();
    eng::registerComponent<GhostVehicle>();
    // Read by RankManager in drift races, where a racer without it counts as having 0 points.
    eng::registerComponent<DriftPointController>();
    // Minimal stand-ins the race flow calls; their areas fill them in.
    eng::registerComponent<race::SoundManager>();
    eng::registerComponent<BGSoundManager>();
    eng::registerComponent<CameraManager>();
    eng::registerComponent<VehicleCamera>();
    eng::registerComponent<PlayerControl>();
    eng::registerComponent<VehicleControl>();
}
