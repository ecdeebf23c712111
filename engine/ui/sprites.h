#pragma once
// Generated sprites for a clean mobile look: rounded panels (nine-sliced), soft gradients,
// circles, and icons drawn from the Font Awesome icon font.

#include <string>

#include "engine/ui/sprite.h"

namespace eng::render {
class Renderer;
}

namespace eng::ui::sprites {

/// A white rounded rectangle of `size` pixels with corner `radius`; nine-slice borders = radius.
SpriteRef roundedPanel(render::Renderer& r, int size = 64, int radius = 16);
/// A vertical gradient, top colour to bottom colour.
SpriteRef gradient(render::Renderer& r, Color top, Color bottom, int height = 64);
/// A white anti-aliased disc.
SpriteRef circle(render::Renderer& r, int diameter = 64);
/// An icon glyph (Font Awesome code point, e.g. 0xf013 the cog) in white, `px` pixels high.
/// Null (with an error) when the icon font is missing.
SpriteRef icon(render::Renderer& r, char32_t codePoint, int px = 64);

/// The icon font's path (Debian's fonts-font-awesome).
const std::string& iconFontPath();

}  // namespace eng::ui::sprites
