/*
 * Keeps a chosen index within the options and builds the open list as temporary nodes under the
 * canvas root. show adds a full-screen blocker and then a list with one button per option; a click
 * on either ends in hide, and an option also sets the value. The nodes are only marked for
 * destruction, while the references are dropped at once, so isOpen is false before the nodes are
 * gone.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng::ui {

void Dropdown::set(int v, bool notify) {
    int n = static_cast<int>(options.size());
    // Comparing after the clamp means that with three options and value 2, asking for 9 gives 2
    // again and notifies nobody. No options at all gives 0.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    bool changed = v != value_;
    value_ = v;
    // The caption is updated before listeners run, so they see it in step with the value.
    refreshShownValue();
    if (changed && notify) onValueChanged.invoke(value_);
}

// value_ may lie past the end if options shrank since it was set; the caption is then blank and
// value_ stays as it is.
void Dropdown::refreshShownValue() {
    Node* cap = captionText.get();
    if (cap && cap->text)
        cap->text->text = value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)].text : "";
}

void Dropdown::show(Node& self) {
    if (isOpen() || options.empty()) return;
    // Building under the root keeps the list out of any clipping by the dropdown's parents.
    Node* root = &self;
    while (root->parent()) root = root->parent();

    // A full-screen blocker catches clicks outside the list.
    Node& blocker = root->addChild("Blocker");
    // Added before the list, so the list is the later child and is hit first; the blocker gets
    // only what falls outside it.
    blocker.rect.anchorMin = {0, 0};
    blocker.rect.anchorMax = {1, 1};
    blocker.rect.sizeDelta = {0, 0};
    blocker.image = std::make_unique<Image>();
    // Invisible but still a hit target, because hit testing looks at the image's flags and not its
    // colour.
    blocker.image->color = {0, 0, 0, 0};
    auto closer = std::make_unique<Button>();
    closer->colors.pressed = closer->colors.normal;
    closer->navigable = false;
    closer->onClick.addListener([this] { hide(); });
    blocker.widget = std::move(closer);
    blocker_ = &blocker;

    // The list sits under the dropdown, as wide as it, in screen space; above it when the
    // screen ends before the list would (a dropdown low on a page).
    Node& list = root->addChild("Dropdown List");
    Vec2 size = self.size();
    const float height = itemHeight * static_cast<float>(options.size());
    list.rect.sizeDelta = {size.x, height};
    Box b = self.localBox();
    const Affine2 toScreen = self.toScreen();
    Vec2 bottomCentre = toScreen.apply({(b.min.x + b.max.x) * 0.5f, b.min.y});
    Vec2 topCentre = toScreen.apply({(b.min.x + b.max.x) * 0.5f, b.max.y});
    const Affine2 rootToScreen = root->toScreen();
    // The height in pixels is the distance between two transformed points: 200 units at scale 1.5
    // give 300.
    const float screenHeight = std::abs(rootToScreen.apply({0, height}).y - rootToScreen.apply({0, 0}).y);
    const Box rb = root->localBox();
    const float screenBottom = std::min(rootToScreen.apply(rb.min).y, rootToScreen.apply(rb.max).y);
    const float screenTop = std::max(rootToScreen.apply(rb.min).y, rootToScreen.apply(rb.max).y);
    // Goes above only if the list would run off the bottom and also fits above; if neither side
    // has room it stays below. On a screen from 0 to 720, a dropdown from 100 to 140 with a 200
    // pixel list would reach -100 below but only 340 above, so it opens upwards.
    const bool above = bottomCentre.y - screenHeight < screenBottom && topCentre.y + screenHeight <= screenTop;
    // The pivot is the edge that touches the dropdown: the list's bottom when above, its top when
    // below. It is set before the position, which places that pivot.
    list.rect.pivot = {0.5f, above ? 0.0f : 1.0f};
    const Vec2 at = above ? topCentre : bottomCentre;
    list.setWorldPosition({at.x, at.y, 0});
    list.image = std::make_unique<Image>();
    list.image->color = Color::white();
    list_ = &list;

    for (size_t i = 0; i < options.size(); ++i) {
        Node& item = list.addChild("Item " + std::to_string(i) + ": " + options[i].text);
        item.rect.anchorMin = {0, 1};
        item.rect.anchorMax = {1, 1};
        item.rect.pivot = {0.5f, 1};
        item.rect.sizeDelta = {0, itemHeight};
        // Offsets run down from the list's top edge: with a height of 40, item 2 sits at -80.
        item.rect.anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
        item.image = std::make_unique<Image>();
        item.image->color = static_cast<int>(i) == value_ ? Color{0.85f, 0.9f, 1, 1} : Color::white();
        Node& label = item.addChild("Item Label");
        label.rect.anchorMin = {0, 0};
        label.rect.anchorMax = {1, 1};
        // With stretched anchors this makes the label 20 units narrower than its item.
        label.rect.sizeDelta = {-20, 0};
        label.text = std::make_unique<Text>();
        label.text->text = options[i].text;
        label.text->alignment = TextAnchor::MiddleLeft;
        label.text->raycastTarget = false;
        if (Node* cap = captionText.get(); cap && cap->text) label.text->fontSize = cap->text->fontSize;
        auto button = std::make_unique<Button>();
        int index = static_cast<int>(i);
        button->onClick.addListener([this, index] {
            // Closed first, so a value listener finds the dropdown shut and may open it again.
            hide();
            setValue(index);
        });
        item.widget = std::move(button);
        if (static_cast<int>(i) == value_) chosenItem_ = &item;
    }
}

void Dropdown::hide() {
    // The list's own buttons call this from their click, so the nodes go at the end of the
    // event pass, not now.
    if (Node* l = list_.get()) l->destroyLater();
    if (Node* b = blocker_.get()) b->destroyLater();
    list_.reset();
    blocker_.reset();
}

// The open check is needed because hide leaves chosenItem_ set.
Node* Dropdown::focusAfterSubmit() { return isOpen() ? chosenItem_.get() : nullptr; }

// Returning true uses up the back key, so no other widget gets it; a closed dropdown lets it pass.
bool Dropdown::back(Node&) {
    if (!isOpen()) return false;
    hide();
    return true;
}

}  // namespace eng::ui
