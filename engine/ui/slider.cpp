/*
 * Turns pointer positions, navigation moves and calls from code into a value within a range, and
 * shows it through the anchors of the fill and handle. Changes to the value pass through set,
 * which clamps, rounds, lays out and then notifies. Pointer input is first mapped from the screen
 * into the element's own box.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng::ui {

// A range with a NaN or infinite end is ignored and the old one stays.
void Slider::setRange(float lo, float hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return;
    if (lo > hi) std::swap(lo, hi);
    min_ = lo;
    max_ = hi;
    set(value_, false);
}

float Slider::normalizedValue() const {
    // An empty range reads as 0, which avoids dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::set(float v, bool notify) {
    if (!std::isfinite(v)) v = min_;
    v = std::clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, because the range may have moved under it, and before
    // listeners are told.
    layoutFill();
    if (changed && notify) onValueChanged.invoke(value_);
}

void Slider::placeAlong(RectTransform& r, float n, Direction d, bool isFill) {
    bool reverse = d == Direction::RightToLeft || d == Direction::TopToBottom;
    bool vertical = d == Direction::BottomToTop || d == Direction::TopToBottom;
    // For RightToLeft at n = 0.3 the fill spans 0.7 to 1 and the handle sits at 0.7.
    float lo = reverse ? 1 - n : 0, hi = reverse ? 1 : n;
    if (!isFill) lo = hi = reverse ? 1 - n : n;
    if (vertical) {
        r.anchorMin.y = lo;
        r.anchorMax.y = hi;
    } else {
        r.anchorMin.x = lo;
        r.anchorMax.x = hi;
    }
}

void Slider::layoutFill() {
    float n = normalizedValue();
    if (Node* f = fillRect.get()) placeAlong(f->rect, n, direction, true);
    if (Node* h = handleRect.get()) placeAlong(h->rect, n, direction, false);
}

void Slider::fromPointer(Node& self, Vec2 screen) {
    Affine2 inv;
    // An element scaled to 0 has no inverse map, so the press leaves the value alone.
    if (!self.toScreen().inverse(inv)) return;
    Vec2 p = inv.apply(screen);
    Box b = self.localBox();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    float t = vertical ? inverseLerp(b.min.y, b.max.y, p.y) : inverseLerp(b.min.x, b.max.x, p.x);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    setValue(min_ + (max_ - min_) * t);
}

void Slider::pointerDown(Node& self, const PointerEvent& e) {
    Selectable::pointerDown(self, e);
    fromPointer(self, e.position);
}

bool Slider::navigate(Node&, Vec2 dir) {
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    float along = vertical ? dir.y : dir.x;
    if (along == 0) return false;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) along = -along;
    float step = (max_ - min_) * 0.1f;
    // A whole-number range of 0 to 4 gives 0.4, which rounds to 0; the minimum of 1 keeps the
    // slider moving.
    if (wholeNumbers) step = std::max(1.0f, std::round(step));
    setValue(value_ + (along > 0 ? step : -step));
    // The move counts as used even at the end of the range, so focus does not jump away.
    return true;
}

void Slider::drag(Node& self, const PointerEvent& e) { fromPointer(self, e.position); }

}  // namespace eng::ui
