/*
 * Plays short scripts into an InputSystem and checks what game code reads through the static Input
 * calls. A Scripted object parses the script and makes its own system the current one until it
 * goes out of scope. Time moves only in frames(), 0.05 s at a step, and an event shows on the
 * frame that reaches its time: t=0.05 on frame 1, t=0.20 on frame 4. Down and up states last one
 * frame, so the tests step to the exact frame and read before stepping on.
 */
#include "engine/input/input_system.h"

#include <gtest/gtest.h>

#include "engine/input/scripted_input.h"
#include "platform/log.h"

namespace eng::input {
namespace {

// Script times are multiples of this, so a time divided by 0.05 gives its frame: t=0.50 is frame
// 10.
constexpr float kFrame = 0.05f;

// A scripted system installed as the current one, stepped a frame at a time.
struct Scripted {
    // Registers the address of its own member, so the object must stay where it was built. Only
    // one can be current: a second would take the place of the first.
    explicit Scripted(std::string_view script)
        : system(std::make_unique<ScriptedInputBackend>(parseScript(script, "test.input"))) {
        InputSystem::setCurrent(&system);
    }
    // Runs before the system member is destroyed, so Input is not left with a pointer to a dead
    // object.
    ~Scripted() { InputSystem::setCurrent(nullptr); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) system.update(kFrame);
    }
    InputSystem system;
};

TEST(InputAxes, KeysRiseAndFallAtSensitivityAndGravityAndSnapOnReversal) {
    Scripted s(R"(
        t=0.05 key down RightArrow
        t=0.50 key up RightArrow
        t=1.00 key down D
        t=1.20 key down LeftArrow   # both held: they cancel out and the value falls
        t=1.40 key up D             # left alone: snaps through 0, then rises to -1
    )");
    // Expected Horizontal after each frame: rise 3/s (0.15 a frame) to 1, fall 3/s to 0.
    const float expected[] = {0.15f, 0.30f, 0.45f, 0.60f, 0.75f, 0.90f, 1.0f, 1.0f, 1.0f,
                              0.85f, 0.70f, 0.55f, 0.40f, 0.25f, 0.10f, 0.0f, 0.0f, 0.0f, 0.0f,
                              0.15f, 0.30f, 0.45f, 0.60f, 0.45f, 0.30f, 0.15f, 0.0f, -0.15f, -0.30f};
    // The value is clamped at both ends: frame 7 would be 0.90 + 0.15 = 1.05 but reads 1, and
    // frame 16 would be 0.10 - 0.15 but reads 0. The D press at t=1.00 shows on frame 20,
    // LeftArrow on frame 24, and D's release on frame 28 as -0.15.
    for (size_t i = 0; i < std::size(expected); ++i) {
        s.frames(1);
        EXPECT_NEAR(Input::getAxis("Horizontal"), expected[i], 1e-4f) << "frame " << i + 1;
    }
    // The raw axis has no ramp: it reads the full -1 while the smoothed value has only got to
    // -0.30.
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

TEST(InputAxes, JumpIsInstantAndStickAxesFollowTheStickPastTheDeadZone) {
    Scripted s(R"(
        t=0.05 key down Space
        t=0.05 axis LeftAnalogHorizontal 0.1
        t=0.10 axis LeftAnalogHorizontal 0.6
        t=0.10 axis Horizontal -0.4
    )");
    s.frames(1);
    EXPECT_EQ(Input::getAxis("Jump"), 1.0f);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_EQ(Input::getAxis("LeftAnalogHorizontal"), 0.1f);  // scripted values skip the dead zone
    s.frames(1);
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_EQ(Input::getAxis("LeftAnalogHorizontal"), 0.6f);
    // A scripted axis value is taken as it is, without the 0.15 a frame ramp that keys go through.
    EXPECT_EQ(Input::getAxis("Horizontal"), -0.4f);
}

TEST(InputKeys, DownAndUpLastOneFrameAndATapInsideAFrameIsSeen) {
    Scripted s(R"(
        t=0.05 key down LeftShift
        t=0.15 key up LeftShift
        t=0.20 key tap Return
    )");
    s.frames(1);
    EXPECT_TRUE(Input::getKeyDown(Key::LeftShift));
    EXPECT_TRUE(Input::getKey(Key::LeftShift));
    EXPECT_TRUE(Input::anyKeyDown());
    s.frames(1);
    EXPECT_FALSE(Input::getKeyDown(Key::LeftShift));
    EXPECT_TRUE(Input::getKey(Key::LeftShift));
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());
    s.frames(1);
    EXPECT_TRUE(Input::getKeyUp(Key::LeftShift));
    EXPECT_FALSE(Input::getKey(Key::LeftShift));
    s.frames(1);
    // A tap is down and up at the same moment. The press shows on this frame and the release on
    // the next, so neither is lost.
    EXPECT_TRUE(Input::getKeyDown(Key::Return));
    EXPECT_TRUE(Input::getButtonDown("Submit"));
    s.frames(1);
    EXPECT_TRUE(Input::getKeyUp(Key::Return));
}

TEST(InputTouch, TouchesBeginMoveEndAndLeaveTheNextFrame) {
    Scripted s(R"(
        t=0.05 touch 0 down 100 200
        t=0.05 touch 1 down 900 200
        t=0.10 touch 0 move 130 200
        t=0.15 touch 0 up 130 200
    )");
    s.frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    s.frames(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(0).deltaPosition.x, 30.0f);
    // Finger 1 has no event on this frame, but it is still down and so stays in the list.
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
    s.frames(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    s.frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // The argument of getTouch is a position in the list, not a finger: once finger 0 has left,
    // finger 1 moves to position 0 and keeps its fingerId.
    EXPECT_EQ(Input::getTouch(0).fingerId, 1);
    log::Capture cap;
    // An index past the end gives a Canceled touch and logs one error, so a caller gets a harmless
    // value.
    EXPECT_EQ(Input::getTouch(5).phase, TouchPhase::Canceled);
    EXPECT_EQ(cap.errors(), 1);
}

TEST(InputDevices, ControllerHotPlugBackKeyAndTilt) {
    Scripted s(R"(
        t=0.05 pad add 3 Test Pad
        t=0.05 button down A
        t=0.10 pad remove 0
        t=0.10 key down RightArrow
        t=0.20 back
        t=0.30 tilt -0.25
    )");
    s.frames(1);
    // The script adds only pad 3. The other one is pad 0, which the button line acts on and the
    // next frame removes.
    EXPECT_EQ(s.system.pads().size(), 2u);
    EXPECT_TRUE(Input::getButton("A"));
    EXPECT_TRUE(Input::getJoystickButton(0));
    s.frames(1);
    EXPECT_FALSE(Input::getButton("A"));  // unplugged with the button held
    EXPECT_EQ(s.system.pads().size(), 1u);
    EXPECT_NEAR(Input::acceleration().x, 0.15f, 1e-4f);  // desktop tilt from the steering keys
    // Frames 3 and 4, the second of which reaches the back event at t=0.20.
    s.frames(2);
    EXPECT_TRUE(Input::backKeyDown());
    s.frames(1);
    EXPECT_FALSE(Input::backKeyDown());
    s.frames(1);
    // A tilt line with one number sets x only; y and z become 0 and -1.
    EXPECT_EQ(Input::acceleration(), Vec3(-0.25f, 0, -1));
}

TEST(InputDevices, ControllerBAndBackAreTheBackKeyForTheFrameTheyGoDown) {
    Scripted s(R"(
        t=0.05 button tap B
        t=0.20 button down Back
        t=0.40 button tap A
        t=0.50 stick LeftY -0.8
    )");
    // B is tapped on frame 1 and Back goes down on frame 4. The tap of A on frame 8 must not count
    // as the back key.
    const bool expected[] = {true, false, false, true, false, false, false, false, false, false};
    for (size_t i = 0; i < std::size(expected); ++i) {
        s.frames(1);
        EXPECT_EQ(Input::backKeyDown(), expected[i]) << "frame " << i + 1;
    }
    EXPECT_TRUE(s.system.padHeld(PadButton::Back));  // held, but the back key went down only once
    EXPECT_FLOAT_EQ(s.system.padStick(PadAxis::LeftY), -0.8f);
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), -0.8f);
}

TEST(InputAxes, UnknownNamesReadZeroAndAreReportedOnce) {
    Scripted s("");
    log::Capture cap;
    EXPECT_EQ(Input::getAxis("Horizontall"), 0.0f);
    EXPECT_FALSE(Input::getButton("Horizontall"));
    // Two lookups through different calls give one error, so the unknown name is remembered across
    // axes and buttons. Code that asks every frame does not flood the log.
    EXPECT_EQ(cap.errors(), 1);
}

}  // namespace
}  // namespace eng::input
