#pragma once
// A screen-space canvas and its scaler. The root element covers the screen: its size is the
// screen size divided by the scale factor (canvas units) and its local position is the
// screen centre in pixels, so a child's position ÷ scale factor reads in reference units.

#include <string>

#include "engine/ui/ui_node.h"

namespace eng::ui {

struct CanvasScaler {
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
    enum class Match { MatchWidthOrHeight, Expand, Shrink };
    Mode mode = Mode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    Match screenMatchMode = Match::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 = match width, 1 = match height, between: blended
    float scaleFactor = 1;         // ConstantPixelSize only

    /// Pixels per canvas unit for a screen of `screen` pixels.
    float scaleFor(Vec2 screen) const;
    bool operator==(const CanvasScaler&) const = default;
};

class Canvas {
public:
    explicit Canvas(std::string name = "Canvas");
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Node& root() { return root_; }
    const Node& root() const { return root_; }

    CanvasScaler scaler;
    /// Higher draws later (on top) and is hit first.
    int sortOrder = 0;
    bool enabled = true;

    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }
    /// Worked out again only when the scaler or the screen changed (it is read for every
    /// element's size, and matching width or height costs a log and an exp).
    float scaleFactor() const;

    /// Advances the animators of active elements by `dt` seconds of scaled time.
    void update(float dt);

private:
    Node root_;
    Vec2 screen_{1280, 720};
    mutable CanvasScaler scaledFor_{};
    mutable Vec2 scaledScreen_{-1, -1};
    mutable float scale_ = 1;
};

}  // namespace eng::ui
