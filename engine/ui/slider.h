#pragma once
// A slider: a value between minValue and maxValue set by pressing or dragging along the
// element. The fill element's anchors follow the value. Value-changed listeners run for
// pointer changes and for changes made by code (setValue); setValueWithoutNotify skips them.

#include "engine/ui/selectable.h"

namespace eng::ui {

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    UiEvent<float> onValueChanged;
    Ref<Node> fillRect;
    Ref<Node> handleRect;
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// Sets the range (swapped when reversed) and re-clamps the value without notifying.
    void setRange(float lo, float hi);
    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float normalizedValue() const;

    /// Sets the anchors along the slider's axis of a fill (0 to the value) or handle (at the
    /// value) element for a normalised value.
    static void placeAlong(RectTransform& r, float normalized, Direction d, bool isFill);

    void pointerDown(Node& self, const PointerEvent& e) override;
    void drag(Node& self, const PointerEvent& e) override;
    /// Along its axis a move steps the value by a tenth of the range (whole numbers: at least 1).
    bool navigate(Node& self, Vec2 dir) override;

private:
    void set(float v, bool notify);
    void fromPointer(Node& self, Vec2 screen);
    void layoutFill();
    float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace eng::ui
