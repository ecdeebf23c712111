#pragma once
// The player's truck on a flat test ground or on a game track: every facility's components
// registered, a clean physics world, scripted input through the input system, the UI system
// in the frame loop (touches reach the on-screen buttons), 50 Hz frames of one physics step.

#include <memory>
#include <string>

#include "engine/input/input_facility.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "engine/core/scene_runtime.h"
#include "race/data_loader.h"
#include "race/race_manager.h"
#include "race/race_setup.h"
#include "race/register_race.h"
#include "vehicles/camera_manager.h"
#include "race/track/track_components.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/player_race_setup.h"
#include "vehicles/player_registry.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"
#include "vehicles/vehicles_registry.h"

namespace test {

inline const char* const kPlayerTrucks[] = {"Ranger", "Titan", "Hornet"};

class PlayerTruckTest : public EngineTest {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        eng::registerPhysicsComponents();
        eng::registerRenderComponents();
        eng::registerAudioComponents();
        eng::registerUiComponents();
        registerRaceComponents();
        registerVehicleComponents();
        race::registerTrackComponents();
        registerPlayerVehicleComponents();
        EngineTest::SetUp();
        eng::SceneRuntime::loadBuildList();
        eng::Store::openInMemory();
        eng::physics::PhysicsSystem::get().reset();
        eng::ui::UiSystem::get().reset();
        eng::World::get().addSystem(&inputFrame_);
        eng::World::get().addSystem(&eng::ui::UiSystem::get());
        eng::World::get().addSystem(&tweens_);
        VehicleCamera::raceCompleted = false;
        play("");
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::World::get().removeSystem(&tweens_);
        eng::World::get().removeSystem(&eng::ui::UiSystem::get());
        eng::World::get().removeSystem(&inputFrame_);
        eng::input::InputSystem::setCurrent(nullptr);
        eng::physics::PhysicsSystem::get().reset();
        eng::Time::setScale(1);
        VehicleCamera::raceCompleted = false;
    }
    /// Scripted input from now on (format in engine/input/scripted_input.h).
    void play(const std::string& script) { useBackend(std::make_unique<eng::input::ScriptedInputBackend>(eng::input::parseScript(script, "test.input"))); }
    void useBackend(std::unique_ptr<eng::input::InputBackend> backend) {
        input_ = std::make_unique<eng::input::InputSystem>(std::move(backend));
        input_->setScreenSize({1280, 720});
        eng::input::InputSystem::setCurrent(input_.get());
    }
    eng::input::InputSystem& input() { return *input_; }

    static void run(float seconds) { frames(static_cast<int>(seconds * 50.0f + 0.5f), kDt); }
    template <typename F>
    static bool runUntil(F done, float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 50.0f + 0.5f); i < n; ++i) {
            if (done()) return true;
            frames(1, kDt);
        }
        return done();
    }

    /// A flat 20 km long strip of ground tagged `tag` along +z (the truck can reach full speed).
    static std::string groundJson(const std::string& tag = "street") {
        return R"({"name": "Ground", "tag": ")" + tag + R"(", "layer": "Track", "components": [{"type": "MeshCollider",
                   "material": {"name": ")" + tag + R"("}, "mesh": {"vertices": [[-500, 0, -500], [500, 0, -500],
                   [500, 0, 20000], [-500, 0, 20000]], "indices": [0, 2, 1, 0, 3, 2]}}]})";
    }
    /// Loads the ground (plus `extra` objects), places the truck template and, with `rig`, the
    /// player race rig (cameras, gauges, touch panel, input manager).
    static VehicleControl* spawn(const std::string& truck = "Ranger", eng::Vec3 pos = {0, 0.6f, 0}, float yaw = 0,
                                 bool rig = true, const std::string& extra = "") {
        if (!loadScene(R"({"objects": [)" + groundJson() + extra + "]}")) return nullptr;
        eng::TemplateRef t = eng::Resources::loadTemplate("PlayerVehicles/" + truck);
        if (!t) return nullptr;
        eng::GameObject* g = eng::instantiate(t, pos, eng::Quat::euler(0, yaw, 0));
        if (rig) player_race_setup::ensurePlayerRig();
        return g ? g->getComponent<VehicleControl>() : nullptr;
    }
    /// A race (Circuit unless `raceType` says otherwise) on a game track as the menu would start it (saved race preferences),
    /// with the player rig; runs the first frame and starts the countdown, as the HUD would.
    /// Returns the player's truck.
    static VehicleControl* startTrackRace(const std::string& track, const std::string& truck, int laps, int opponents,
                                          const std::string& raceType = "Circuit") {
        eng::Store::setString("PlayerVehicle", truck);
        eng::Store::setString("RaceType", raceType);
        eng::Store::setInt("Laps", laps);
        eng::Store::setInt("Opponents", opponents);
        eng::Store::setString("AiDifficulty", "Meduim");
        if (!eng::SceneRuntime::loadNow(track)) return nullptr;
        RaceManager* rm = race_setup::ensureRaceManager();
        if (!rm) return nullptr;
        if (DataLoader* dl = rm->getComponent<DataLoader>()) dl->LoadRacePreferences();
        player_race_setup::ensurePlayerRig();
        frames(1, kDt);
        if (CameraManager* cm = CameraManager::instance.get()) cm->ActivateStartingGridCamera();
        rm->startSequence(rm->Countdown(rm->countdownDelay));
        eng::GameObject* p = eng::findWithTag("Player");
        return p ? p->getComponent<VehicleControl>() : nullptr;
    }
    static eng::Rigidbody& body(VehicleControl& v) { return *v.getComponent<eng::Rigidbody>(); }
    /// Velocity along the truck's forward axis, m/s.
    static float forwardSpeed(VehicleControl& v) { return eng::dot(body(v).velocity(), v.transform().forward()); }

private:
    eng::input::InputFrameSystem inputFrame_;
    eng::tween::TweenSystem tweens_;
    std::unique_ptr<eng::input::InputSystem> input_;
};

}  // namespace test
