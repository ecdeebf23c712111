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
            auto blend = [&](float x, float y) { return std::exp2(std::log2(x) * (1 - m) + std::log2(y) * m); };
            float s = blend(sx, sy);
            // Pages are laid out for screens from 4:3 to 19.5:9. A window narrower than 4:3 (a
            // desktop window resized so) keeps the canvas as wide as a 4:3 screen of its height
            // would: the page grows taller instead of its sides running into each other.
            constexpr float kNarrowest = 4.0f / 3.0f;
            if (screen.x < screen.y * kNarrowest) {
                float w43 = screen.y * kNarrowest;
                float units = w43 / blend(w43 / referenceResolution.x, sy);
                s = std::min(s, screen.x / units);
            }
            return s;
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
