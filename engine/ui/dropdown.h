#pragma once
// A dropdown: a list of options, one chosen (value). A click opens the list over everything
// else on the canvas; choosing an option or clicking outside (or the back key) closes it.

#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"

namespace eng::ui {

class Dropdown : public Selectable {
public:
    struct Option {
        std::string text;
        SpriteRef image;
    };
    std::vector<Option> options;
    UiEvent<int> onValueChanged;
    Ref<Node> captionText;  // element whose text shows the chosen option
    float itemHeight = 40;  // canvas units

    int value() const { return value_; }
    /// Clamped to the options; notifies when it changes.
    void setValue(int v) { set(v, true); }
    void setValueWithoutNotify(int v) { set(v, false); }
    /// Call after changing `options` to refresh the caption.
    void refreshShownValue();

    bool isOpen() const { return static_cast<bool>(list_); }
    void show(Node& self);
    void hide();

    void click(Node& self, const PointerEvent&) override { isOpen() ? hide() : show(self); }
    bool back(Node&) override;
    /// The chosen option's item while the list is open.
    Node* focusAfterSubmit() override;

private:
    void set(int v, bool notify);
    int value_ = 0;
    Ref<Node> list_;
    Ref<Node> chosenItem_;
    Ref<Node> blocker_;
};

}  // namespace eng::ui
