#pragma once
// Rectangle layout of a UI element inside its parent's rectangle, in canvas units with y up.
//
// The anchors (0..1 of the parent) give a reference box; size = that box + sizeDelta. The
// pivot (0..1 of the element) sits at anchoredPosition from the pivot-weighted anchor point,
// which is the element's local position in the parent's space (origin at the parent's pivot).

#include "platform/math.h"

namespace eng::ui {

/// Rectangle in some 2D space, y up.
struct Box {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    float localZ = 0;
    Vec3 localScale{1, 1, 1};
    float rotationZ = 0;  // degrees, counter-clockwise

    /// Size in canvas units for a parent of `parentSize`.
    Vec2 size(Vec2 parentSize) const;
    /// The pivot-weighted anchor point in the parent's space (origin at the parent's pivot).
    Vec2 anchorPoint(Vec2 parentSize, Vec2 parentPivot) const;
    /// The element's own rectangle around its pivot.
    Box localBox(Vec2 parentSize) const;
};

/// 2D affine map: p' = (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2 trs(Vec2 t, float degrees, Vec2 s);
    Affine2 operator*(const Affine2& o) const;  // this after o
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The inverse; identity (and false) when the map is degenerate (a scale of 0).
    bool inverse(Affine2& out) const;
};

}  // namespace eng::ui
