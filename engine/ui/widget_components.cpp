// The widgets of platform/ui.h over the engine widgets: the component holds the values the
// scene and the game see, the engine widget the pointer state; each change made by either
// side is copied to the other at once.
#include <algorithm>
#include <cmath>

#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scene_path.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_node.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace eng {

// ---------------------------------------------------------------- Selectable

void Selectable::attach(ui::Node& node) {
    // A node has one widget slot, and the component that attaches first keeps it. A refused
    // component gets null from widget(), so its setters work on its own fields alone.
    if (node.widget) {
        log::error(ui::objectPath(gameObject()), ": ", type().name,
                   " ignored: the object already has a widget (one button, slider, toggle, dropdown or input field per object)");
        return;
    }
    // The node owns the widget and widget_ only observes it, so the address is taken before the
    // move empties w.
    auto w = makeWidget();
    widget_ = w.get();
    node.widget = std::move(w);
}

void Selectable::detach(ui::Node& node) {
    // Only the component's own widget is destroyed: one that was refused in attach() must not
    // remove the widget of the component that holds the slot.
    if (widget_ && node.widget.get() == widget_) node.widget.reset();
    widget_ = nullptr;
}

ui::Selectable* Selectable::widget() const {
    // The stored pointer is compared with the node's current widget and not dereferenced, so one
    // left over from a replaced widget yields null. The static_casts below rely on a match meaning
    // that this object's makeWidget() built it.
    ui::Node* n = node();
    return n && widget_ && n->widget.get() == widget_ ? widget_ : nullptr;
}

void Selectable::syncTo(ui::Node&, const ui::SyncContext&) {
    ui::Selectable* w = widget();
    if (!w) return;
    // Disabling the component blocks the widget just as clearing interactable does; both must be
    // true for it to react.
    w->interactable = interactable && enabled();
    w->colors.normal = normalColor;
    w->colors.highlighted = normalColor;
    w->colors.pressed = pressedColor;
    w->colors.disabled = disabledColor;
    w->navigable = navigable;
    w->firstSelected = firstSelected;
    // Neighbours are looked up again at each sync. An empty reference, or an object without a
    // RectTransform, gives null for that direction.
    auto nodeOf = [](const Ref<GameObject>& g) -> ui::Node* {
        RectTransform* r = g ? g->getComponent<RectTransform>() : nullptr;
        return r ? &r->node() : nullptr;
    };
    w->selectOnUp = nodeOf(selectOnUp);
    w->selectOnDown = nodeOf(selectOnDown);
    w->selectOnLeft = nodeOf(selectOnLeft);
    w->selectOnRight = nodeOf(selectOnRight);
}

// ---------------------------------------------------------------- Button

std::unique_ptr<ui::Selectable> Button::makeWidget() {
    auto b = std::make_unique<ui::Button>();
    // The listener captures this, so the widget must not outlive the component; detach() is where
    // it is dropped.
    b->onClick.addPersistent("Button.onClick", [this] { onClick.invoke(); });
    return b;
}

// ---------------------------------------------------------------- Slider

std::unique_ptr<ui::Selectable> Slider::makeWidget() {
    auto s = std::make_unique<ui::Slider>();
    // Whole numbers, direction and range go in before the value, so the widget judges the value by
    // them. The result is read back, and the listener is added last so that none of this setup
    // reaches the game.
    s->wholeNumbers = wholeNumbers;
    s->direction = static_cast<ui::Slider::Direction>(direction);
    s->setRange(minValue, maxValue);
    s->setValueWithoutNotify(value_);
    value_ = s->value();
    s->onValueChanged.addPersistent("Slider.onValueChanged", [this](float v) {
        // The value and the fill are updated before the game's handlers run, so a handler that
        // reads this component sees the new state.
        value_ = v;
        placeFill();
        onValueChanged.invoke(v);
    });
    return s;
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
    // The ends may be given in either order: 10 to 20 and 20 to 10 both put 15 at 0.5. Equal ends
    // give 0 instead of a division by zero.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    return hi > lo ? (value_ - lo) / (hi - lo) : 0.0f;
}

void Slider::set(float v, bool notify) {
    if (auto* s = static_cast<ui::Slider*>(widget())) {
        // The public fields may have changed since the last sync, so they are passed on before the
        // value is set.
        s->wholeNumbers = wholeNumbers;
        s->setRange(minValue, maxValue);
        if (notify) {
            s->setValue(v);  // the listener copies the value and notifies
        } else {
            s->setValueWithoutNotify(v);
        }
        // The silent path does not go through the listener, so value_ and the fill are brought up
        // to date here for both paths.
        value_ = s->value();
        placeFill();
        return;
    }
    // Not in the UI yet: the same rules, without the engine widget.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through std::clamp unchanged, so non-finite input becomes the low end; that
    // includes positive infinity. On a whole-number range of 0 to 10, 12.4 becomes 10 and 3.6
    // becomes 4.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    if (changed && notify) onValueChanged.invoke(value_);
}

void Slider::placeFill() {
    // The anchors are copied into an engine rect and back, so those that placeAlong leaves alone
    // return unchanged. Nothing else of the element is touched.
    auto place = [&](RectTransform* r, bool isFill) {
        if (!r) return;
        ui::RectTransform tmp;
        tmp.anchorMin = r->anchorMin;
        tmp.anchorMax = r->anchorMax;
        ui::Slider::placeAlong(tmp, normalizedValue(), static_cast<ui::Slider::Direction>(direction), isFill);
        r->anchorMin = tmp.anchorMin;
        r->anchorMax = tmp.anchorMax;
    };
    place(fillRect.get(), true);
    place(handleRect.get(), false);
}

void Slider::syncTo(ui::Node& node, const ui::SyncContext& ctx) {
    Selectable::syncTo(node, ctx);
    if (auto* s = static_cast<ui::Slider*>(widget())) {
        s->wholeNumbers = wholeNumbers;
        s->direction = static_cast<ui::Slider::Direction>(direction);
        s->setRange(minValue, maxValue);
        // The value flows only from the widget to the component here, since a narrower range may
        // have moved it. New values go in through set().
        value_ = s->value();
    }
    placeFill();
}

// ---------------------------------------------------------------- Toggle

std::unique_ptr<ui::Selectable> Toggle::makeWidget() {
    auto t = std::make_unique<ui::Toggle>();
    t->setIsOnWithoutNotify(isOn_);
    t->onValueChanged.addPersistent("Toggle.onValueChanged", [this](bool on) {
        // State first, then the graphic, then the game: a handler that asks this toggle for its
        // state gets the new one.
        isOn_ = on;
        showGraphic();
        onValueChanged.invoke(on);
    });
    return t;
}

void Toggle::setIsOn(bool on) {
    if (auto* t = static_cast<ui::Toggle*>(widget())) {
        t->setIsOn(on);  // the listener copies and notifies, guarded against re-entry
        // A handler may switch the toggle again while setIsOn() runs, so the final state is read
        // from the widget rather than taken from the argument.
        isOn_ = t->isOn();
        showGraphic();
        return;
    }
    // Without a widget the change test is made here, so setting the same state again raises no
    // event.
    if (on == isOn_) return;
    isOn_ = on;
    showGraphic();
    onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    if (auto* t = static_cast<ui::Toggle*>(widget())) t->setIsOnWithoutNotify(on);
    isOn_ = on;
    showGraphic();
}

void Toggle::showGraphic() {
    if (GameObject* g = graphic.get(); g && g->activeSelf() != isOn_) g->setActive(isOn_);
}

void Toggle::syncTo(ui::Node& node, const ui::SyncContext& ctx) {
    Selectable::syncTo(node, ctx);
    if (auto* t = static_cast<ui::Toggle*>(widget())) isOn_ = t->isOn();
    showGraphic();
}

// ---------------------------------------------------------------- Dropdown

namespace {
void copyOptions(const std::vector<std::string>& from, ui::Dropdown& d) {
    // This runs at every sync, so the list is rebuilt only when its length or a text differs. The
    // comparison stops at the first mismatch.
    bool same = from.size() == d.options.size();
    for (size_t i = 0; same && i < from.size(); ++i) same = d.options[i].text == from[i];
    if (same) return;
    d.options.clear();
    for (const auto& o : from) d.options.push_back({o, nullptr});
}
}  // namespace

std::unique_ptr<ui::Selectable> Dropdown::makeWidget() {
    auto d = std::make_unique<ui::Dropdown>();
    copyOptions(options, *d);
    d->itemHeight = itemHeight;
    d->setValueWithoutNotify(value_);
    value_ = d->value();
    d->onValueChanged.addPersistent("Dropdown.onValueChanged", [this](int v) {
        value_ = v;
        showCaption();
        onValueChanged.invoke(v);
    });
    return d;
}

void Dropdown::setValue(int v) { set(v, true); }
void Dropdown::setValueWithoutNotify(int v) { set(v, false); }

bool Dropdown::isOpen() const {
    auto* d = static_cast<ui::Dropdown*>(widget());
    return d && d->isOpen();
}

void Dropdown::set(int v, bool notify) {
    if (auto* d = static_cast<ui::Dropdown*>(widget())) {
        // Options added since the last sync must arrive before the value. If the list grew from 2
        // to 4 entries, setting 3 against the old list could end up as 1.
        copyOptions(options, *d);
        if (notify) d->setValue(v);
        else d->setValueWithoutNotify(v);
        value_ = d->value();
        showCaption();
        return;
    }
    int n = static_cast<int>(options.size());
    // An empty list is handled apart because std::clamp needs its low end not above its high end,
    // and here that would be 0 and -1. With 3 options, 7 becomes 2 and -4 becomes 0.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    bool changed = v != value_;
    value_ = v;
    showCaption();
    if (changed && notify) onValueChanged.invoke(v);
}

void Dropdown::showCaption() {
    if (Text* t = captionText.get())
        t->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)] : "";
}

void Dropdown::syncTo(ui::Node& node, const ui::SyncContext& ctx) {
    Selectable::syncTo(node, ctx);
    if (auto* d = static_cast<ui::Dropdown*>(widget())) {
        // Unlike the slider and toggle, the component's value is sent to the widget here, after
        // the options. If the list shrinks from 5 to 3, value 4 becomes 2 without an event.
        copyOptions(options, *d);
        d->itemHeight = itemHeight;
        // The open list takes its label size from the caption's element.
        RectTransform* cap = captionText ? captionText->rectTransform() : nullptr;
        d->captionText = cap ? &cap->node() : nullptr;
        d->setValueWithoutNotify(value_);  // clamps to the options
        value_ = d->value();
    }
    showCaption();
}

// ---------------------------------------------------------------- InputField

std::unique_ptr<ui::Selectable> InputField::makeWidget() {
    auto f = std::make_unique<ui::InputField>();
    // Content type and limit are set before the text, so the starting text meets them; text_ then
    // takes what the widget kept.
    f->contentType = static_cast<ui::InputField::ContentType>(contentType);
    f->characterLimit = characterLimit;
    f->setText(text_);
    text_ = f->text();
    f->onValueChanged.addPersistent("InputField.onValueChanged", [this](const std::string& s) {
        text_ = s;
        showText();
        onValueChanged.invoke(s);
    });
    f->onEndEdit.addPersistent("InputField.onEndEdit", [this](const std::string& s) {
        text_ = s;
        onEndEdit.invoke(s);
    });
    return f;
}

void InputField::setText(const std::string& t) {
    if (auto* f = static_cast<ui::InputField*>(widget())) {
        // With a widget, onValueChanged reaches the game only through the listener from
        // makeWidget(), so it is not invoked here as well.
        f->setText(t);
        text_ = f->text();
        showText();
        return;
    }
    // Without a widget the text is stored as given; makeWidget() later passes it through the
    // widget and reads the result back.
    if (t == text_) return;
    text_ = t;
    showText();
    onValueChanged.invoke(text_);
}

bool InputField::isFocused() const {
    auto* f = static_cast<ui::InputField*>(widget());
    return f && f->isFocused();
}

void InputField::showText() {
    if (Text* tc = textComponent.get()) tc->text = text_;
    // The placeholder is active exactly while the text is empty, and setActive is called only when
    // that has to change.
    if (GameObject* p = placeholder.get(); p && p->activeSelf() != text_.empty()) p->setActive(text_.empty());
}

void InputField::syncTo(ui::Node& node, const ui::SyncContext& ctx) {
    Selectable::syncTo(node, ctx);
    if (auto* f = static_cast<ui::InputField*>(widget())) {
        f->contentType = static_cast<ui::InputField::ContentType>(contentType);
        f->characterLimit = characterLimit;
        // The widget's text wins, so a sync does not overwrite what the player has typed.
        text_ = f->text();
    }
    showText();
}

}  // namespace eng
