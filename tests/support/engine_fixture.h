#pragma once
// A clean engine for each test: no objects, no scene load left pending, time at zero, seeded
// random numbers, and a scene built from JSON text.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/json_value.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "platform/scene_manager.h"
#include "platform/math.h"
#include "platform/time.h"

namespace test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { eng::World::get().clearAll(); }

    static void reset() {
        eng::World::get().clearAll();
        eng::TimeState::get().reset();
        eng::Random::seed(1);
        eng::SceneRuntime::install();
        eng::SceneRuntime::dropPending();  // a load the last test asked for must not land in this one
        eng::Application::cancelQuit();
    }
    /// Loads a scene from JSON text; false when the load failed.
    static bool loadScene(const std::string& json, const std::string& name = "Test") {
        std::string err;
        auto v = eng::parseJson(json, err);
        if (!v) {
            ADD_FAILURE() << "bad test JSON: " << err;
            return false;
        }
        return eng::SceneRuntime::loadFromValue(*v, name, name + ".scene.json");
    }
    /// Runs `n` frames of `dt` seconds.
    static void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) eng::World::get().frame(dt);
    }
};

}  // namespace test
