#pragma once
// Player input, read once per frame: named axes and buttons, keys, mouse, touches, the back
// key and device tilt. Values hold for the whole frame; "down"/"up" mean "this frame".
//
// Screen positions are in pixels with the origin at the bottom-left corner, y up.
//
// Axes ("Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y", "RT", "LT", "Triggers",
// "LeftAnalogHorizontal", "LeftAnalogVertical", "RightAnalogHorizontal",
// "RightAnalogVertical") read -1..1; keyboard axes rise and fall smoothly, stick axes follow
// the stick. Buttons ("A", "B", "X", "Y", "LB", "RB", "Back", "Start", "RightAnalogueClick",
// "LeftAnalogueClick", "Jump", "Fire1", "Submit", "Cancel") are held while any of their
// keys or controller buttons is. An unknown name reads 0 / false and logs one error.

#include <optional>
#include <string_view>

#include "platform/math.h"

namespace eng {

enum class Key : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash,
    Count
};

/// "LeftShift", "Space", "A", "Alpha1", "PageUp", ...; case-sensitive.
std::string_view keyName(Key key);
std::optional<Key> parseKey(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, bottom-left origin
    Vec2 deltaPosition;  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// Smoothed value of a named axis, -1..1.
    static float getAxis(std::string_view name);
    /// Unsmoothed: -1, 0 or 1 for keys, the stick value for sticks.
    static float getAxisRaw(std::string_view name);
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);
    static bool anyKey();
    static bool anyKeyDown();

    /// Controller button 0..19 held on any connected controller.
    static bool getJoystickButton(int index);

    /// 0 = left, 1 = right, 2 = middle.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mousePosition();

    /// Touches of this frame, ended ones included for the frame they ended in.
    static int touchCount();
    /// Touch i of touchCount(); a neutral touch (and an error line) when out of range.
    static Touch getTouch(int i);

    /// Android back, Escape, or a controller's B or Back button pressed this frame.
    static bool backKeyDown();

    /// Device acceleration in g: x to the right when tilted right, about -1..1. On desktop
    /// it comes from the controller's left stick or the "Horizontal" keys.
    static Vec3 acceleration();

    /// Screen size in pixels (for viewport tests such as x < 0.5 of the width).
    static Vec2 screenSize();
};

}  // namespace eng
