#pragma once
// Draws canvases through the renderer's 2D layer: images (simple, nine-sliced, filled) and
// text, in tree order, canvases by sort order, tinted by widget state and faded by alpha.

#include <memory>
#include <vector>

#include "engine/ui/canvas.h"

namespace eng::render {
class Renderer;
class CanvasRenderer;
}  // namespace eng::render

namespace eng::ui {

class Font;

class UiRenderer {
public:
    explicit UiRenderer(render::Renderer& renderer);
    ~UiRenderer();
    struct Mesh;
    /// Font for labels that name none (DejaVu Sans when null).
    std::shared_ptr<Font> defaultFont;

    /// Records every enabled canvas into the renderer's canvas for this frame, then the focus
    /// ring around `focus` when given (over everything).
    void draw(const std::vector<Canvas*>& canvases, const Node* focus = nullptr);
    void draw(Canvas& canvas) { draw(std::vector<Canvas*>{&canvas}); }

private:
    /// Draws an active element whose local space maps to the screen by `xf` and whose size
    /// is `size` (canvas units), then its active children.
    void drawNode(const Node& n, const Affine2& xf, Vec2 size, float alpha, render::CanvasRenderer& out, float ppu,
                  float screenH);
    /// Lays out the texts of an element and its active children (new glyphs into the atlas).
    void layOutTexts(const Node& n, const Affine2& xf, Vec2 size, float alpha, float ppu);
    /// True when the element draws a text now: its font and the scale its glyphs are made at.
    bool textToDraw(const Node& n, const Affine2& xf, float alpha, float ppu, Font*& font, float& px);
    void drawFocusRing(const Node& n, render::CanvasRenderer& out);
    render::Renderer& renderer_;
    std::unique_ptr<Mesh> mesh_;
    std::vector<Font*> fontsUsed_;  // this frame's, whose new glyphs go up before recording
};

}  // namespace eng::ui
