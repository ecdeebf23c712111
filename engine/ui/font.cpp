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

constexpr int kAtlasSize = 1024;

FT_Library library() {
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
    if (!slot) slot = load(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return slot;
}

Font::~Font() = default;

bool Font::setSize(int px) {
    if (impl_->size == px) return true;
    if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(px)) != 0) return false;
    impl_->size = px;
    return true;
}

void Font::ensureAtlas() {
    if (atlas_.empty()) atlas_ = render::TextureData::solid(kAtlasSize, kAtlasSize, {1, 1, 1, 0});
}

bool Font::place(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
    ensureAtlas();
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize) {
        // Full: start again. Glyphs already laid out this frame keep stale uvs for one frame.
        log::warning("Font: glyph atlas of ", path_, " is full; cleared");
        glyphs_.clear();
        ++epoch_;
        ++overflows_;
        std::fill(atlas_.pixels.begin(), atlas_.pixels.end(), render::Color32{255, 255, 255, 0});
        dirtyY0_ = 0;
        dirtyY1_ = kAtlasSize;
        shelfX_ = shelfY_ = 1;
        shelfH_ = 0;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const Font::Glyph& Font::glyph(char32_t c, int px, int outlinePx) {
    px = std::clamp(px, 1, 512);
    outlinePx = std::clamp(outlinePx, 0, 32);
    auto key = std::make_tuple(c, px, outlinePx);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = impl_->face;
    if (setSize(px) && FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) {
        g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        FT_Glyph ftGlyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &ftGlyph) == 0) {
            if (outlinePx > 0 && ftGlyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Stroker_Set(impl_->stroker, outlinePx * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
                FT_Glyph_StrokeBorder(&ftGlyph, impl_->stroker, 0, 1);
            }
            if (FT_Glyph_To_Bitmap(&ftGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bmp = reinterpret_cast<FT_BitmapGlyph>(ftGlyph);
                int w = static_cast<int>(bmp->bitmap.width), h = static_cast<int>(bmp->bitmap.rows);
                int x = 0, y = 0;
                if (w > 0 && h > 0 && place(w, h, x, y)) {
                    for (int row = 0; row < h; ++row)
                        for (int col = 0; col < w; ++col)
                            atlas_.at(x + col, y + row).a = bmp->bitmap.buffer[row * bmp->bitmap.pitch + col];
                    ++version_;
                    dirtyY0_ = dirtyY1_ > dirtyY0_ ? std::min(dirtyY0_, y) : y;
                    dirtyY1_ = std::max(dirtyY1_, y + h);
                    g.uv = {static_cast<float>(x) / kAtlasSize, static_cast<float>(y) / kAtlasSize,
                            static_cast<float>(w) / kAtlasSize, static_cast<float>(h) / kAtlasSize};
                    g.size = {static_cast<float>(w), static_cast<float>(h)};
                    g.bearing = {static_cast<float>(bmp->left), static_cast<float>(bmp->top)};
                }
            }
            FT_Done_Glyph(ftGlyph);
        }
    }
    return glyphs_[key] = g;
}

float Font::kerning(char32_t a, char32_t b, int px) {
    FT_Face face = impl_->face;
    if (!FT_HAS_KERNING(face) || !setSize(px)) return 0;
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_DEFAULT, &k);
    return static_cast<float>(k.x) / 64.0f;
}

float Font::ascender(int px) {
    if (!setSize(px)) return static_cast<float>(px);
    return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::lineHeight(int px) {
    if (!setSize(px)) return static_cast<float>(px);
    return static_cast<float>(impl_->face->size->metrics.height) / 64.0f;
}

render::TextureId Font::texture(render::Renderer& r) {
    ensureAtlas();
    if (owner_ != &r || !r.textureExists(texture_)) {
        owner_ = &r;
        texture_ = r.createTexture(atlas_, {.mipmaps = false, .repeat = false, .linear = true});
        uploaded_ = version_;
    } else if (uploaded_ != version_) {
        // Only the rows of the glyphs placed since: a whole atlas is 4 MB for the GL to copy.
        r.updateTextureRows(texture_, atlas_, dirtyY0_, dirtyY1_ - dirtyY0_);
        uploaded_ = version_;
    }
    dirtyY0_ = dirtyY1_ = 0;
    return texture_;
}

}  // namespace eng::ui
