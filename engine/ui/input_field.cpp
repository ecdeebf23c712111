/*
 * Filters the text of a field and passes it on to the elements that show it. Typed input,
 * cancelling and calls from code all go through setText, which notifies only on a real change. An
 * edit starts in click and ends in focusLost or back.
 */
#include "engine/ui/input_field.h"

#include "engine/ui/text.h"
#include "engine/core/utf8.h"

namespace eng::ui {

// `current` is the text accepted so far. As a DecimalNumber "1-2.5.3" becomes "12.53": the minus
// is not first and the second point is a repeat.
bool InputField::accepts(char32_t c, const std::string& current) const {
    if (c < 0x20 || c == 0x7f) return false;
    bool digit = c >= '0' && c <= '9';
    switch (contentType) {
        case ContentType::Standard: return true;
        case ContentType::IntegerNumber: return digit || (c == '-' && current.empty());
        case ContentType::DecimalNumber:
            return digit || (c == '-' && current.empty()) || (c == '.' && current.find('.') == std::string::npos);
        case ContentType::Alphanumeric: return digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return false;
}

void InputField::setText(const std::string& t) {
    std::string filtered;
    int count = 0;
    for (char32_t c : decodeUtf8(t)) {
        if (characterLimit > 0 && count >= characterLimit) break;
        if (!accepts(c, filtered)) continue;
        appendUtf8(filtered, c);
        ++count;
    }
    if (filtered == text_) return;
    text_ = std::move(filtered);
    refresh();
    onValueChanged.invoke(text_);
}

void InputField::refresh() {
    if (Node* t = textComponent.get(); t && t->text) t->text->text = text_;
    if (Node* p = placeholder.get()) p->setActive(text_.empty());
}

void InputField::click(Node&, const PointerEvent&) {
    // A second click during an edit must not replace the text that back restores.
    if (!focused_) original_ = text_;
    focused_ = true;
}

void InputField::focusInput(Node& self, const std::string& typed, int backspaces, bool submit) {
    if (!focused_) return;
    std::string t = text_;
    // Backspaces apply before the typed text: "abc" with one backspace and "d" gives "abd".
    for (int i = 0; i < backspaces; ++i) popUtf8(t);
    t += typed;
    setText(t);
    if (submit) focusLost(self);
}

void InputField::focusLost(Node&) {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.invoke(text_);
}

bool InputField::back(Node&) {
    if (!focused_) return false;
    focused_ = false;
    setText(original_);
    onEndEdit.invoke(text_);
    return true;
}

}  // namespace eng::ui
