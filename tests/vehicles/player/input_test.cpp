// Player input: the input manager's device switching (a controller plugged in mid-race works
// at once), the player control's mapping onto a car controller and onto the six-wheeled truck,
// the touch buttons and the mobile control panels.

#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "tests/vehicles/player/player_fixture.h"
#include "vehicles/car_controller.h"
#include "vehicles/input_manager.h"
#include "vehicles/mobile_control_manager.h"
#include "vehicles/player_control.h"
#include "vehicles/ui_button.h"

namespace {

using test::PlayerTruckTest;

// Each test builds its small scene with load, or with loadScene or spawn where it needs another
// one, then scripts devices with play and steps the game with run before it looks at the results.
// The base fixture opens the store in memory, so a preference that a test relies on has to be set
// within that test.
class InputTest : public PlayerTruckTest {
protected:
    /// A bare truck with a car controller (no wheels: only its inputs are looked at) driven by
    /// the player control, and an input manager.
    Car_Controller* car = nullptr;
    PlayerControl* control = nullptr;
    // The scene is pasted together as text: inputType goes into the PlayerControl, and extra lands
    // inside the objects array right after the truck, so it must be empty or start with a comma.
    // One frame runs before the pointers are fetched. A second load builds a new truck, so
    // pointers taken from the earlier scene must not be kept.
    void load(const std::string& inputType = "Desktop", const std::string& extra = "") {
        ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Input", "components": [{"type": "InputManager"}]},
            {"name": "Truck", "tag": "Player", "components": [{"type": "Car_Controller"},
             {"type": "PlayerControl", "inputType": ")" + inputType + R"("}]})" + extra + "]}"));
        frames(1, kDt);
        car = eng::findObject("Truck")->getComponent<Car_Controller>();
        control = eng::findObject("Truck")->getComponent<PlayerControl>();
    }
    // Reads through the instance on each call, so it also holds after another load.
    InputDevice device() { return InputManager::instance->inputDevice; }
};

TEST_F(InputTest, TheDeviceFollowsWhatWasUsedLastAndAHotPluggedControllerDrivesAtOnce) {
    load();
    // The run calls below stop between these events, at about 0.3, 1.35, 1.8 and 2.1 s. Space is
    // tapped twice on purpose: at 1.7 s with the stick at 0.3, and at 2.0 s with the stick back at
    // 0. Only the second tap may change the device.
    play("t=0.1 axis Vertical 1\n"
         "t=0.5 axis Vertical 0\n"
         "t=1.0 pad add 3 Test Pad\n"
         "t=1.1 button down A\n"
         "t=1.2 axis RT 0.8\n"
         "t=1.5 axis RT 0\nt=1.5 button up A\n"
         "t=1.6 axis LeftAnalogHorizontal 0.3\n"
         "t=1.7 key tap Space\n"
         "t=1.9 axis LeftAnalogHorizontal 0\n"
         "t=2.0 key tap Space\n");
    eng::log::Capture log;
    run(0.3f);
    EXPECT_EQ(device(), InputDevice::Keyboard);
    EXPECT_FLOAT_EQ(car->motorInput, 1);
    run(1.05f);
    EXPECT_EQ(device(), InputDevice::XboxController) << "plugged in and used mid-race";
    EXPECT_TRUE(log.contains("Switched to Controller input"));
    EXPECT_FLOAT_EQ(car->motorInput, 0.8f) << "the controller's trigger drives at once";
    EXPECT_TRUE(car->usingNitro);
    run(0.45f);
    EXPECT_EQ(device(), InputDevice::XboxController) << "a key with the stick off centre keeps the controller";
    run(0.3f);
    EXPECT_EQ(device(), InputDevice::Keyboard);
    EXPECT_TRUE(log.contains("Switched to Keyboard input"));
}

TEST_F(InputTest, BrakeAndThrottleTogetherGiveTheBrakeAndNoThrottle) {
    load();
    // The throttle is fully pressed and the brake only half, so a zero motor input shows that the
    // brake wins even when it is the weaker of the two.
    play("t=0.02 pad add 0 Pad\nt=0.02 axis RT 1\nt=0.02 axis LT 0.5\nt=0.02 axis LeftAnalogHorizontal -0.6\nt=0.02 button down B");
    run(0.2f);
    EXPECT_EQ(car->motorInput, 0);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.5f);
    EXPECT_FLOAT_EQ(car->steerInput, -0.6f);
    EXPECT_EQ(car->handbrakeInput, 1);
}

TEST_F(InputTest, AutoAccelerationGivesFullThrottleOnEveryDevice) {
    eng::Store::setString("AutoAcceleration", "True");
    for (const char* type : {"Desktop", "Mobile"}) {
        SCOPED_TRACE(type);
        load(type);
        // On Desktop the first check, at 0.2 s, comes before any controller exists, and the
        // second, at 1.2 s, after one was added and used. On Mobile the script is empty and the
        // scene has no pedal, so the throttle can come from the setting alone.
        play(std::string(type) == "Desktop" ? "t=1 pad add 0 Pad\nt=1 button down Y\nt=1.1 button up Y" : "");
        run(0.2f);
        EXPECT_EQ(car->motorInput, 1);
        run(1);
        EXPECT_EQ(car->motorInput, 1);
    }
}

TEST_F(InputTest, WithoutAnInputManagerThePlayerControlSaysSoAndSwitchesOff) {
    eng::log::Capture log;
    // Loaded directly because load would add the input manager whose absence is tested.
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Truck", "components": [{"type": "PlayerControl"}]}]})"));
    frames(1, kDt);
    EXPECT_TRUE(log.contains("No Input Manager Found! Please Create an Input Manager by going to Window/Trackforge/RaceComponents"));
    EXPECT_FALSE(eng::findObject("Truck")->getComponent<PlayerControl>()->enabled());
}

TEST_F(InputTest, HoldingTheControllersRespawnButtonRespawnsOnce) {
    load("Desktop", R"(, {"name": "Node", "position": [10, 0, 10]})");
    eng::GameObject* g = eng::createObject("RaceManager");
    RaceManager* rm = g->addComponent<RaceManager>();
    // The new component gets a frame before raceStarted is set, so that nothing it does on its
    // first frame can undo the value. The same holds for Statistics and lastPassedNode below.
    frames(1, kDt);
    rm->raceStarted = true;
    Statistics* s = eng::findObject("Truck")->addComponent<Statistics>();
    frames(1, kDt);
    s->lastPassedNode = &eng::findObject("Node")->transform();
    // The button is down for 0.9 s, about 45 frames; a respawn per frame held would count far more
    // than one.
    play("t=0.02 pad add 0 Pad\nt=0.1 button down Y\nt=1.0 button up Y");
    run(1.5f);
    EXPECT_EQ(s->respawnCount, 1);
}

TEST_F(InputTest, TouchButtonsRiseAndFallInTwoThirdsOfASecond) {
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Btn", "components": [{"type": "UIButton"}]}]})"));
    UIButton* b = eng::findObject("Btn")->getComponent<UIButton>();
    b->onPointerDown({});
    // The value moves by 1.5 a second: 17 frames of 0.02 s give 0.51, and 34 frames would give
    // 1.02, which is held at 1. On release 32 frames leave 0.04, and two more end at exactly 0.
    run(0.34f);
    EXPECT_NEAR(b->inputValue, 0.5f, 0.04f);
    run(0.34f);
    EXPECT_EQ(b->inputValue, 1);
    b->onPointerUp({});
    EXPECT_FALSE(b->buttonPressed);
    run(0.64f);
    EXPECT_GT(b->inputValue, 0);
    run(0.04f);
    EXPECT_EQ(b->inputValue, 0);
}

TEST_F(InputTest, TheMobilePanelsFollowTheSavedChoiceAndTheirButtonsDriveTheTruck) {
    const std::string panels = R"(, {"name": "Mobile", "components": [{"type": "MobileControlManager",
        "touchPanel": {"ref": "touch"}, "tiltPanel": {"ref": "tilt"}}], "children": [
        {"id": "touch", "name": "Touch", "children": [
            {"name": "Gas", "components": [{"type": "UIButton", "buttonAction": "Accelerate"}]},
            {"name": "Left", "components": [{"type": "UIButton", "buttonAction": "SteerLeft"}]},
            {"name": "Right", "components": [{"type": "UIButton", "buttonAction": "SteerRight"}]}]},
        {"id": "tilt", "name": "Tilt", "children": [
            {"name": "Brake", "components": [{"type": "UIButton", "buttonAction": "Brake"}]},
            {"name": "TiltGas", "components": [{"type": "UIButton", "buttonAction": "Accelerate"}]}]}]})";
    load("Mobile", panels);
    EXPECT_EQ(eng::Store::getString("MobileControlType"), "Touch") << "saved on first use";
    EXPECT_TRUE(MobileControlManager::instance->touchPanel->activeSelf());
    EXPECT_FALSE(MobileControlManager::instance->tiltPanel->activeSelf());
    EXPECT_EQ(control->mobileSteerType, MobileSteerType::TouchSteer);
    MobileInput& m = InputManager::instance->mobileInput;
    // The brake button exists only on the hidden tilt panel and is still found, so being hidden
    // rules a button out only when the shown panel has one for the same action.
    ASSERT_TRUE(m.accelerate && m.steerRight && m.steerLeft && m.brake);
    EXPECT_EQ(m.accelerate->name(), "Gas") << "of two gas pedals, the shown panel's drives";
    m.accelerate->onPointerDown({});
    m.steerRight->onPointerDown({});
    // Longer than the two thirds of a second a button needs to rise, so both inputs have reached
    // 1.
    run(1);
    EXPECT_EQ(car->motorInput, 1);
    EXPECT_EQ(car->steerInput, 1);
    EXPECT_EQ(car->handbrakeInput, 0) << "no handbrake button: 0";
    EXPECT_FALSE(car->usingNitro) << "no nitro button: off";

    // Saved before the scene is loaded again, so the new panel manager finds the choice already
    // made.
    eng::Store::setString("MobileControlType", "Tilt");
    load("Mobile", panels);
    EXPECT_FALSE(MobileControlManager::instance->touchPanel->activeSelf());
    EXPECT_TRUE(MobileControlManager::instance->tiltPanel->activeSelf());
    EXPECT_EQ(control->mobileSteerType, MobileSteerType::TiltToSteer);
    EXPECT_EQ(InputManager::instance->mobileInput.accelerate->name(), "TiltGas");
    play("t=0.02 tilt -0.4");
    run(0.1f);
    EXPECT_FLOAT_EQ(car->steerInput, -0.4f);
}

TEST_F(InputTest, TheKeyboardDrivesTheSixWheeledTruckOnceTheCountdownIsOver) {
    // The rig that spawn adds by default brings the input manager and the camera used below.
    VehicleControl* v = spawn("Ranger");
    ASSERT_TRUE(v);
    play("t=0.1 axis Vertical 1");
    run(1);
    EXPECT_EQ(v->accelFwd, 0) << "held until the race starts";
    // Starts the race directly instead of waiting for a countdown. The axis has been held since
    // 0.1 s, so the throttle must take effect without a new key press.
    VehicleCamera::instance->startRace();
    run(2);
    EXPECT_EQ(v->accelFwd, 1);
    EXPECT_GT(v->speed, 30);
}

}  // namespace
