/*
 * Computes element rectangles from anchors and pivots, and the 2D maps that place them. size feeds
 * localBox, while anchorPoint gives the origin that anchoredPosition is measured from. The maps
 * compose with operator* and are undone by inverse.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace eng::ui {

Vec2 RectTransform::size(Vec2 parentSize) const {
    return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

// With a parent 200 wide and its pivot at 0.5, anchors 0 to 1 span -100 to 100, and an element
// pivot of 0.25 gives x = -50.
Vec2 RectTransform::anchorPoint(Vec2 parentSize, Vec2 parentPivot) const {
    Vec2 parentMin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
    Vec2 lo{parentMin.x + anchorMin.x * parentSize.x, parentMin.y + anchorMin.y * parentSize.y};
    Vec2 hi{parentMin.x + anchorMax.x * parentSize.x, parentMin.y + anchorMax.y * parentSize.y};
    return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

Box RectTransform::localBox(Vec2 parentSize) const {
    Vec2 s = size(parentSize);
    return {{-pivot.x * s.x, -pivot.y * s.y}, {(1 - pivot.x) * s.x, (1 - pivot.y) * s.y}};
}

Affine2 Affine2::trs(Vec2 t, float degrees, Vec2 s) {
    float r = degrees * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2::inverse(Affine2& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f || !std::isfinite(det)) {
        out = {};
        return false;
    }
    float id = 1.0f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    // Uses the inverted matrix just written to `out`, so `out` must not be this same map.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

}  // namespace eng::ui
