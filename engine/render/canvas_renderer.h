#pragma once
// The 2D drawing layer: screen-space coloured and textured quads and triangles, clipped to
// rectangles, drawn over the 3D view in the order they were recorded.
//
// Ownership: the UI layer owns layout, widgets, fonts and text shaping; it draws glyphs as
// textured quads from its own atlas texture (create it with Renderer::createTexture; store the
// glyph coverage in alpha with white colour, or pass TextureFormat::Alpha8). This class only
// records geometry; the renderer draws the recorded list at the end of the frame.
//
// Coordinates: pixels of the drawable, origin top-left, x right, y down. UVs: (0, 0) = the
// top-left of the image. Colours multiply the texture; an empty TextureId means plain white.
//
// Use, once per frame:
//   CanvasRenderer& c = renderer.canvas();   // begun by the renderer with the frame's size
//   c.drawRect({10, 10, 200, 40}, {0, 0, 0, 0.5f});
//   c.pushClip({10, 10, 200, 40});
//   c.drawImage({12, 12, 32, 32}, icon, {0, 0, 1, 1}, Color::white());
//   c.popClip();
// Draw calls: consecutive items with the same texture and clip rectangle share one call.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/render_types.h"

namespace eng::render {

/// One canvas vertex: pixel position, uv, straight-alpha colour.
struct CanvasVertex {
    Vec2 position;
    Vec2 uv;
    Color32 color;
};

/// A run of triangles that shares a texture and a clip rectangle (one draw call).
struct CanvasCommand {
    TextureId texture;        // none: white
    Rect clip;                // pixels; only meaningful when `clipped`
    bool clipped = false;
    uint32_t firstIndex = 0;  // into indices()
    uint32_t indexCount = 0;
};

class CanvasRenderer {
public:
    /// Starts a new frame of `width` x `height` pixels; drops everything recorded before.
    void begin(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    /// Clipping: every later item is cut to the intersection of all pushed rectangles.
    void pushClip(const Rect& r);
    void popClip();
    /// The current clip rectangle (the whole canvas when none is pushed).
    Rect currentClip() const;

    /// A solid axis-aligned rectangle.
    void drawRect(const Rect& r, Color color);
    /// A textured axis-aligned rectangle showing the `uv` part of `texture`, tinted by `tint`.
    void drawImage(const Rect& r, TextureId texture, const Rect& uv, Color tint);
    /// A free quad (rotated, skewed). Corners and uvs in order top-left, top-right,
    /// bottom-right, bottom-left of the image.
    void drawQuad(const Vec2 corners[4], const Vec2 uvs[4], Color tint, TextureId texture);
    /// Any triangles (radial fills, nine-slice grids, text runs). `indices` index `vertices`.
    void drawTriangles(std::span<const CanvasVertex> vertices, std::span<const uint16_t> indices,
                       TextureId texture);

    const std::vector<CanvasVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<CanvasCommand>& commands() const { return commands_; }
    /// Draw calls the recorded list needs.
    int drawCallCount() const { return static_cast<int>(commands_.size()); }
    bool empty() const { return commands_.empty(); }

private:
    CanvasCommand& commandFor(TextureId texture);

    int width_ = 0, height_ = 0;
    std::vector<Rect> clipStack_;
    std::vector<CanvasVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<CanvasCommand> commands_;
};

}  // namespace eng::render
