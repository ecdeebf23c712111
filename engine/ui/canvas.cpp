#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/ui/animator.h"

namespace eng::ui {

float CanvasScaler::scaleFor(Vec2 screen) const {
    if (mode == Mode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float sx = screen.x / referenceResolution.x;
    float sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case Match::Expand: return std::min(sx, sy);
        case Match::Shrink: return std::max(sx, sy);
        case Match::MatchWidthOrHeight: {
            // Blend in log space so that a half match treats doubling and halving alike.
            float m = clamp01(matchWidthOrHeight);
            return std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
        }
    }
    return 1.0f;
}

float Canvas::scaleFactor() const {
    if (!(screen_ == scaledScreen_) || !(scaler == scaledFor_)) {
        scaledFor_ = scaler;
        scaledScreen_ = screen_;
        scale_ = scaler.scaleFor(screen_);
    }
    return scale_;
}

Canvas::Canvas(std::string name) : root_(std::move(name)) {
    root_.canvas_ = this;
    root_.rect.anchorMin = {0, 0};
    root_.rect.anchorMax = {0, 0};
}

namespace {
void updateTree(Node& n, float dt) {
    if (!n.active()) return;
    if (n.animator) n.animator->update(n, dt);
    for (size_t i = 0; i < n.children().size(); ++i) updateTree(*n.children()[i], dt);
}
}  // namespace

void Canvas::update(float dt) {
    updateTree(root_, dt);
    root_.collectDestroyed();
}

}  // namespace eng::ui
