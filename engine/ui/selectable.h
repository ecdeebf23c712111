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
    virtual void focusInput(Node&, const std::string&, int /*backspaces*/, bool /*submit*/) {}
    virtual void focusLost(Node&) {}
    /// Back key while focused or open; return true when it was used up.
    virtual bool back(Node&) { return false; }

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
