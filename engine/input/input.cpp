// platform/input.h: forwards to the current input system.
#include "platform/input.h"

#include <array>

#include "engine/input/input_system.h"
#include "platform/log.h"

namespace eng {
namespace {

// Looked up on each call and not cached, so a change of the current system shows in the very next
// query. With none set, current() hands out the neutral system, so the reference is usable in
// headless code too.
input::InputSystem& sys() { return input::InputSystem::current(); }

// Indexed by the numeric value of Key, so the strings must stay in the enum's order. One string
// too many fails to compile, but a missing one only leaves an empty name at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "Comma", "Period", "Slash",
};

}  // namespace

std::string_view keyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

// The match is exact and case-sensitive: "A" gives the key with value 1, "a" gives nothing. The
// search starts at 1, so "None" is refused like an unknown name.
std::optional<Key> parseKey(std::string_view name) {
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

float Input::getAxis(std::string_view name) { return sys().axis(name); }
float Input::getAxisRaw(std::string_view name) { return sys().axisRaw(name); }
bool Input::getButton(std::string_view name) { return sys().button(name); }
bool Input::getButtonDown(std::string_view name) { return sys().buttonDown(name); }
bool Input::getButtonUp(std::string_view name) { return sys().buttonUp(name); }
bool Input::getKey(Key key) { return sys().key(key); }
bool Input::getKeyDown(Key key) { return sys().keyDown(key); }
bool Input::getKeyUp(Key key) { return sys().keyUp(key); }
bool Input::anyKey() { return sys().anyKey(); }
bool Input::anyKeyDown() { return sys().anyKeyDown(); }
bool Input::getJoystickButton(int index) { return sys().joystickButton(index); }
bool Input::getMouseButton(int button) { return sys().mouseHeld(button); }
bool Input::getMouseButtonDown(int button) { return sys().mouseDown(button); }
bool Input::getMouseButtonUp(int button) { return sys().mouseUp(button); }
Vec2 Input::mousePosition() { return sys().mousePosition(); }
int Input::touchCount() { return static_cast<int>(sys().touches().size()); }
Touch Input::getTouch(int i) {
    // The index is a place in this frame's list, not a finger id: ended touches drop out at the
    // next update and those behind them move up. With two touches, 0 and 1 are valid and 2 gives a
    // Canceled one.
    const auto& t = sys().touches();
    if (i < 0 || i >= static_cast<int>(t.size())) {
        log::error("Input: touch ", i, " asked for with ", t.size(), " touches; read as none");
        return Touch{.phase = TouchPhase::Canceled};
    }
    return t[static_cast<size_t>(i)];
}
bool Input::backKeyDown() { return sys().backDown(); }
Vec3 Input::acceleration() { return sys().acceleration(); }
Vec2 Input::screenSize() { return sys().screenSize(); }

}  // namespace eng
