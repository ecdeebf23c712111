#pragma once
// Routes pointer (mouse and touch), keyboard focus and back-key input to UI elements.
//
// A press goes to the top-most element under the pointer that draws a raycast target
// (later canvases by sort order first, then later-drawn elements), handled by the nearest
// element at or above it with a widget or pointer listeners. A release over the same handler
// clicks it. Drags go to the pressed handler. Elements destroyed in a listener go at the end
// of the pass.

#include <vector>

#include "engine/ui/canvas.h"

namespace eng::input {
class InputSystem;
}

namespace eng::ui {

class EventSystem {
public:
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);

    /// One frame of routing from the input snapshot (call after InputSystem::update).
    void process(const input::InputSystem& in);

    /// Top-most raycast target under `screen` (pixels, bottom-left origin), or null.
    Node* raycast(Vec2 screen) const;
    /// The element that handles events hitting `hit`, or null.
    static Node* handlerFor(Node* hit);
    /// True when this frame's back key closed a list or cancelled an edit; pages ignore it then.
    bool backConsumed() const { return backConsumed_; }
    Node* focused() const { return focus_.get(); }
    /// Forgets the presses and the keyboard focus (scene changes).
    void reset() {
        presses_.clear();
        focus_.reset();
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
    bool backConsumed_ = false;
};

}  // namespace eng::ui
