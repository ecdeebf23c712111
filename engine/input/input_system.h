#pragma once
// The input state behind platform/input.h. A backend (SDL devices, a scripted file, or
// nothing) feeds raw events during update(); the system turns them into the frame's held /
// down / up flags, touches, tilt and the smoothed named axes.
//
// One system is current at a time (Input:: reads it); a neutral one exists from the start so
// headless code reads zeros.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace eng::input {

/// Controller buttons in SDL game-controller order, so index i is joystick button i.
enum class PadButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad,
    Count
};
/// Sticks -1..1 with y up; triggers 0..1.
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

std::optional<PadButton> parsePadButton(std::string_view name);
/// "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight".
std::optional<PadAxis> parsePadAxis(std::string_view name);

/// One named axis or button and its bindings. Keyboard parts rise towards the pressed
/// direction at `sensitivity` units per second and fall back at `gravity`; with `snap` a
/// press of the opposite direction first jumps to 0.
struct AxisDef {
    std::string name;
    Key positive = Key::None, negative = Key::None;
    Key altPositive = Key::None, altNegative = Key::None;
    int padPositive = -1, padNegative = -1;  // PadButton indices
    int mouseButton = -1;
    int padAxis = -1;          // PadAxis index
    int padAxisNegative = -1;  // subtracted from padAxis (combined triggers)
    enum class Mouse { None, X, Y } mouse = Mouse::None;
    float gravity = 3.0f;
    float sensitivity = 3.0f;
    float dead = 0.19f;  // stick dead zone
    bool snap = true;
};

/// The default table: the names listed in platform/input.h.
std::vector<AxisDef> defaultAxes();

class InputSystem;

/// Source of raw events, polled once per frame from update().
class InputBackend {
public:
    virtual ~InputBackend() = default;
    /// Feeds the events due this frame; `dt` is unscaled frame time in seconds.
    virtual void poll(InputSystem& sink, float dt) = 0;
};

class InputSystem {
public:
    explicit InputSystem(std::unique_ptr<InputBackend> backend = nullptr,
                         std::vector<AxisDef> axes = defaultAxes());
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The system Input:: reads. setCurrent(nullptr) goes back to the neutral one.
    static InputSystem& current();
    static void setCurrent(InputSystem* system);

    /// Takes this frame's snapshot. Call once per frame before anything reads input.
    void update(float dt);
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }

    // ---- Raw events (from backends) ----
    void keyEvent(Key key, bool down);
    void mouseMove(Vec2 position);
    void mouseButton(int button, bool down);
    void touchEvent(int fingerId, TouchPhase phase, Vec2 position);
    void tilt(Vec3 g);
    void backEvent();
    void textEvent(std::string_view utf8);
    void padConnected(int id, std::string name);
    void padDisconnected(int id);
    void padButton(int id, PadButton button, bool down);
    void padAxis(int id, PadAxis axis, float value);
    /// Holds a named axis at `value` as if a stick did (scripted input); 0 releases it.
    void axisOverride(const std::string& name, float value);

    // ---- Queries (platform/input.h) ----
    float axis(std::string_view name);
    float axisRaw(std::string_view name);
    bool button(std::string_view name);
    bool buttonDown(std::string_view name);
    bool buttonUp(std::string_view name);
    bool key(Key k) const { return keys_[idx(k)].held; }
    bool keyDown(Key k) const { return keys_[idx(k)].down; }
    bool keyUp(Key k) const { return keys_[idx(k)].up; }
    bool anyKey() const;
    bool anyKeyDown() const;
    /// Anything from a player this frame: a key or button held or let go, the mouse moved, a
    /// touch, a controller button or a stick or trigger off centre.
    bool anyActivity() const;
    bool joystickButton(int index) const;
    /// A controller button held / pressed this frame on any connected controller.
    bool padHeld(PadButton b) const { return padFlag(b, &Flags::held); }
    bool padDown(PadButton b) const { return padFlag(b, &Flags::down); }
    /// A stick or trigger, the strongest of the connected controllers (no dead zone).
    float padStick(PadAxis a) const { return padAxisValue(static_cast<int>(a)); }
    bool mouseHeld(int b) const { return b >= 0 && b < 3 && mouse_[b].held; }
    bool mouseDown(int b) const { return b >= 0 && b < 3 && mouse_[b].down; }
    bool mouseUp(int b) const { return b >= 0 && b < 3 && mouse_[b].up; }
    Vec2 mousePosition() const { return mousePos_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    const std::vector<Touch>& touches() const { return touches_; }
    /// Escape, the Android back key or a controller's B or Back button, pressed this frame.
    bool backDown() const {
        return backDown_ || keys_[idx(Key::Escape)].down || padDown(PadButton::B) || padDown(PadButton::Back);
    }
    Vec3 acceleration();
    /// Text typed this frame (UTF-8), for input fields.
    const std::string& text() const { return text_; }
    /// Connected controllers by id, with their names.
    std::map<int, std::string> pads() const;

private:
    struct Flags {
        bool held = false, down = false, up = false;
        void press() { if (!held) down = true; held = true; }
        void release() { if (held) up = true; held = false; }
    };
    struct Pad {
        std::string name;
        std::array<Flags, static_cast<size_t>(PadButton::Count)> buttons{};
        std::array<float, static_cast<size_t>(PadAxis::Count)> axes{};
    };
    struct AxisState {
        AxisDef def;
        float value = 0;  // smoothed keyboard part
    };
    static size_t idx(Key k) {
        auto i = static_cast<size_t>(k);
        return i < static_cast<size_t>(Key::Count) ? i : 0;
    }
    AxisState* find(std::string_view name);
    float keyTarget(const AxisDef& d) const;
    float deviceValue(const AxisState& a) const;
    bool anyPositive(const AxisDef& d, bool Flags::*which) const;
    float padAxisValue(int axis) const;
    bool padFlag(PadButton b, bool Flags::*which) const;
    void clearFrameFlags();

    std::unique_ptr<InputBackend> backend_;
    std::vector<AxisState> axes_;
    std::array<Flags, static_cast<size_t>(Key::Count)> keys_{};
    std::array<Flags, 3> mouse_{};
    Vec2 mousePos_, prevMousePos_, mouseDelta_;
    std::vector<Touch> touches_;
    std::optional<Vec3> sensorTilt_;
    bool backDown_ = false;
    std::string text_;
    std::map<int, Pad> pads_;
    std::map<std::string, float, std::less<>> overrides_;
    std::set<std::string, std::less<>> reportedUnknown_;
    Vec2 screen_{1280, 720};
};

}  // namespace eng::input
