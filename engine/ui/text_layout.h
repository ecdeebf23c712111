#pragma once
// Lays a label's text out in its rectangle: words wrap at the width, lines stack by the
// font's line height × lineSpacing, and the block is aligned by the label's anchor.

#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng::ui {

struct GlyphQuad {
    Box box;          // local canvas units, y up
    render::Rect uv;  // atlas, top-left origin
};

/// Glyph quads for `text` in `rect` (local units). `pixelsPerUnit` is the canvas scale, so
/// glyphs are rasterised at their on-screen size. With `outlinePass` the outline glyphs.
std::vector<GlyphQuad> layoutText(Font& font, const Text& text, Box rect, float pixelsPerUnit,
                                  bool outlinePass);

}  // namespace eng::ui
