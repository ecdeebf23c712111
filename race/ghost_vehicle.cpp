/*
 * Records laps on the player's truck and plays them back on its copy, with one component serving
 * both roles through `record` and `play`. vehicleState is the working list and vehicleStateCache
 * the best lap; the copy takes its frames from the truck's working list, so the best lap must be
 * moved there before CreateGhostVehicle runs. StartRecording does this for a lap loaded from disk,
 * and LapDriven leaves the working list in that state after each lap.
 */
#include "race/ghost_vehicle.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "race/ghost_file.h"
#include "race/level_number.h"
#include "race/progress_tracker.h"
#include "race/race_manager.h"
#include "race/replay_io.h"
#include "race/statistics.h"
#include "vehicles/car_controller.h"
#include "vehicles/vehicle_control.h"
#include "vehicles/waypoint_arrow.h"
#include "vehicles/wheels.h"

namespace {

// Must choose race type and level just as fileOfThisRace does, or load would find a file whose key
// does not match.
std::string keyOfThisRace() {
    const RaceManager* rm = RaceManager::instance.get();
    return ghost_file::keyFor(rm ? rm->_raceType : RaceType::TimeTrial, raceLevelNumber(), eng::SceneManager::activeSceneName());
}

std::string fileOfThisRace() {
    const RaceManager* rm = RaceManager::instance.get();
    return ghost_file::pathFor(rm ? rm->_raceType : RaceType::TimeTrial, raceLevelNumber());
}

}  // namespace

void GhostVehicle::reflect(eng::FieldList<GhostVehicle>& r) {
    r.field("record", &GhostVehicle::record).field("play", &GhostVehicle::play).field("keepOnDisk", &GhostVehicle::keepOnDisk);
}

void GhostVehicle::onFirstFrame() {
    CurrentFrame = 0;
    // The copy has `play` set and keepOnDisk cleared by StartGhost, so it does not read the file
    // again.
    if (!play && keepOnDisk) loadKeptLap();
}

void GhostVehicle::onPhysicsStep() {
    if (record) Record();
    if (play) Playback();
}

// ---- the lap on the player's truck ----

void GhostVehicle::Record() {
    VehicleState s;
    // Recording stops at the limit that parse accepts, so a very long lap is cut short rather than
    // saved as a file that cannot be loaded.
    if (replay_io::capture(gameObject(), s) && vehicleState.size() < ghost_file::kMaxFrames) vehicleState.push_back(s);
}

void GhostVehicle::CacheValues() { vehicleStateCache = vehicleState; }

void GhostVehicle::UseCachedValues() {
    if (vehicleStateCache.empty()) return;
    vehicleState = vehicleStateCache;
}

void GhostVehicle::ClearValues() { vehicleState.clear(); }

bool GhostVehicle::LapDriven(float seconds) {
    // Against a kept lap of 62.5 s, a lap of 63.0 s or an equal 62.5 s is dropped and the kept
    // frames are put back; 61.9 s replaces it in memory and on disk.
    if (cachedLapTime > 0 && seconds >= cachedLapTime) {
        UseCachedValues();
        return false;
    }
    CacheValues();
    cachedLapTime = seconds;
    if (keepOnDisk) saveKeptLap();
    return true;
}

void GhostVehicle::StartRecording() {
    record = true;
    vehicleState.clear();
    if (vehicleStateCache.empty()) return;
    // A lap kept from an earlier race: its ghost starts with this lap.
    if (RaceManager* rm = RaceManager::instance.get(); rm && rm->enableGhostVehicle) {
        // The order matters: the copy takes the working list as it is during CreateGhostVehicle,
        // and the list is then emptied so that the player's new lap starts at its first frame.
        UseCachedValues();
        rm->CreateGhostVehicle(&gameObject());
        ClearValues();
    }
}

void GhostVehicle::loadKeptLap() {
    std::optional<ghost_file::Lap> lap = ghost_file::load(fileOfThisRace(), keyOfThisRace(), eng::Time::stepTime());
    if (!lap) return;
    vehicleStateCache = std::move(lap->frames);
    cachedLapTime = lap->seconds;
    eng::log::info("GhostVehicle: the level's best lap (", RaceManager::FormatTime(cachedLapTime), ") races as the ghost");
}

void GhostVehicle::saveKeptLap() const {
    const std::string path = fileOfThisRace();
    // parse refuses a lap of fewer than 2 frames, so none is written.
    if (path.empty() || vehicleStateCache.size() < 2) return;
    ghost_file::Lap lap{keyOfThisRace(), cachedLapTime, eng::Time::stepTime(), vehicleStateCache};
    ghost_file::save(path, lap);
}

// ---- the copy ----

void GhostVehicle::copyLapsFrom(const GhostVehicle& original) {
    vehicleState = original.vehicleState;
    vehicleStateCache = original.vehicleStateCache;
    cachedLapTime = original.cachedLapTime;
}

// Runs once on a fresh copy of the truck, which arrives with the player's flags and parts.
// Clearing `record` keeps it from appending to the list it plays.
void GhostVehicle::StartGhost() {
    record = false;
    play = true;
    keepOnDisk = false;
    CurrentFrame = 0;
    eng::GameObject& root = gameObject();
    // A ghost only drives a lap again: it is no racer, makes no sound and no smoke.
    for (Statistics* s : root.getComponentsInChildren<Statistics>(true)) eng::destroy(s);
    for (ProgressTracker* t : root.getComponentsInChildren<ProgressTracker>(true)) eng::destroy(t);
    for (eng::AudioSource* a : root.getComponentsInChildren<eng::AudioSource>(true)) a->setMute(true);
    for (eng::ParticleSystem* p : root.getComponentsInChildren<eng::ParticleSystem>(true)) p->gameObject().setActive(false);
    for (WaypointArrow* w : root.getComponentsInChildren<WaypointArrow>(true)) w->setEnabled(false);
    for (Wheels* w : root.getComponentsInChildren<Wheels>(true)) w->setEnabled(false);
    if (Car_Controller* car = root.getComponent<Car_Controller>()) {
        if (car->brakelightGroup) eng::destroy(car->brakelightGroup.get());
        car->brakelightGroup = nullptr;
    }
    // The player's truck makes its physics wheels when it is created, and so does its copy:
    // the copied ones are left over.
    if (VehicleControl* truck = root.getComponent<VehicleControl>()) {
        for (eng::WheelCollider* w : root.getComponentsInChildren<eng::WheelCollider>(true)) {
            // A wheel collider is kept when one of the truck's own wheel entries points to it; the
            // others are removed together with their game objects.
            const bool own = std::any_of(truck->wheels.begin(), truck->wheels.end(),
                                         [w](const WheelComponent& c) { return c.collider.get() == w; });
            if (!own) eng::destroy(&w->gameObject());
        }
    }
}

void GhostVehicle::Playback() {
    ++CurrentFrame;
    // The counter rises before it is used, so 3000 frames play as 1 to 2998 and the copy is
    // removed at 2999. The size is made signed before subtracting, so an empty list gives -1 and
    // ends at once instead of wrapping.
    if (CurrentFrame >= static_cast<int>(vehicleState.size()) - 1) {
        eng::destroy(&gameObject());
        play = false;
        return;
    }
    replay_io::apply(gameObject(), vehicleState[static_cast<size_t>(CurrentFrame)], true, true);
}
