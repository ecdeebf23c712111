#pragma once
// Routes pointer (mouse and touch), keyboard focus and back-key input to UI elements.
//
// A press goes to the top-most element under the pointer that draws a raycast target
// (later canvases by sort order first, then later-drawn elements), handled by the nearest
// element at or above it with a widget or pointer listeners. A release over the same handler
// clicks it. Drags go to the pressed handler. Elements destroyed in a listener go at the end
// of the pass. Keyboard and controller navigation follows (focus_navigator.h).

#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"

namespace eng::input {
class InputSystem;
}

namespace eng::ui {

class EventSystem {
public:
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);

    /// One frame of routing from the input snapshot (call after InputSystem::update); `dt`
    /// is the unscaled frame time in seconds (repeats of held navigation keys).
    void process(const input::InputSystem& in, float dt = 0);
    /// The enabled and disabled canvases, lowest sort order first (draw order).
    std::vector<Canvas*> canvasesBackToFront() const;

    /// Top-most raycast target under `screen` (pixels, bottom-left origin), or null.
    Node* raycast(Vec2 screen) const;
    /// The element that handles events hitting `hit`, or null.
    static Node* handlerFor(Node* hit);
    /// True when this frame's back key closed a list or cancelled an edit; pages ignore it then.
    bool backConsumed() const { return backConsumed_; }
    /// The input field that has the keyboard, or null.
    Node* focused() const { return focus_.get(); }
    /// Gives `n` (an input field) the keyboard, ending the edit of the one that had it; null
    /// ends the edit.
    void setTextFocus(Node* n);
    FocusNavigator& navigation() { return nav_; }
    const FocusNavigator& navigation() const { return nav_; }
    /// Forgets the presses, the keyboard and the navigation focus (scene changes).
    void reset() {
        presses_.clear();
        focus_.reset();
        nav_.reset();
        backConsumed_ = false;
    }
    /// True while some pointer is pressed on a UI element (3D drags should not start).
    bool pointerOverUi() const { return !presses_.empty(); }

private:
    struct Press {
        int id;
        Ref<Node> target;
        Vec2 last;
    };
    void press(int id, Vec2 p);
    void move(int id, Vec2 p);
    void release(int id, Vec2 p, bool cancelled);
    bool routeBack(Node& n);

    std::vector<Canvas*> canvases_;
    std::vector<Press> presses_;
    Ref<Node> focus_;
    FocusNavigator nav_{*this};
    bool backConsumed_ = false;
};

}  // namespace eng::ui
