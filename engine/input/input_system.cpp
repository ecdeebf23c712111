/*
 * Turns raw device events into a per-frame snapshot and answers queries from it. Each update()
 * clears the one-frame flags, lets the backend push events through methods such as keyEvent() and
 * touchEvent(), then moves the smoothed keyboard value of every named axis. Queries by name go
 * through find(), and axis values combine that keyboard part with sticks, mouse movement and
 * overrides, the largest magnitude winning. Events pushed outside update() stay visible until the
 * next one clears them.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace eng::input {
namespace {

InputSystem* gCurrent = nullptr;

// Has no backend and is handed out when no system is current, so callers never have to test for a
// missing one.
InputSystem& neutral() {
    static InputSystem system;
    return system;
}

constexpr std::string_view kPadButtonNames[] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
    "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "Misc1", "Paddle1",
    "Paddle2", "Paddle3", "Paddle4", "Touchpad"};
// Parsing casts the array index straight to the enum, so a button added to PadButton needs its
// name here at the same place. The assert catches a wrong count but not a wrong order.
static_assert(std::size(kPadButtonNames) == static_cast<size_t>(PadButton::Count));

constexpr std::string_view kPadAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};
static_assert(std::size(kPadAxisNames) == static_cast<size_t>(PadAxis::Count));

int pb(PadButton b) { return static_cast<int>(b); }
int pa(PadAxis a) { return static_cast<int>(a); }

// Keeps the larger magnitude: each binding of an axis may drive it.
float stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

std::optional<PadButton> parsePadButton(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
        if (kPadButtonNames[i] == name) return static_cast<PadButton>(i);
    return std::nullopt;
}

std::optional<PadAxis> parsePadAxis(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadAxisNames); ++i)
        if (kPadAxisNames[i] == name) return static_cast<PadAxis>(i);
    return std::nullopt;
}

std::vector<AxisDef> defaultAxes() {
    // A rate of 1000 makes the smoothed value act like a switch: at 60 frames per second one step
    // may cover about 16.7, so the value goes from 0 to 1 in a single frame.
    auto button = [](std::string name, int pad, Key k = Key::None) {
        AxisDef d;
        d.name = std::move(name);
        d.padPositive = pad;
        d.positive = k;
        d.gravity = 1000;
        d.sensitivity = 1000;
        return d;
    };
    auto stick = [](std::string name, PadAxis axis) {
        AxisDef d;
        d.name = std::move(name);
        d.padAxis = pa(axis);
        return d;
    };
    std::vector<AxisDef> v;
    v.push_back({.name = "Horizontal", .positive = Key::RightArrow, .negative = Key::LeftArrow,
                 .altPositive = Key::D, .altNegative = Key::A, .padAxis = pa(PadAxis::LeftX)});
    v.push_back({.name = "Vertical", .positive = Key::UpArrow, .negative = Key::DownArrow,
                 .altPositive = Key::W, .altNegative = Key::S, .padAxis = pa(PadAxis::LeftY)});
    v.push_back(button("Jump", -1, Key::Space));
    v.push_back({.name = "Fire1", .positive = Key::LeftControl, .mouseButton = 0,
                 .gravity = 1000, .sensitivity = 1000});
    v.push_back({.name = "Submit", .positive = Key::Return, .padPositive = pb(PadButton::A),
                 .gravity = 1000, .sensitivity = 1000});
    v.push_back({.name = "Cancel", .positive = Key::Escape, .padPositive = pb(PadButton::B),
                 .gravity = 1000, .sensitivity = 1000});
    // For mouse axes the sensitivity is a factor on the frame's movement, not a speed: 20 units of
    // movement at 0.1 read 2.0. The result isn't limited to -1..1.
    v.push_back({.name = "Mouse X", .mouse = AxisDef::Mouse::X, .sensitivity = 0.1f, .dead = 0});
    v.push_back({.name = "Mouse Y", .mouse = AxisDef::Mouse::Y, .sensitivity = 0.1f, .dead = 0});
    v.push_back(stick("LeftAnalogHorizontal", PadAxis::LeftX));
    v.push_back(stick("LeftAnalogVertical", PadAxis::LeftY));
    v.push_back(stick("RightAnalogHorizontal", PadAxis::RightX));
    v.push_back(stick("RightAnalogVertical", PadAxis::RightY));
    v.push_back(stick("RT", PadAxis::TriggerRight));
    v.push_back(stick("LT", PadAxis::TriggerLeft));
    AxisDef triggers = stick("Triggers", PadAxis::TriggerRight);
    // Right minus left: triggers at 0.8 and 0.3 read 0.5, and two triggers pulled equally cancel
    // out to 0.
    triggers.padAxisNegative = pa(PadAxis::TriggerLeft);
    v.push_back(triggers);
    v.push_back(button("A", pb(PadButton::A)));
    v.push_back(button("B", pb(PadButton::B)));
    v.push_back(button("X", pb(PadButton::X)));
    v.push_back(button("Y", pb(PadButton::Y)));
    v.push_back(button("LB", pb(PadButton::LeftShoulder)));
    v.push_back(button("RB", pb(PadButton::RightShoulder)));
    v.push_back(button("Back", pb(PadButton::Back)));
    v.push_back(button("Start", pb(PadButton::Start)));
    v.push_back(button("RightAnalogueClick", pb(PadButton::RightStick)));
    v.push_back(button("LeftAnalogueClick", pb(PadButton::LeftStick)));
    return v;
}

InputSystem::InputSystem(std::unique_ptr<InputBackend> backend, std::vector<AxisDef> axes)
    : backend_(std::move(backend)) {
    for (auto& d : axes) axes_.push_back({std::move(d), 0.0f});
}

InputSystem::~InputSystem() {
    // Falls back to the neutral system when the current one dies, so current() isn't left with a
    // dangling pointer. Another system that has become current meanwhile is left alone.
    if (gCurrent == this) gCurrent = nullptr;
}

InputSystem& InputSystem::current() { return gCurrent ? *gCurrent : neutral(); }
void InputSystem::setCurrent(InputSystem* system) { gCurrent = system; }

// Resets only what lasts one frame; `held` survives until a release arrives. A touch that ended
// stays in the list through the frame in which it ended, so readers see the final phase once, and
// is erased here. The remaining touches become Stationary until a new move comes in.
void InputSystem::clearFrameFlags() {
    for (auto& k : keys_) k.down = k.up = false;
    for (auto& m : mouse_) m.down = m.up = false;
    for (auto& [id, pad] : pads_)
        for (auto& b : pad.buttons) b.down = b.up = false;
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    backDown_ = false;
    text_.clear();
    // Must run before the backend is polled: update() takes the difference from this position as
    // the frame's mouse movement.
    prevMousePos_ = mousePos_;
}

void InputSystem::update(float dt) {
    // Written as a negated comparison because NaN fails every comparison: `dt < 0` would let it
    // through and it would spoil the axis values for good. With 0 the events are still taken but
    // the axes don't move.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    clearFrameFlags();
    if (backend_) backend_->poll(*this, dt);
    mouseDelta_ = mousePos_ - prevMousePos_;
    for (auto& a : axes_) {
        float target = keyTarget(a.def);
        if (target != 0) {
            // Without the snap, a reversal would first have to run back through the old value. At
            // 0.6 with target -1, sensitivity 3 and dt 1/60, the value drops to 0 and then goes to
            // -0.05 in the same frame.
            if (a.def.snap && a.value * target < 0) a.value = 0;
            a.value = moveTowards(a.value, target, a.def.sensitivity * dt);
        } else {
            // Also taken when opposite keys are held together, as their target is 0. With gravity
            // 3 a full deflection takes a third of a second to return to centre.
            a.value = moveTowards(a.value, 0.0f, a.def.gravity * dt);
        }
    }
}

void InputSystem::keyEvent(Key k, bool down) {
    // Slot 0 is what a query for None or for an out-of-range key reads, and idx() would send Count
    // there as well, so neither may be pressed.
    if (k == Key::None || k == Key::Count) return;
    // A repeated press while held doesn't raise `down` again. Press and release within one frame
    // leave `held` false but both `down` and `up` set, so a quick tap isn't lost.
    down ? keys_[idx(k)].press() : keys_[idx(k)].release();
}

void InputSystem::mouseMove(Vec2 p) {
    if (std::isfinite(p.x) && std::isfinite(p.y)) mousePos_ = p;
}

void InputSystem::mouseButton(int b, bool down) {
    if (b < 0 || b >= 3) return;
    down ? mouse_[b].press() : mouse_[b].release();
}

void InputSystem::touchEvent(int id, TouchPhase phase, Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    // Finished touches are skipped because they stay listed until the next update, and the same
    // finger id may come down again before then.
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) {
        return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
    if (phase == TouchPhase::Began) {
        if (it != touches_.end()) {  // a down without its up: end the old one first
            it->phase = TouchPhase::Canceled;
        }
        // May reallocate the vector and invalidate `it`, so the old touch is cancelled before this
        // and the function returns right after.
        touches_.push_back({id, p, {}, TouchPhase::Began});
        return;
    }
    if (it == touches_.end()) return;  // move or up of an unknown finger
    // Adds up over the frame: moves from x = 10 to 14 and then 19 give a delta of 9, not 5.
    it->deltaPosition = it->deltaPosition + (p - it->position);
    it->position = p;
    if (phase == TouchPhase::Moved) {
        // A finger that lands and moves in the same frame keeps Began, or readers would miss the
        // start of the touch.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
    } else {
        it->phase = phase;
    }
}

void InputSystem::tilt(Vec3 g) {
    // Once a reading has arrived it stays for the life of the system, and acceleration() no longer
    // uses the stick or the keys.
    if (g.isFinite()) sensorTilt_ = g;
}

void InputSystem::backEvent() { backDown_ = true; }

void InputSystem::textEvent(std::string_view utf8) { text_ += utf8; }

void InputSystem::padConnected(int id, std::string name) {
    log::info("Controller connected: ", name, " (", id, ")");
    // Creates the entry on first sight of the id. padButton() and padAxis() ignore ids that have
    // none, so this has to come before them. For a known id only the name changes; its button and
    // axis state is kept.
    pads_[id].name = std::move(name);
}

void InputSystem::padDisconnected(int id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    log::info("Controller disconnected: ", it->second.name, " (", id, ")");
    // Drops the controller's state with it, so buttons still held simply stop reading as held and
    // no `up` is raised. The log line comes first because it needs the name from the entry.
    pads_.erase(it);
}

void InputSystem::padButton(int id, PadButton b, bool down) {
    auto it = pads_.find(id);
    auto i = static_cast<size_t>(b);
    // The index was converted to size_t, so a negative button value becomes a huge number and
    // fails the same range check.
    if (it == pads_.end() || i >= it->second.buttons.size()) return;
    down ? it->second.buttons[i].press() : it->second.buttons[i].release();
}

void InputSystem::padAxis(int id, PadAxis a, float value) {
    auto it = pads_.find(id);
    auto i = static_cast<size_t>(a);
    if (it == pads_.end() || i >= it->second.axes.size() || !std::isfinite(value)) return;
    it->second.axes[i] = std::clamp(value, -1.0f, 1.0f);
}

void InputSystem::axisOverride(const std::string& name, float value) {
    if (!std::isfinite(value)) return;
    // A released override is removed and not stored as 0, so the map holds only axes that are
    // being driven.
    if (value == 0) overrides_.erase(name);
    else overrides_[name] = std::clamp(value, -1.0f, 1.0f);
}

// Walks the table in order, so the first of two definitions with the same name wins. An unknown
// name is logged once and remembered, which keeps a query made every frame from flooding the log.
InputSystem::AxisState* InputSystem::find(std::string_view name) {
    for (auto& a : axes_)
        if (a.def.name == name) return &a;
    if (!reportedUnknown_.contains(name)) {
        reportedUnknown_.emplace(name);
        log::error("Input: no axis or button named \"", name, "\"; it reads 0");
    }
    return nullptr;
}

// Gives -1, 0 or 1 from the keys, the mouse button and the buttons of every connected controller;
// opposite directions held together give 0. A mouse button can only push in the positive
// direction.
float InputSystem::keyTarget(const AxisDef& d) const {
    auto held = [&](Key k) { return k != Key::None && keys_[idx(k)].held; };
    bool pos = held(d.positive) || held(d.altPositive) || (d.mouseButton >= 0 && mouseHeld(d.mouseButton));
    bool neg = held(d.negative) || held(d.altNegative);
    for (const auto& [id, pad] : pads_) {
        if (d.padPositive >= 0 && pad.buttons[static_cast<size_t>(d.padPositive)].held) pos = true;
        if (d.padNegative >= 0 && pad.buttons[static_cast<size_t>(d.padNegative)].held) neg = true;
    }
    return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

// Compares magnitudes but keeps the sign: -0.7 on one controller and 0.4 on another give -0.7.
// With no controller connected the result is 0.
float InputSystem::padAxisValue(int axis) const {
    float v = 0;
    for (const auto& [id, pad] : pads_) v = stronger(v, pad.axes[static_cast<size_t>(axis)]);
    return v;
}

float InputSystem::deviceValue(const AxisState& a) const {
    const AxisDef& d = a.def;
    float v = 0;
    if (d.padAxis >= 0) {
        float s = padAxisValue(d.padAxis);
        if (d.padAxisNegative >= 0) s -= padAxisValue(d.padAxisNegative);
        // The dead zone cuts off without rescaling: at 0.19 a reading of 0.19 counts as 0, while
        // 0.25 passes through as 0.25. For a pair of triggers it applies to the difference.
        if (std::fabs(s) > d.dead) v = stronger(v, s);
    }
    if (d.mouse == AxisDef::Mouse::X) v = stronger(v, mouseDelta_.x * d.sensitivity);
    if (d.mouse == AxisDef::Mouse::Y) v = stronger(v, mouseDelta_.y * d.sensitivity);
    // Overrides skip the dead zone, so a scripted 0.1 is read as 0.1.
    if (auto it = overrides_.find(d.name); it != overrides_.end()) v = stronger(v, it->second);
    return v;
}

float InputSystem::axis(std::string_view name) {
    AxisState* a = find(name);
    // The keyboard part is the value smoothed in update(), so it ramps, while device values act at
    // once. With keys at 0.3 and a stick at -0.5 the result is -0.5.
    return a ? stronger(a->value, deviceValue(*a)) : 0.0f;
}

float InputSystem::axisRaw(std::string_view name) {
    AxisState* a = find(name);
    return a ? stronger(keyTarget(a->def), deviceValue(*a)) : 0.0f;
}

// `which` selects held, down or up, so the three button queries share one walk. Only positive
// bindings count: with the default table, D makes "Horizontal" read as pressed and A doesn't.
bool InputSystem::anyPositive(const AxisDef& d, bool Flags::*which) const {
    auto k = [&](Key key) { return key != Key::None && keys_[idx(key)].*which; };
    if (k(d.positive) || k(d.altPositive)) return true;
    if (d.mouseButton >= 0 && d.mouseButton < 3 && mouse_[static_cast<size_t>(d.mouseButton)].*which) return true;
    if (d.padPositive >= 0)
        for (const auto& [id, pad] : pads_)
            if (pad.buttons[static_cast<size_t>(d.padPositive)].*which) return true;
    return false;
}

bool InputSystem::button(std::string_view name) {
    AxisState* a = find(name);
    return a && anyPositive(a->def, &Flags::held);
}
bool InputSystem::buttonDown(std::string_view name) {
    AxisState* a = find(name);
    return a && anyPositive(a->def, &Flags::down);
}
bool InputSystem::buttonUp(std::string_view name) {
    AxisState* a = find(name);
    return a && anyPositive(a->def, &Flags::up);
}

bool InputSystem::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Flags& f) { return f.held; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](const Flags& f) { return f.held; });
}
bool InputSystem::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Flags& f) { return f.down; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](const Flags& f) { return f.down; });
}

bool InputSystem::anyActivity() const {
    auto used = [](const Flags& f) { return f.held || f.down || f.up; };
    if (std::any_of(keys_.begin(), keys_.end(), used) || std::any_of(mouse_.begin(), mouse_.end(), used)) return true;
    if (mouseDelta_ != Vec2{} || !touches_.empty() || backDown_ || !text_.empty()) return true;
    for (const auto& [id, pad] : pads_) {
        if (std::any_of(pad.buttons.begin(), pad.buttons.end(), used)) return true;
        // No dead zone here: any axis value other than exactly 0 counts as activity.
        for (float a : pad.axes)
            if (a != 0) return true;
    }
    return false;
}

bool InputSystem::joystickButton(int index) const {
    if (index < 0 || index >= static_cast<int>(PadButton::Count)) return false;
    for (const auto& [id, pad] : pads_)
        if (pad.buttons[static_cast<size_t>(index)].held) return true;
    return false;
}

bool InputSystem::padFlag(PadButton b, bool Flags::*which) const {
    auto i = static_cast<size_t>(b);
    if (i >= static_cast<size_t>(PadButton::Count)) return false;
    for (const auto& [id, pad] : pads_)
        if (pad.buttons[i].*which) return true;
    return false;
}

Vec3 InputSystem::acceleration() {
    if (sensorTilt_) return *sensorTilt_;
    // Desktop: a phone lying flat, tilted by the left stick or the steering keys.
    float x = padAxisValue(pa(PadAxis::LeftX));
    // Same limit as the default stick dead zone. Below it the keyboard part of "Horizontal" takes
    // over, already smoothed, so holding a steering key tilts gradually. With no such axis in the
    // table, x is 0.
    if (std::fabs(x) <= 0.19f) {
        AxisState* h = find("Horizontal");
        x = h ? h->value : 0.0f;
    }
    return {x, 0.0f, -1.0f};
}

std::map<int, std::string> InputSystem::pads() const {
    std::map<int, std::string> out;
    for (const auto& [id, pad] : pads_) out[id] = pad.name;
    return out;
}

}  // namespace eng::input
