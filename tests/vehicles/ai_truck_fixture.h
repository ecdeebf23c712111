#pragma once
// AI trucks on a flat test ground: every facility's components registered, a clean physics
// world per test, the truck templates loaded from the game's content.

#include <string>

#include "engine/physics/physics_system.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "race/register_race.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/car_controller.h"
#include "vehicles/vehicles_registry.h"

namespace test {

inline const char* const kAiTrucks[] = {"Ranger", "Hornet", "Titan", "Courier", "Hook", "Quarry", "Blaze", "Sentinel", "Mammoth", "Dune"};

class AiTruckTest : public EngineTest {
protected:
    void SetUp() override {
        eng::registerPhysicsComponents();
        eng::registerRenderComponents();
        eng::registerAudioComponents();
        registerRaceComponents();
        registerVehicleComponents();
        EngineTest::SetUp();
        eng::physics::PhysicsSystem::get().reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::physics::PhysicsSystem::get().reset();
    }
    /// Seconds of 50 Hz frames (one physics step each).
    static void run(float seconds) { frames(static_cast<int>(seconds * 50.0f + 0.5f), 0.02f); }

    /// A flat 2 km square of ground at y = 0 on the "Track" layer, of the named physics material.
    static std::string groundJson(const std::string& material = "street") {
        return R"({"name": "Ground", "layer": "Track", "components": [{"type": "MeshCollider",
                   "material": {"name": ")" + material + R"("}, "mesh": {"vertices": [[-1000, 0, -1000], [1000, 0, -1000],
                   [1000, 0, 1000], [-1000, 0, 1000]], "indices": [0, 2, 1, 0, 3, 2]}}]})";
    }
    /// Loads the ground (plus `extra` objects) and places a copy of the AI truck template.
    static Car_Controller* spawn(const std::string& truck, eng::Vec3 pos = {0, 1.2f, 0}, float yaw = 0,
                                 const std::string& extra = "", const std::string& material = "street") {
        if (!loadScene(R"({"objects": [)" + groundJson(material) + extra + "]}")) return nullptr;
        eng::TemplateRef t = eng::Resources::loadTemplate("AITrucks/" + truck);
        if (!t) return nullptr;
        eng::GameObject* g = eng::instantiate(t, pos, eng::Quat::euler(0, yaw, 0));
        return g ? g->getComponent<Car_Controller>() : nullptr;
    }
};

}  // namespace test
