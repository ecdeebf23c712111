#pragma once
// An image: a sprite (or plain colour) drawn in the element's rectangle, simple, nine-sliced
// or partly filled.

#include "engine/ui/sprite.h"
#include "platform/math.h"

namespace eng::ui {

class Image {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: corner 0 bottom-left,
    /// 1 top-left, 2 top-right, 3 bottom-right. Radial180: edge 0 bottom, 1 left, 2 top,
    /// 3 right. Radial360: start 0 bottom, 1 right, 2 top, 3 left.
    using Origin = int;

    SpriteRef sprite;
    Color color = Color::white();
    bool enabled = true;
    bool raycastTarget = true;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    Origin fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; NaN reads as 0.
    void setFillAmount(float f) { fillAmount_ = f >= 0 ? (f <= 1 ? f : 1.0f) : 0.0f; }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace eng::ui
