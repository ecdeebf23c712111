/*
 * Records rectangles, quads and triangle lists into one shared vertex array, one index array and a
 * list of draw commands that a back end replays in order. drawRect goes through drawImage and
 * drawQuad to drawTriangles, which alone appends geometry and asks commandFor which command to
 * extend. Clip entries are stored already intersected with the ones below them, so the top of the
 * stack is the effective clip. begin has to come before a frame's items, since it sets the canvas
 * size and empties the lists.
 */
#include "engine/render/canvas_renderer.h"

#include <algorithm>
#include <cassert>

namespace eng::render {

void CanvasRenderer::begin(int width, int height) {
    width_ = width;
    height_ = height;
    clipStack_.clear();
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

// Storing the intersection means popClip only drops an entry to bring the outer clip back; nothing
// is recomputed.
void CanvasRenderer::pushClip(const Rect& r) { clipStack_.push_back(intersect(currentClip(), r)); }

void CanvasRenderer::popClip() {
    assert(!clipStack_.empty() && "popClip without pushClip");
    if (!clipStack_.empty()) clipStack_.pop_back();
}

Rect CanvasRenderer::currentClip() const {
    if (!clipStack_.empty()) return clipStack_.back();
    return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

CanvasCommand& CanvasRenderer::commandFor(TextureId texture) {
    bool clipped = !clipStack_.empty();
    Rect clip = currentClip();
    if (!commands_.empty()) {
        CanvasCommand& last = commands_.back();
        // Only the last command is a candidate, because joining an earlier one would change the
        // drawing order. An unclipped command ignores its rectangle, so the rectangles are
        // compared only when clipping is on.
        if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip))
            return last;
    }
    CanvasCommand c;
    c.texture = texture;
    c.clip = clip;
    c.clipped = clipped;
    // The caller appends its indices after this, so the current size is where the new run starts.
    c.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(c);
    return commands_.back();
}

void CanvasRenderer::drawRect(const Rect& r, Color color) {
    drawImage(r, TextureId{}, {0, 0, 1, 1}, color);
}

void CanvasRenderer::drawImage(const Rect& r, TextureId texture, const Rect& uv, Color tint) {
    const Vec2 corners[4] = {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()},
                             {r.x, r.bottom()}};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.right(), uv.y}, {uv.right(), uv.bottom()},
                         {uv.x, uv.bottom()}};
    drawQuad(corners, uvs, tint, texture);
}

void CanvasRenderer::drawQuad(const Vec2 corners[4], const Vec2 uvs[4], Color tint,
                              TextureId texture) {
    Color32 c = toColor32(tint);
    const CanvasVertex v[4] = {{corners[0], uvs[0], c}, {corners[1], uvs[1], c},
                               {corners[2], uvs[2], c}, {corners[3], uvs[3], c}};
    static constexpr uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(v, kQuad, texture);
}

void CanvasRenderer::drawTriangles(std::span<const CanvasVertex> vertices,
                                   std::span<const uint16_t> indices, TextureId texture) {
    if (indices.empty()) return;
    // Fully transparent geometry (fades at rest, invisible touch areas) draws nothing: on a
    // software rasteriser a screen-sized one costs as much as a visible layer.
    if (std::all_of(vertices.begin(), vertices.end(), [](const CanvasVertex& v) { return v.color.a == 0; })) return;
    // Leaving before commandFor keeps a command without indices out of the list.
    if (!clipStack_.empty() && (currentClip().width <= 0 || currentClip().height <= 0)) return;
    // The reference stays valid below because only vertices_ and indices_ grow from here on.
    CanvasCommand& cmd = commandFor(texture);
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (uint16_t i : indices) {
        assert(i < vertices.size() && "canvas index out of range");
        // With 100 vertices already recorded, a quad's 0, 1, 2, 0, 2, 3 is stored as 100, 101,
        // 102, 100, 102, 103.
        indices_.push_back(base + i);
    }
    cmd.indexCount += static_cast<uint32_t>(indices.size());
}

}  // namespace eng::render
