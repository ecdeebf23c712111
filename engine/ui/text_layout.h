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
    render::Rect uv;  // in the atlas page, top-left origin
    int page = 0;     // of the font's atlas
};

/// Glyph quads for `text` in `rect` (local units). `pixelsPerUnit` is the canvas scale, so
/// glyphs are rasterised at their on-screen size. With `outlinePass` the outline glyphs.
std::vector<GlyphQuad> layoutText(Font& font, const Text& text, Box rect, float pixelsPerUnit,
                                  bool outlinePass);

/// The glyph quads of one label, laid out again only when what they depend on changed: the
/// string, font (and its atlas epoch), size, rectangle, scale, alignment, wrap, spacing or
/// outline. A label whose text is set to the same string every frame costs a compare.
class TextLayoutCache {
public:
    const std::vector<GlyphQuad>& get(Font& font, const Text& text, Box rect, float pixelsPerUnit, bool outlinePass);
    /// Layouts made since creation (tests).
    int layouts() const { return layouts_; }

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        uint64_t epoch = 0;
        int fontSize = 0;
        Box rect{};
        float ppu = 0;
        int alignment = 0;
        bool wrap = false;
        float lineSpacing = 0;
        float outlineWidth = 0;
        bool valid = false;
        bool matches(const Font& f, const Text& t, Box r, float p, bool outline) const;
        void set(const Font& f, uint64_t fontEpoch, const Text& t, Box r, float p);
    };
    Key key_[2];  // plain glyphs, outline glyphs
    std::vector<GlyphQuad> quads_[2];
    int layouts_ = 0;
};

}  // namespace eng::ui
