/*
 * Holds the names that map driving actions to keys, axes and buttons, and tracks which device is
 * active. The two reflect functions for the mappings expose these names as fields, so they can
 * differ from the defaults. Each frame onFrame compares controller activity with key presses and
 * changes inputDevice, while the static key helpers turn a name into a key state. Other code
 * reaches the mapping through the shared instance, which onCreate claims.
 */
#include "vehicles/input_manager.h"

#include <set>

#include "platform/input.h"
#include "platform/log.h"
#include "vehicles/ui_button.h"

eng::Ref<InputManager> InputManager::instance;

void KeyboardInput::reflect(eng::FieldList<KeyboardInput>& r) {
    r.field("throttle", &KeyboardInput::throttle)
        .field("brake", &KeyboardInput::brake)
        .field("steer", &KeyboardInput::steer)
        .field("handbrake", &KeyboardInput::handbrake)
        .field("nitro", &KeyboardInput::nitro)
        .field("respawn", &KeyboardInput::respawn)
        .field("pause", &KeyboardInput::pause)
        .field("switchCamera", &KeyboardInput::switchCamera)
        .field("lookLeft", &KeyboardInput::lookLeft)
        .field("lookRight", &KeyboardInput::lookRight)
        .field("lookBack", &KeyboardInput::lookBack)
        .field("orbitX", &KeyboardInput::orbitX)
        .field("orbitY", &KeyboardInput::orbitY);
}

void XboxControllerInput::reflect(eng::FieldList<XboxControllerInput>& r) {
    r.field("throttle", &XboxControllerInput::throttle)
        .field("brake", &XboxControllerInput::brake)
        .field("steer", &XboxControllerInput::steer)
        .field("handbrake", &XboxControllerInput::handbrake)
        .field("nitro", &XboxControllerInput::nitro)
        .field("respawn", &XboxControllerInput::respawn)
        .field("pause", &XboxControllerInput::pause)
        .field("switchCamera", &XboxControllerInput::switchCamera)
        .field("lookLeft", &XboxControllerInput::lookLeft)
        .field("lookRight", &XboxControllerInput::lookRight)
        .field("lookBack", &XboxControllerInput::lookBack)
        .field("orbitX", &XboxControllerInput::orbitX)
        .field("orbitY", &XboxControllerInput::orbitY);
}

void InputManager::reflect(eng::FieldList<InputManager>& r) {
    r.field("inputDevice", &InputManager::inputDevice)
        .field("autoDetectInputDevice", &InputManager::autoDetectInputDevice)
        .field("keyboardInput", &InputManager::keyboardInput)
        .field("xboxControllerInput", &InputManager::xboxControllerInput)
        .field("dontDestroyOnLoad", &InputManager::dontDestroyOnLoad);
}

namespace {

// Parses the name on each call and returns an empty optional for an unknown one, which key and
// keyDown turn into false.
std::optional<eng::Key> keyNamed(const std::string& name) {
    std::optional<eng::Key> k = eng::parseKey(name);
    if (!k) {
        // Static, so the set outlives the call: these names are polled repeatedly, and without it
        // one misspelt key would log an error on each poll.
        static std::set<std::string> reported;
        if (reported.insert(name).second) eng::log::error("InputManager: \"", name, "\" is not a key name; it reads as not pressed");
    }
    return k;
}

}  // namespace

bool InputManager::key(const std::string& name) {
    const auto k = keyNamed(name);
    return k && eng::Input::getKey(*k);
}

bool InputManager::keyDown(const std::string& name) {
    const auto k = keyNamed(name);
    return k && eng::Input::getKeyDown(*k);
}

// Stops at the first sign of use: a held button among indices 0 to 19, then the five named axes.
// An axis counts as soon as it is not exactly zero, so a resting stick has to read 0 for the
// controller to be idle.
bool InputManager::controllerActivity() {
    for (int b = 0; b < 20; ++b)
        if (eng::Input::getJoystickButton(b)) return true;
    for (const char* axis : {"LeftAnalogHorizontal", "LeftAnalogVertical", "Triggers", "RightAnalogHorizontal", "RightAnalogVertical"})
        if (eng::Input::getAxis(axis) != 0) return true;
    return false;
}

void InputManager::onCreate() {
    // One manager serves every scene when it is kept across loads; a later scene's copy goes.
    if (InputManager* other = instance.get(); other && other != this) {
        // Returns before instance is touched, so the earlier manager stays the shared one. The
        // whole game object goes, including other components on it.
        eng::destroy(&gameObject());
        return;
    }
    instance = this;
    // Applied to the topmost object of the hierarchy, not just to this one.
    if (dontDestroyOnLoad) eng::dontDestroyOnLoad(*gameObject().root());
}

void InputManager::onFrame() {
    if (!autoDetectInputDevice) return;
    // Sampled once so that both branches judge the same state. While a button is held or a stick
    // is off centre, a key press does not switch to the keyboard; this keeps the device from
    // flipping back and forth when both are in use.
    const bool pad = controllerActivity();
    if (inputDevice == InputDevice::Keyboard && pad) {
        inputDevice = InputDevice::XboxController;
        eng::log::info("Switched to Controller input");
    } else if (inputDevice == InputDevice::XboxController && !pad && eng::Input::anyKeyDown()) {
        inputDevice = InputDevice::Keyboard;
        eng::log::info("Switched to Keyboard input");
    }
}
