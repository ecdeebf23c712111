#pragma once
// The desktop input mapping and the active device. With `autoDetectInputDevice` it follows
// the device last used: controller activity switches to the controller, a key pressed while
// the controller is idle switches back (so a controller plugged in mid-race works at once).
// Key names are those of platform/input.h ("LeftShift", "Return", "V"...); axes and buttons
// are named input axes and buttons.

#include <array>
#include <string>
#include <string_view>

#include "platform/scene.h"

class UIButton;

enum class InputDevice { Keyboard = 0, XboxController = 1 };

template <>
struct eng::EnumNames<InputDevice> {
    static constexpr std::array<std::string_view, 2> names{"Keyboard", "XboxController"};
};

struct KeyboardInput {
    ENG_STRUCT(KeyboardInput)
    static void reflect(eng::FieldList<KeyboardInput>& r);
    std::string throttle = "Vertical";   // positive half
    std::string brake = "Vertical";      // negative half
    std::string steer = "Horizontal";
    std::string handbrake = "Jump";
    std::string nitro = "LeftShift";     // keys
    std::string respawn = "Return";
    std::string pause = "Escape";
    std::string switchCamera = "V";
    std::string lookLeft = "Q", lookRight = "E", lookBack = "C";
    std::string orbitX = "Mouse X", orbitY = "Mouse Y";  // axes
};

struct XboxControllerInput {
    ENG_STRUCT(XboxControllerInput)
    static void reflect(eng::FieldList<XboxControllerInput>& r);
    std::string throttle = "RT", brake = "LT", steer = "LeftAnalogHorizontal";  // axes
    std::string handbrake = "B", nitro = "A", respawn = "Y", pause = "Start", switchCamera = "Back";  // buttons
    std::string lookLeft = "LB", lookRight = "RB", lookBack = "RightAnalogueClick";
    std::string orbitX = "RightAnalogHorizontal", orbitY = "RightAnalogVertical";  // axes
};

/// The on-screen buttons, filled by the mobile control manager.
struct MobileInput {
    eng::Ref<UIButton> accelerate, brake, handBrake, nitro, steerRight, steerLeft;
};

class InputManager : public eng::Component {
    ENG_COMPONENT(InputManager)
public:
    static void reflect(eng::FieldList<InputManager>& r);
    static eng::Ref<InputManager> instance;

    InputDevice inputDevice = InputDevice::Keyboard;
    bool autoDetectInputDevice = true;
    KeyboardInput keyboardInput;
    XboxControllerInput xboxControllerInput;
    MobileInput mobileInput;
    bool dontDestroyOnLoad = false;

    /// Any controller button held or any stick or trigger off centre this frame.
    static bool controllerActivity();
    /// A key by name held / pressed this frame; an unknown name reads false (logged once).
    static bool key(const std::string& name);
    static bool keyDown(const std::string& name);

    void onCreate() override;
    void onFrame() override;
};
