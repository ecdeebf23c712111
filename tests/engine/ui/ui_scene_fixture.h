/*
 * Gives UI tests a World that runs input, UI and tween systems, fed by a script instead of
 * devices. A test calls play() to set the script and screen size, loads a scene, steps frames,
 * then checks the objects and CallLog::calls. World and InputSystem are handed pointers to what
 * the fixture owns, so TearDown withdraws them before the members are destroyed.
 */
#pragma once
// A clean engine with the input and UI systems in the frame loop, scripted input at a chosen
// screen size, and a component that records the wired calls it receives.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_facility.h"
#include "engine/input/scripted_input.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "platform/ui.h"
#include "tests/support/engine_fixture.h"

namespace eng::uitest {

/// Receives wired handlers: each call is recorded as "Method:arg".
class CallLog : public Component {
    ENG_COMPONENT(CallLog)
public:
    // Shared by all instances and kept across scene loads, so a test that runs several scripts has
    // to clear it between them.
    static inline std::vector<std::string> calls;
    void SelectLevel(int i) { calls.push_back("SelectLevel:" + std::to_string(i)); }
    // The cast drops the fraction, so 1.9 is recorded as 1, while Volume keeps six decimals: 0.25
    // becomes 0.250000.
    void CarAccelForward(float v) { calls.push_back("CarAccelForward:" + std::to_string(static_cast<int>(v))); }
    void SetName(std::string s) { calls.push_back("SetName:" + s); }
    void Volume(float v) { calls.push_back("Volume:" + std::to_string(v)); }
    void Pause() { calls.push_back("Pause"); }
    void activateclosebtn() { calls.push_back("activateclosebtn"); }
    // Scene data names its handlers by these strings, so a renamed string here breaks the scenes
    // that use it.
    static void reflect(FieldList<CallLog>& r) {
        r.method("SelectLevel", &CallLog::SelectLevel)
            .method("CarAccelForward", &CallLog::CarAccelForward)
            .method("SetName", &CallLog::SetName)
            .method("Volume", &CallLog::Volume)
            .method("Pause", &CallLog::Pause)
            .method("activateclosebtn", &CallLog::activateclosebtn);
    }
};

class UiSceneTest : public ::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerUiComponents();
        registerComponent<CallLog>();
        CallLog::calls.clear();
        ui::UiSystem::get().reset();
        World::get().addSystem(&inputFrame_);
        World::get().addSystem(&ui::UiSystem::get());
        World::get().addSystem(&tweens_);
        // The runner is reached through a static call and outlives a test, so tweens left by an
        // earlier one are stopped here.
        tween::TweenSystem::runner().stopAll();
        play({1280, 720}, "");
    }
    void TearDown() override {
        EngineTest::TearDown();
        World::get().removeSystem(&tweens_);
        World::get().removeSystem(&ui::UiSystem::get());
        World::get().removeSystem(&inputFrame_);
        ui::UiSystem::get().setRenderer(nullptr);
        input::InputSystem::setCurrent(nullptr);
    }
    /// Scripted input (see engine/input/scripted_input.h) on a screen of `screen` pixels.
    void play(Vec2 screen, const std::string& script) {
        input_ = std::make_unique<input::InputSystem>(
            std::make_unique<input::ScriptedInputBackend>(input::parseScript(script, "test.input")));
        input_->setScreenSize(screen);
        // The assignment above destroyed the previous system, so the current pointer must move to
        // the new one on each call.
        input::InputSystem::setCurrent(input_.get());
    }
    // A missing object fails the test but still returns null; a missing component returns null
    // with no failure, so callers should check before use.
    template <typename T>
    static T* find(const char* object) {
        GameObject* g = findObject(object);
        EXPECT_TRUE(g) << object;
        return g ? g->getComponent<T>() : nullptr;
    }

private:
    input::InputFrameSystem inputFrame_;
    tween::TweenSystem tweens_;
    std::unique_ptr<input::InputSystem> input_;
};

}  // namespace eng::uitest
