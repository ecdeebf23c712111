/*
 * Turns a label's string into positioned glyph quads in two passes: first the decoded characters
 * are broken into lines with pen positions, then each line is placed by the alignment. The work is
 * done in pixels with y up, and the results are divided by ppu to return to canvas units.
 * TextLayoutCache keeps one result for plain and one for outline glyphs, and calls layoutText()
 * again when the stored key no longer matches.
 */
#include "engine/ui/text_layout.h"

#include <cmath>

#include "engine/core/utf8.h"

namespace eng::ui {
namespace {

struct Placed {
    char32_t c;
    float x;  // pen x in pixels from the line start
};
struct Line {
    std::vector<Placed> glyphs;
    float width = 0;
};

}  // namespace

std::vector<GlyphQuad> layoutText(Font& font, const Text& text, Box rect, float ppu, bool outlinePass) {
    std::vector<GlyphQuad> out;
    // Written as a negation so that a NaN scale is turned away too.
    if (text.text.empty() || !(ppu > 0)) return out;
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * ppu)));
    float maxWidth = rect.size().x * ppu;
    std::u32string chars = decodeUtf8(text.text);

    // Break into lines: explicit newlines, then word wrap.
    std::vector<Line> lines(1);
    size_t i = 0;
    while (i < chars.size()) {
        if (chars[i] == U'\n') {
            lines.emplace_back();
            ++i;
            continue;
        }
        size_t end = i;
        while (end < chars.size() && chars[end] != U' ' && chars[end] != U'\n') ++end;
        // This step also guarantees progress: at a space, end still equals i before it.
        if (end < chars.size() && chars[end] == U' ') ++end;  // the space stays with its word
        float w = 0;
        for (size_t k = i; k < end; ++k) w += font.glyph(chars[k], px).advance;
        Line& cur = lines.back();
        // A word wider than the rectangle stays on a still empty line, since breaking there would
        // only add a blank one. The half pixel absorbs rounding.
        if (text.wrap && cur.width > 0 && cur.width + w > maxWidth + 0.5f) lines.emplace_back();
        Line& line = lines.back();
        for (size_t k = i; k < end; ++k) {
            if (!line.glyphs.empty()) line.width += font.kerning(line.glyphs.back().c, chars[k], px);
            line.glyphs.push_back({chars[k], line.width});
            line.width += font.glyph(chars[k], px).advance;
        }
        i = end;
    }
    for (Line& l : lines)  // trailing spaces do not count for alignment
        while (!l.glyphs.empty() && l.glyphs.back().c == U' ') {
            // The width falls back to where the space began.
            l.width = l.glyphs.back().x;
            l.glyphs.pop_back();
        }

    float lineH = font.lineHeight(px) * text.lineSpacing;
    float ascent = font.ascender(px);
    // Line spacing counts between lines only: 3 lines at height 20 and spacing 1.5 take 30 × 2 +
    // 20 = 80 pixels.
    float blockH = lineH * static_cast<float>(lines.size() - 1) + font.lineHeight(px);
    int a = static_cast<int>(text.alignment);
    // Relies on the order of TextAnchor: MiddleRight is 5, giving column 2 and row 1.
    int col = a % 3, row = a / 3;  // col: left/centre/right; row: upper/middle/lower
    float top = rect.max.y * ppu;
    if (row == 1) top = (rect.max.y + rect.min.y) * 0.5f * ppu + blockH * 0.5f;
    if (row == 2) top = rect.min.y * ppu + blockH;
    int outline = outlinePass ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * ppu))) : 0;

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x0 = rect.min.x * ppu;
        if (col == 1) x0 = (rect.min.x + rect.max.x) * 0.5f * ppu - l.width * 0.5f;
        if (col == 2) x0 = rect.max.x * ppu - l.width;
        // Baseline and line start are rounded to whole pixels; the pen offsets within the line
        // keep their fractions.
        float baseline = std::round(top - ascent - lineH * static_cast<float>(li));
        x0 = std::round(x0);
        for (const Placed& p : l.glyphs) {
            const Font::Glyph& g = font.glyph(p.c, px, outline);
            if (g.size.x <= 0) continue;
            float left = x0 + p.x + g.bearing.x, topY = baseline + g.bearing.y;
            out.push_back({{{left / ppu, (topY - g.size.y) / ppu}, {(left + g.size.x) / ppu, topY / ppu}}, g.uv, g.page});
        }
    }
    return out;
}

}  // namespace eng::ui

namespace eng::ui {

// The outline width matters only to the outline pass, so changing it leaves the plain quads valid.
bool TextLayoutCache::Key::matches(const Font& f, const Text& t, Box r, float p, bool outline) const {
    return valid && font == &f && epoch == f.epoch() && fontSize == t.fontSize && ppu == p &&
           alignment == static_cast<int>(t.alignment) && wrap == t.wrap && lineSpacing == t.lineSpacing &&
           (!outline || outlineWidth == t.outlineWidth) && rect.min == r.min && rect.max == r.max && text == t.text;
}

void TextLayoutCache::Key::set(const Font& f, uint64_t fontEpoch, const Text& t, Box r, float p) {
    text = t.text;
    font = &f;
    epoch = fontEpoch;
    fontSize = t.fontSize;
    rect = r;
    ppu = p;
    alignment = static_cast<int>(t.alignment);
    wrap = t.wrap;
    lineSpacing = t.lineSpacing;
    outlineWidth = t.outlineWidth;
    valid = true;
}

// The returned reference points into the cache, and a later call with the same outline flag may
// replace its contents.
const std::vector<GlyphQuad>& TextLayoutCache::get(Font& font, const Text& text, Box rect, float ppu, bool outline) {
    int i = outline ? 1 : 0;
    if (!key_[i].matches(font, text, rect, ppu, outline)) {
        // Keyed on the epoch before: should the atlas fill and start again while this text is
        // laid out, the next look lays it out again.
        uint64_t epoch = font.epoch();
        quads_[i] = layoutText(font, text, rect, ppu, outline);
        key_[i].set(font, epoch, text, rect, ppu);
        ++layouts_;
    }
    return quads_[i];
}

}  // namespace eng::ui
