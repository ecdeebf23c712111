/*
 * Rasterises characters with FreeType on first request, packs them into atlas pages and gives
 * those pages to a renderer as textures. On a miss glyph() renders the bitmap, gets a spot from
 * place(), copies the coverage and raises the page's version; upload() rebuilds the textures whose
 * uploaded version lags behind. The face has a single current size, so the calls that depend on
 * size go through setSize() first. Request a frame's glyphs before upload(), and fetch texture ids
 * after it, since it replaces them.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "platform/log.h"

namespace eng::ui {
namespace {

FT_Library library() {
    // Started once, on first use, and held as a plain pointer that no destructor releases, so
    // fonts kept in statics can still free their faces at exit.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) log::error("Font: FreeType failed to start; text is not drawn");
        return l;
    }();
    return lib;
}

}  // namespace

struct Font::Impl {
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    int size = 0;
    // Either handle may be null, as when load() gives up before the stroker is made.
    ~Impl() {
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
    }
};

std::shared_ptr<Font> Font::load(const std::string& path) {
    FT_Library lib = library();
    if (!lib) return nullptr;
    std::shared_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    f->path_ = path;
    if (FT_New_Face(lib, path.c_str(), 0, &f->impl_->face) != 0) {
        log::error(path, ": cannot load the font; text in it is not drawn");
        return nullptr;
    }
    FT_Stroker_New(lib, &f->impl_->stroker);
    return f;
}

std::shared_ptr<Font> Font::defaultFont(bool bold) {
    static std::shared_ptr<Font> regular, heavy;
    auto& slot = bold ? heavy : regular;
    // A failed load leaves the slot null, so the next call tries the file again.
    if (!slot) slot = load(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return slot;
}

Font::~Font() = default;

bool Font::setSize(int px) {
    // Skips FreeType when the size is already current. The remembered size changes only on
    // success, so a failed size is tried again.
    if (impl_->size == px) return true;
    if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(px)) != 0) return false;
    impl_->size = px;
    return true;
}

// Tests the spot place() would use, without changing the page. Glyphs sit on shelves with a pixel
// of space around them: at shelfX 500 a glyph 20 wide needs 521 of 512 pixels, so it is tested at
// x = 1 on a new shelf below.
bool Font::fits(const Page& p, int w, int h) {
    int x = p.shelfX, y = p.shelfY, shelf = p.shelfH;
    if (x + w + 1 > p.pixels.width) {
        y += shelf + 1;
        x = 1;
    }
    return x + w + 1 <= p.pixels.width && y + h + 1 <= p.pixels.height;
}

bool Font::place(int w, int h, int& page, int& x, int& y) {
    // Two extra pixels leave the margin on both sides: a glyph 600 wide gets a page of 602, where
    // 1 + 600 + 1 just fits.
    int size = std::max(kPageSize, std::max(w, h) + 2);
    while (current_ < pageCount() && !fits(pages_[static_cast<size_t>(current_)], w, h)) ++current_;
    if (current_ >= pageCount()) {
        if (pageCount() >= kMaxPages) {
            // All full: start again in the same pages (their textures stay). Glyphs already
            // laid out this frame keep stale places for one frame; laid-out text sees the new
            // epoch and is laid out again.
            log::warning("Font: the ", kMaxPages, " glyph pages of ", path_, " are full; cleared");
            // Empties the map, so references returned by earlier glyph() calls end here; until
            // then std::map keeps them valid while other glyphs are added.
            glyphs_.clear();
            for (Page& p : pages_) {
                std::fill(p.pixels.pixels.begin(), p.pixels.pixels.end(), render::Color32{255, 255, 255, 0});
                p.shelfX = p.shelfY = 1;
                p.shelfH = 0;
                // Marks the emptied page as changed, so upload() sends it even if no new glyph
                // lands on it.
                ++p.version;
            }
            ++epoch_;
            ++overflows_;
            current_ = 0;
            while (current_ < pageCount() && !fits(pages_[static_cast<size_t>(current_)], w, h)) ++current_;
        }
        if (current_ >= pageCount()) {
            pages_.push_back({render::TextureData::solid(size, size, {1, 1, 1, 0})});
            current_ = pageCount() - 1;
        }
    }
    Page& p = pages_[static_cast<size_t>(current_)];
    // Makes the same shelf change that fits() assumed; the two must stay in step or a glyph could
    // run off the page.
    if (p.shelfX + w + 1 > p.pixels.width) {
        p.shelfX = 1;
        p.shelfY += p.shelfH + 1;
        p.shelfH = 0;
    }
    page = current_;
    x = p.shelfX;
    y = p.shelfY;
    p.shelfX += w + 1;
    // The tallest glyph sets the shelf's height, and with it where the next shelf starts.
    p.shelfH = std::max(p.shelfH, h);
    return true;
}

const Font::Glyph& Font::glyph(char32_t c, int px, int outlinePx) {
    // Clamped before the key is built, so requests for 600 and 512 pixels share one entry.
    px = std::clamp(px, 1, 512);
    outlinePx = std::clamp(outlinePx, 0, 32);
    auto key = std::make_tuple(c, px, outlinePx);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = impl_->face;
    if (setSize(px) && FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) {
        // FreeType gives 26.6 fixed point, so 640 is 10 pixels. Read from the unstroked glyph, the
        // advance is the same with and without an outline.
        g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        FT_Glyph ftGlyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &ftGlyph) == 0) {
            if (outlinePx > 0 && ftGlyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                // The radius is in 64ths of a pixel. Only the outer border is kept, so the filled
                // result is the glyph's shape grown by the outline width.
                FT_Stroker_Set(impl_->stroker, outlinePx * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
                FT_Glyph_StrokeBorder(&ftGlyph, impl_->stroker, 0, 1);
            }
            // On success this frees the glyph passed in and puts the bitmap glyph in its place, so
            // the one FT_Done_Glyph below suits both outcomes.
            if (FT_Glyph_To_Bitmap(&ftGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bmp = reinterpret_cast<FT_BitmapGlyph>(ftGlyph);
                int w = static_cast<int>(bmp->bitmap.width), h = static_cast<int>(bmp->bitmap.rows);
                int page = 0, x = 0, y = 0;
                // A blank such as a space has an empty bitmap: it takes no atlas room and keeps
                // just its advance.
                if (w > 0 && h > 0 && place(w, h, page, x, y)) {
                    Page& p = pages_[static_cast<size_t>(page)];
                    // Writes alpha only, leaving the page's white as it is. Rows are stepped by
                    // pitch, which can be larger than the width.
                    for (int row = 0; row < h; ++row)
                        for (int col = 0; col < w; ++col)
                            p.pixels.at(x + col, y + row).a = bmp->bitmap.buffer[row * bmp->bitmap.pitch + col];
                    ++p.version;
                    ++version_;
                    // Pages are square, so the width scales both axes of the uv.
                    auto size = static_cast<float>(p.pixels.width);
                    g.page = page;
                    g.uv = {static_cast<float>(x) / size, static_cast<float>(y) / size, static_cast<float>(w) / size,
                            static_cast<float>(h) / size};
                    g.size = {static_cast<float>(w), static_cast<float>(h)};
                    g.bearing = {static_cast<float>(bmp->left), static_cast<float>(bmp->top)};
                }
            }
            FT_Done_Glyph(ftGlyph);
        }
    }
    // Stored after place(), which may clear the map. Failed glyphs are stored too, with a size of
    // zero, so they are not tried again on each draw.
    return glyphs_[key] = g;
}

float Font::kerning(char32_t a, char32_t b, int px) {
    FT_Face face = impl_->face;
    // A face without kerning data, or a size that can't be set, counts as no kerning.
    if (!FT_HAS_KERNING(face) || !setSize(px)) return 0;
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_DEFAULT, &k);
    return static_cast<float>(k.x) / 64.0f;
}

float Font::ascender(int px) {
    // Falls back to the pixel size itself, so layout still gets a usable height.
    if (!setSize(px)) return static_cast<float>(px);
    return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::lineHeight(int px) {
    if (!setSize(px)) return static_cast<float>(px);
    return static_cast<float>(impl_->face->size->metrics.height) / 64.0f;
}

const render::TextureData& Font::atlas(int page) const {
    static const render::TextureData none;
    return page >= 0 && page < pageCount() ? pages_[static_cast<size_t>(page)].pixels : none;
}

render::TextureId Font::texture(render::Renderer& r, int page) {
    if (owner_ != &r) {  // another renderer: every page is made again there
        owner_ = &r;
        for (Page& p : pages_) p.texture = {};
    }
    if (page < 0 || page >= pageCount()) return r.whiteTexture();
    Page& p = pages_[static_cast<size_t>(page)];
    // Fills only a page that has no texture here; one that exists is returned even if glyphs were
    // added since, which upload() deals with.
    if (!r.textureExists(p.texture)) {
        p.texture = r.createTexture(p.pixels, {.mipmaps = false, .repeat = false, .linear = true});
        p.uploaded = p.version;
        ++uploads_;
    }
    return p.texture;
}

void Font::upload(render::Renderer& r) {
    if (owner_ != &r) {
        owner_ = &r;
        for (Page& p : pages_) p.texture = {};
    }
    for (Page& p : pages_) {
        // However many glyphs were added since the last upload, the page is sent once. A new page
        // starts with version 1 and uploaded 0, so it is always sent.
        if (p.uploaded == p.version && r.textureExists(p.texture)) continue;
        // A new texture, not new pixels in the old one: a software rasteriser still drawing the
        // last frame with it would hold the update up until it is done (tens of ms a page).
        if (r.textureExists(p.texture)) r.destroyTexture(p.texture);
        p.texture = r.createTexture(p.pixels, {.mipmaps = false, .repeat = false, .linear = true});
        p.uploaded = p.version;
        ++uploads_;
    }
}

}  // namespace eng::ui
