/*
 * Paints small images in memory and wraps them as sprites. Panels and discs start as transparent
 * white and get their alpha from a coverage function, while icons copy the alpha of a glyph out of
 * the font's atlas page. The finished image goes through make(), which uploads it and sets the
 * size and nine-slice borders.
 */
#include "engine/ui/sprites.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/renderer.h"
#include "engine/ui/font.h"
#include "platform/log.h"

namespace eng::ui::sprites {
namespace {

SpriteRef make(render::Renderer& r, const render::TextureData& img, std::string name, float border) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = r.createTexture(img, {.mipmaps = false, .repeat = false, .linear = true});
    s->size = {static_cast<float>(img.width), static_cast<float>(img.height)};
    std::fill(std::begin(s->border), std::end(s->border), border);
    return s;
}

// Coverage of pixel (x, y) by a rounded rectangle, anti-aliased over one pixel.
float roundedCoverage(float x, float y, float w, float h, float radius) {
    // Clamping finds the nearest point of the rectangle inset by the radius, so straight edges and
    // corners share one distance test. With size 64 and radius 16, the pixel centre (0.5, 32.5) is
    // 15.5 away and gets 1, while (0.5, 0.5) is about 21.9 away and gets 0.
    float cx = std::clamp(x, radius, w - radius), cy = std::clamp(y, radius, h - radius);
    float d = std::hypot(x - cx, y - cy);
    return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

}  // namespace

SpriteRef roundedPanel(render::Renderer& r, int size, int radius) {
    size = std::max(size, 4);
    // At most half the size, or the clamp in roundedCoverage() would get a lower bound above its
    // upper one.
    radius = std::clamp(radius, 1, size / 2);
    render::TextureData img = render::TextureData::solid(size, size, {1, 1, 1, 0});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.at(x, y).a = static_cast<uint8_t>(
                std::lround(255 * roundedCoverage(x + 0.5f, y + 0.5f, static_cast<float>(size), static_cast<float>(size),
                                                  static_cast<float>(radius))));
    return make(r, img, "RoundedPanel", static_cast<float>(radius));
}

SpriteRef gradient(render::Renderer& r, Color top, Color bottom, int height) {
    return make(r, render::TextureData::verticalGradient(4, std::max(height, 2), top, bottom), "Gradient", 0);
}

SpriteRef circle(render::Renderer& r, int diameter) {
    return roundedPanel(r, diameter, diameter / 2);
}

const std::string& iconFontPath() {
    static const std::string path = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
    return path;
}

SpriteRef icon(render::Renderer& r, char32_t codePoint, int px) {
    // Loaded on the first call and kept, a failed load included, so a missing font is not tried
    // again.
    static std::shared_ptr<Font> font = Font::load(iconFontPath());
    if (!font) return nullptr;
    const Font::Glyph& g = font->glyph(codePoint, std::max(px, 4));
    if (g.size.x <= 0) {
        log::error("sprites: the icon font has no glyph U+", std::hex, static_cast<uint32_t>(codePoint));
        return nullptr;
    }
    const render::TextureData& atlas = font->atlas(g.page);
    int w = static_cast<int>(g.size.x), h = static_cast<int>(g.size.y);
    // The uv are fractions of the page; rounding takes a product such as 36.9999 to pixel 37
    // instead of 36.
    int x0 = static_cast<int>(std::lround(g.uv.x * static_cast<float>(atlas.width)));
    int y0 = static_cast<int>(std::lround(g.uv.y * static_cast<float>(atlas.height)));
    render::TextureData img = render::TextureData::solid(w, h, {1, 1, 1, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y).a = atlas.at(x0 + x, y0 + y).a;
    return make(r, img, "Icon", 0);
}

}  // namespace eng::ui::sprites
