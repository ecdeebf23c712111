#pragma once
// A one-line text field. A click gives it keyboard focus; typed text is appended, Backspace
// removes the last character, Return or a click elsewhere ends the edit (onEndEdit), and the
// back key cancels it, restoring the text it had when the edit began.

#include <string>

#include "engine/ui/selectable.h"

namespace eng::ui {

class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    Ref<Node> textComponent;  // shows the text
    Ref<Node> placeholder;    // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;   // characters; 0 = no limit

    const std::string& text() const { return text_; }
    /// Sets the text (filtered and cut to the limit); notifies onValueChanged when it changes.
    void setText(const std::string& t);
    bool isFocused() const { return focused_; }

    bool wantsFocus() const override { return true; }
    bool editing() const override { return focused_; }
    void click(Node&, const PointerEvent&) override;
    void focusInput(Node&, const std::string& typed, int backspaces, bool submit) override;
    void focusLost(Node&) override;
    bool back(Node&) override;

private:
    void refresh();
    bool accepts(char32_t c, const std::string& current) const;
    std::string text_;
    std::string original_;
    bool focused_ = false;
};

}  // namespace eng::ui
