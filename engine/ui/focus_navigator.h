#pragma once
// Keyboard and controller focus over the widgets of every page, with no code per page.
//
// Which widgets take the focus: active, interactable, navigable widgets (buttons, toggles,
// sliders, dropdowns, input fields) that the pointer could click now: a ray at the centre (or
// at one of four points inside) lands on the widget or on something inside it, and that point
// is on the screen. So a full-screen popup whose backdrop takes the pointer hides the page
// behind it from the keyboard as it does from the mouse, later canvases by sort order cover
// earlier ones, and panels still sliding in from off the screen are not reached yet.
//
// Keys: arrows, the d-pad and the left stick move the focus to the nearest widget in that
// direction (held: repeats after 0.4 s every 0.1 s); a focused slider takes the moves along
// its own axis. Tab / Shift+Tab step through the widgets in hierarchy order (canvases by sort
// order), wrapping. Return, Space and controller A press the focused widget: a button clicks,
// a toggle flips, a dropdown opens with the focus on its chosen option, an input field starts
// its edit (which then has the keyboard until Return, Tab or the back key ends it).
//
// Showing: the focus ring is shown from the first navigation key or button and hidden when the
// mouse moves or clicks or a finger touches; the key that shows it only shows it. A click on a
// widget moves the focus there, so the keyboard carries on from where the pointer was.
//
// Where the focus goes: when the focused widget can no longer take it (hidden, destroyed,
// covered, off the screen), back to the most recent widget of the focus history that can,
// else to the first widget of the front-most canvas that has any: the one marked
// firstSelected, else the largest (ties: the upper, then the left one). While the ring is
// shown and nothing can take the focus, the choice is tried again a few times a second. A
// focus placed this way (not by the player) moves to the page's firstSelected widget when that
// one appears later (tiles built a frame after their page opens), looked for a few times a
// second until the player moves the focus or it lands on a firstSelected widget.

#include <vector>

#include "engine/ui/ui_node.h"

namespace eng::input {
class InputSystem;
}

namespace eng::ui {

class EventSystem;
class Canvas;

class FocusNavigator {
public:
    explicit FocusNavigator(EventSystem& events) : events_(events) {}

    /// One frame of navigation; `dt` unscaled seconds (key repeat); `keyboardBusy` when an
    /// input field had the keyboard at the start of the frame (only Tab navigates then).
    void process(const input::InputSystem& in, float dt, bool keyboardBusy);
    /// A pointer pressed `handler` (may be null): hides the ring, focuses a navigable widget.
    void pointerPressed(Node* handler);
    /// The pointer moved or a finger touched: hides the ring.
    void pointerUsed() { visible_ = false; }

    Node* focused() const { return focus_.get(); }
    /// True while the ring is shown (a navigation key was used since the pointer last was).
    bool visible() const { return visible_ && focus_; }
    /// Focuses `n` (null clears) and shows the ring when `show`.
    void setFocus(Node* n, bool show);
    void reset();

    /// The widgets that can take the focus now, in hierarchy order.
    std::vector<Node*> candidates() const;
    /// True when `n` could take the focus now (ignoring its interactable flag).
    bool reachable(const Node& n) const;
    /// The element's rectangle on the screen (pixels, bottom-left origin), axis-aligned.
    static Box screenBox(const Node& n);

private:
    struct Repeat {
        bool held = false;
        float timer = 0;
        bool step(bool pressed, bool nowHeld, float dt);
    };
    bool valid(const Node* n) const;
    Node* firstChoice() const;
    Node* neighbour(Node& from, Vec2 dir) const;
    void move(Vec2 dir);
    void cycle(bool backwards);
    void submit();
    void focus(Node* n);
    void repair();

    EventSystem& events_;
    Ref<Node> focus_;
    std::vector<Ref<Node>> history_;  // earlier focus, most recent last
    bool visible_ = false;
    int retryIn_ = 0;  // frames until the next try to place a lost focus
    bool placed_ = false;  // the focus was placed by the page's first choice, not by the player
    Repeat up_, down_, left_, right_;
};

}  // namespace eng::ui
