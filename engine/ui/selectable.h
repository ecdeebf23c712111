#pragma once
// Base of the interactive widgets: the interactable flag, the colour tint of each state, and
// the pointer hooks the event system calls. A widget that is not interactable still takes
// the pointer (so the click does not fall through to what lies behind) but ignores it.

#include <string>

#include "engine/ui/ui_node.h"
#include "platform/math.h"

namespace eng::ui {

class Selectable {
public:
    virtual ~Selectable() = default;

    bool interactable = true;
    struct Colors {
        Color normal{1, 1, 1, 1};
        Color highlighted{0.96f, 0.96f, 0.96f, 1};
        Color pressed{0.78f, 0.78f, 0.78f, 1};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    } colors;
    /// Element whose image takes the tint; empty means the widget's own element.
    Ref<Node> targetGraphic;

    // Keyboard and controller navigation (focus_navigator.h).
    /// False: never takes the navigation focus (buttons used while driving, list blockers).
    bool navigable = true;
    /// Takes the focus first when its page opens, before the largest widget.
    bool firstSelected = false;
    /// Explicit neighbours, used instead of the spatial search where set and reachable.
    Ref<Node> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;

    bool isPressed() const { return pressed_; }
    /// Tint of the current state.
    Color tint() const {
        if (!interactable) return colors.disabled;
        return pressed_ ? colors.pressed : colors.normal;
    }

    // Event system hooks; called only while interactable.
    virtual void pointerDown(Node&, const PointerEvent&) { pressed_ = true; }
    virtual void pointerUp(Node&, const PointerEvent&) { pressed_ = false; }
    virtual void click(Node&, const PointerEvent&) {}
    virtual void drag(Node&, const PointerEvent&) {}
    /// Keyboard focus: text typed this frame, backspaces, and return (submit).
    virtual bool wantsFocus() const { return false; }
    /// True while the widget is being edited with the keyboard (navigation keys pause then).
    virtual bool editing() const { return false; }
    virtual void focusInput(Node&, const std::string&, int /*backspaces*/, bool /*submit*/) {}
    virtual void focusLost(Node&) {}
    /// Back key while focused or open; return true when it was used up.
    virtual bool back(Node&) { return false; }
    /// A navigation move (x -1 left, 1 right; y 1 up, -1 down) while focused; true when the
    /// widget used it (a slider along its axis), false to move the focus.
    virtual bool navigate(Node&, Vec2 /*dir*/) { return false; }
    /// Where the focus goes after the widget was pressed by key (an open list's item), or null.
    virtual Node* focusAfterSubmit() { return nullptr; }

    void releasePress() { pressed_ = false; }

protected:
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    void click(Node&, const PointerEvent&) override { onClick.invoke(); }
};

}  // namespace eng::ui
