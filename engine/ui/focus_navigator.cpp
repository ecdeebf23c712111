/*
 * Turns navigation keys, the d-pad and the left stick into focus changes and clicks on widgets.
 * process() folds the inputs into direction, Tab and press flags, lets repair() put the focus on a
 * usable widget, then runs one action: cycle(), submit() or move(). Which widgets count is decided
 * by raycasts through the EventSystem, so the focus and the pointer agree on what is covered. The
 * focus and its history are Refs, tested before use because nodes can disappear between frames.
 * Player moves go through focus(), which records the history; repair() also writes focus_ directly
 * when it places one itself.
 */
#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

namespace eng::ui {
namespace {

constexpr float kRepeatDelay = 0.4f;     // seconds held before a move repeats
constexpr float kRepeatInterval = 0.1f;  // seconds between repeats
constexpr float kStickPress = 0.5f;      // stick deflection that counts as a press
constexpr int kRetryFrames = 15;         // frames between tries to place a lost focus
constexpr size_t kHistory = 16;

using input::PadAxis;
using input::PadButton;

Vec2 centre(const Box& b) { return (b.min + b.max) * 0.5f; }

// Tests the flags only; whether the widget can be hit on the screen is the separate and much
// dearer reachable().
bool takesFocus(const Node& n) { return n.widget && n.widget->navigable && n.widget->interactable; }

// Depth first, parent before children, which gives Tab its order. An inactive node hides its whole
// subtree, while a node that merely takes no focus still has its children searched.
void collect(Node& n, std::vector<Node*>& out) {
    if (!n.active()) return;
    if (takesFocus(n)) out.push_back(&n);
    for (Node* c : n.children()) collect(*c, out);
}

}  // namespace

// Returns true on the frames where the direction should act, at most once a call. With dt 0.25 a
// held key fires at once (timer 0.4), not on the next frame (0.15), then again (-0.1, timer set to
// 0.1). The test for a newly held input is what catches the stick, which has no pressed event.
bool FocusNavigator::Repeat::step(bool pressed, bool nowHeld, float dt) {
    bool fire = false;
    if (pressed || (nowHeld && !held)) {
        fire = true;
        timer = kRepeatDelay;
    } else if (nowHeld) {
        timer -= dt;
        if (timer <= 0) {
            fire = true;
            timer = kRepeatInterval;
        }
    }
    // Needed on each frame, also without input: a release that went unrecorded would make the next
    // stick push look like a continued hold.
    held = nowHeld;
    return fire;
}

// Transforms all four corners, since under a rotation min and max no longer map to the extreme
// points. A 100x100 box turned by 45 degrees gives a box of about 141x141.
Box FocusNavigator::screenBox(const Node& n) {
    Affine2 xf = n.toScreen();
    Box b = n.localBox();
    Vec2 p[4] = {xf.apply(b.min), xf.apply({b.max.x, b.min.y}), xf.apply(b.max), xf.apply({b.min.x, b.max.y})};
    Box out{p[0], p[0]};
    for (const Vec2& q : p) {
        out.min = {std::min(out.min.x, q.x), std::min(out.min.y, q.y)};
        out.max = {std::max(out.max.x, q.x), std::max(out.max.y, q.y)};
    }
    return out;
}

bool FocusNavigator::reachable(const Node& n) const {
    if (!n.activeInHierarchy()) return false;
    Canvas* c = n.canvas();
    if (!c || !c->enabled) return false;
    Affine2 xf = n.toScreen();
    Box b = n.localBox();
    Vec2 screen = c->screenSize();
    // Fractions of the local box. The quarter points keep a widget reachable when something else
    // covers its centre, such as a smaller button on a card.
    const Vec2 at[5] = {{0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (Vec2 f : at) {
        Vec2 s = xf.apply({b.min.x + b.size().x * f.x, b.min.y + b.size().y * f.y});
        if (s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y) continue;
        // The ray may land on a label inside the widget, so the hit is resolved to its handler
        // before comparing. One matching point is enough.
        if (EventSystem::handlerFor(events_.raycast(s)) == &n) return true;
    }
    return false;
}

std::vector<Node*> FocusNavigator::candidates() const {
    std::vector<Node*> all;
    for (Canvas* c : events_.canvasesBackToFront())
        if (c->enabled) collect(c->root(), all);
    std::erase_if(all, [&](Node* n) { return !reachable(*n); });
    return all;
}

// Leaves out the interactable flag: a focused widget that gets disabled keeps the focus while it
// can be hit, and move() and submit() check the flag themselves.
bool FocusNavigator::valid(const Node* n) const { return n && reachable(*n); }

Node* FocusNavigator::firstChoice() const {
    std::vector<Node*> list = candidates();
    if (list.empty()) return nullptr;
    // Candidates come in back-to-front canvas order, so the last one lies on the front-most canvas
    // that has any.
    Canvas* front = list.back()->canvas();
    std::erase_if(list, [&](Node* n) { return n->canvas() != front; });
    for (Node* n : list)
        if (n->widget->firstSelected) return n;
    Node* best = nullptr;
    float bestArea = 0;
    Box bestBox{};
    for (Node* n : list) {
        Box b = screenBox(*n);
        float area = b.size().x * b.size().y;
        // Areas within 5% count as equal. Against a best of 10000, 10600 wins outright, 9800 wins
        // only by lying higher (or level and further left), and 9400 loses.
        bool better = !best || area > bestArea * 1.05f;
        if (best && !better && area >= bestArea * 0.95f) {  // about as large: the upper, then the left one
            if (b.max.y > bestBox.max.y + 1) better = true;
            else if (std::fabs(b.max.y - bestBox.max.y) <= 1 && b.min.x < bestBox.min.x) better = true;
        }
        if (better) {
            best = n;
            // Keeps the largest area seen, so a run of ties can't drift downwards: after 9600
            // replaces 10000 the lower limit is still 9500, not 9120.
            bestArea = std::max(area, bestArea);
            bestBox = b;
        }
    }
    return best;
}

Node* FocusNavigator::neighbour(Node& from, Vec2 dir) const {
    // Candidates lie further in the direction with their centre and far edge, or lie inside
    // the focused widget past its centre (a button on a card that is a button itself). Those
    // in the beam (overlapping the focused widget across the move) win, the nearest first;
    // without any, the score weighs the gap along the move far above the offset across it.
    Box a = screenBox(from);
    Vec2 ca = centre(a);
    bool horizontal = dir.x != 0;
    float sign = horizontal ? dir.x : dir.y;
    // Coordinate along the move, signed so that larger means further. Moving left, x = 40 becomes
    // -40 and x = 10 becomes -10, so the widget at 10 is further on.
    auto along = [&](Vec2 v) { return (horizontal ? v.x : v.y) * sign; };
    auto across = [&](Vec2 v) { return horizontal ? v.y : v.x; };
    auto farEdge = [&](const Box& b) { return sign > 0 ? along(b.max) : along(b.min); };
    auto nearEdge = [&](const Box& b) { return sign > 0 ? along(b.min) : along(b.max); };
    Node* best = nullptr;
    bool bestInBeam = false;
    float bestScore = 0;
    for (Node* n : candidates()) {
        if (n == &from) continue;
        Box b = screenBox(*n);
        Vec2 cb = centre(b);
        const bool inside = b.min.x >= a.min.x && b.min.y >= a.min.y && b.max.x <= a.max.x && b.max.y <= a.max.y;
        if (along(cb) <= along(ca) + 1 || (farEdge(b) <= farEdge(a) && !inside)) continue;
        // Overlap of the two boxes across the move. Spans 100..150 and 140..200 overlap by 10 and
        // are in the beam; boxes that only touch overlap by 0 and are not.
        float lo = std::max(std::min(across(a.min), across(a.max)), std::min(across(b.min), across(b.max)));
        float hi = std::min(std::max(across(a.min), across(a.max)), std::max(across(b.min), across(b.max)));
        bool inBeam = hi - lo > 1;
        float gap = std::max(0.0f, nearEdge(b) - farEdge(a));
        float offset = std::fabs(across(cb) - across(ca));
        // In the beam the offset only splits near ties, 1000 pixels of it weighing as much as 1
        // pixel of gap. Outside it, gap 10 with offset 30 scores 2200 and loses to gap 5 with
        // offset 40 at 1925.
        float score = inBeam ? gap + 0.001f * offset : 13 * gap * gap + offset * offset;
        // The two kinds of score have different scales, so they are compared only within the same
        // kind.
        if (!best || (inBeam && !bestInBeam) || (inBeam == bestInBeam && score < bestScore)) {
            best = n;
            bestInBeam = inBeam;
            bestScore = score;
        }
    }
    return best;
}

void FocusNavigator::focus(Node* n) {
    // Cleared even when the focus stays where it is, so that choosing the current widget also
    // counts as the player's choice.
    placed_ = false;
    Node* cur = focus_.get();
    if (n == cur) return;
    // Keeps each node in the history at most once and the focused one out of it. With history A, B
    // and focus C, focusing A leaves B, C.
    std::erase_if(history_, [&](const Ref<Node>& r) { return !r || r.get() == n || r.get() == cur; });
    if (cur) history_.push_back(cur);
    if (history_.size() > kHistory) history_.erase(history_.begin());
    focus_ = n;
}

void FocusNavigator::setFocus(Node* n, bool show) {
    focus(n);
    // Without `show` the ring keeps its present state; it is not hidden.
    if (show) visible_ = true;
}

void FocusNavigator::reset() {
    focus_.reset();
    history_.clear();
    visible_ = false;
    retryIn_ = 0;
    placed_ = false;
}

void FocusNavigator::repair() {
    Node* cur = focus_.get();
    if (valid(cur)) {
        // A first choice made before the page's firstSelected widget existed gives way to it.
        if (!placed_ || (cur->widget && cur->widget->firstSelected) || --retryIn_ > 0) return;
        // The countdown spaces out the raycasts: from 15, fourteen calls return early and the
        // fifteenth searches. The replaced first choice is not put in the history.
        retryIn_ = kRetryFrames;
        if (Node* first = firstChoice(); first && first->widget->firstSelected) focus_ = first;
        return;
    }
    bool lost = cur != nullptr;
    if (lost) {
        focus(nullptr);  // into the history: the focus comes back when its page does
        // Lets the first choice below run in this same call when the history offers nothing.
        retryIn_ = 0;
    }
    for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
        Node* h = it->get();
        if (h && takesFocus(*h) && valid(h)) {
            focus_ = h;
            placed_ = false;
            // Converts the reverse iterator to the forward one for the same element. The erase
            // invalidates the loop's iterators, hence the return.
            history_.erase(std::next(it).base());
            return;
        }
    }
    if (--retryIn_ > 0) return;
    retryIn_ = kRetryFrames;
    if (Node* first = firstChoice()) {
        focus_ = first;
        placed_ = true;
    }
}

void FocusNavigator::move(Vec2 dir) {
    Node* cur = focus_.get();
    if (!cur) {
        focus(firstChoice());
        // Set after focus(), which clears the flag.
        placed_ = focus_.get() != nullptr;
        return;
    }
    // The widget gets the move first, then its explicit hint for that direction, then geometry
    // decides. A hint that can't take the focus now is passed over.
    if (cur->widget && cur->widget->interactable && cur->widget->navigate(*cur, dir)) return;
    if (cur->widget) {
        const Ref<Node>& hint = dir.x > 0   ? cur->widget->selectOnRight
                                : dir.x < 0 ? cur->widget->selectOnLeft
                                : dir.y > 0 ? cur->widget->selectOnUp
                                            : cur->widget->selectOnDown;
        if (Node* h = hint.get(); h && takesFocus(*h) && valid(h)) {
            focus(h);
            return;
        }
    }
    if (Node* n = neighbour(*cur, dir)) focus(n);
}

void FocusNavigator::cycle(bool backwards) {
    std::vector<Node*> list = candidates();
    if (list.empty()) return;
    auto it = std::find(list.begin(), list.end(), focus_.get());
    if (it == list.end()) {
        focus(backwards ? list.back() : list.front());
        return;
    }
    size_t i = static_cast<size_t>(it - list.begin());
    size_t n = list.size();
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: backwards
    // from 0 of 3 gives (0 + 3 - 1) % 3 = 2.
    focus(list[backwards ? (i + n - 1) % n : (i + 1) % n]);
}

void FocusNavigator::submit() {
    // A Ref of its own, because the click may destroy the node or move focus_.
    Ref<Node> target = focus_;
    Node* f = target.get();
    if (!f || !f->widget || !f->widget->interactable) return;
    Box b = screenBox(*f);
    PointerEvent e{-1, centre(b), {}, f};
    // Asked before the click, while the widget is certain to exist.
    bool edits = f->widget->wantsFocus();
    f->widget->click(*f, e);
    if (!target || !target->widget) return;  // the click took the widget away
    if (edits) events_.setTextFocus(target.get());
    if (Node* inside = target->widget->focusAfterSubmit()) focus(inside);
}

void FocusNavigator::pointerPressed(Node* handler) {
    visible_ = false;
    // A press on nothing, or on a widget that takes no focus, leaves the old focus in place for
    // the next key.
    if (handler && takesFocus(*handler)) focus(handler);
}

void FocusNavigator::process(const input::InputSystem& in, float dt, bool keyboardBusy) {
    bool keys = !keyboardBusy;
    auto key = [&](Key k) { return keys && in.key(k); };
    auto keyDown = [&](Key k) { return keys && in.keyDown(k); };
    float sx = in.padStick(PadAxis::LeftX), sy = in.padStick(PadAxis::LeftY);
    // All four directions step on each frame, before any return, to keep their timers and held
    // states current. An active edit masks the keyboard here but not the controller.
    bool up = up_.step(keyDown(Key::UpArrow) || in.padDown(PadButton::DpadUp),
                       key(Key::UpArrow) || in.padHeld(PadButton::DpadUp) || sy > kStickPress, dt);
    bool down = down_.step(keyDown(Key::DownArrow) || in.padDown(PadButton::DpadDown),
                           key(Key::DownArrow) || in.padHeld(PadButton::DpadDown) || sy < -kStickPress, dt);
    bool left = left_.step(keyDown(Key::LeftArrow) || in.padDown(PadButton::DpadLeft),
                           key(Key::LeftArrow) || in.padHeld(PadButton::DpadLeft) || sx < -kStickPress, dt);
    bool right = right_.step(keyDown(Key::RightArrow) || in.padDown(PadButton::DpadRight),
                             key(Key::RightArrow) || in.padHeld(PadButton::DpadRight) || sx > kStickPress, dt);
    bool tab = in.keyDown(Key::Tab);
    bool press = keyDown(Key::Return) || keyDown(Key::Space) || in.padDown(PadButton::A);

    if (!(up || down || left || right || tab || press)) {
        if (visible_) repair();
        return;
    }
    if (keyboardBusy) events_.setTextFocus(nullptr);  // Tab or the controller ends the edit
    if (!visible_) {  // the first key only shows where the focus is
        visible_ = true;
        repair();
        return;
    }
    repair();
    // One action a frame, in this order of precedence: with the stick pushed up and left at once,
    // only the upward move is made.
    if (tab) cycle(in.key(Key::LeftShift) || in.key(Key::RightShift));
    else if (press) submit();
    else if (up) move({0, 1});
    else if (down) move({0, -1});
    else if (left) move({-1, 0});
    else move({1, 0});
}

}  // namespace eng::ui
