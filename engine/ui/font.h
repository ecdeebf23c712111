#pragma once
// A font face rasterised on demand into one glyph atlas (FreeType). Glyphs are kept per pixel
// size and outline width; the atlas is white with the coverage in alpha, and takes memory only
// once a glyph is drawn. A full atlas starts again empty (epoch() changes): laid-out text that
// holds atlas places must be laid out again then.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/texture_data.h"

namespace eng::render {
class Renderer;
}

namespace eng::ui {

class Font {
public:
    struct Glyph {
        render::Rect uv;  // in the atlas, top-left origin
        Vec2 size;        // bitmap pixels
        Vec2 bearing;     // pixels from the pen to the bitmap's left and top edges
        float advance = 0;
    };

    /// Loads a font file; null (with an error naming the file) when it cannot be read.
    static std::shared_ptr<Font> load(const std::string& path);
    /// The game's text font (DejaVu Sans, or DejaVu Sans Bold with `bold`); cached.
    static std::shared_ptr<Font> defaultFont(bool bold = false);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph for `c` at `pixelSize`, with an outline of `outlinePx` pixels around it when
    /// not 0 (the outline bitmap only). A missing character gives the font's missing-glyph box.
    const Glyph& glyph(char32_t c, int pixelSize, int outlinePx = 0);
    float kerning(char32_t left, char32_t right, int pixelSize);
    float ascender(int pixelSize);
    float lineHeight(int pixelSize);

    /// The atlas pixels; empty until the first glyph with a bitmap.
    const render::TextureData& atlas() const { return atlas_; }
    /// Changes each time the atlas starts again (every glyph place is forgotten).
    uint64_t epoch() const { return epoch_; }
    /// Times the atlas was full and started again.
    int overflows() const { return overflows_; }
    /// Glyphs kept (each character at each size and outline).
    size_t glyphCount() const { return glyphs_.size(); }
    /// Bumped whenever the atlas pixels change.
    uint64_t version() const { return version_; }
    /// The atlas as a texture of `renderer`, uploaded again when it changed.
    render::TextureId texture(render::Renderer& renderer);

    const std::string& path() const { return path_; }

private:
    Font() = default;
    bool setSize(int pixelSize);
    bool place(int w, int h, int& x, int& y);
    void ensureAtlas();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::map<std::tuple<char32_t, int, int>, Glyph> glyphs_;
    render::TextureData atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    uint64_t version_ = 1;
    uint64_t epoch_ = 1;
    int overflows_ = 0;
    uint64_t uploaded_ = 0;
    int dirtyY0_ = 0, dirtyY1_ = 0;  // atlas rows written since the last upload
    render::Renderer* owner_ = nullptr;
    render::TextureId texture_;
};

}  // namespace eng::ui
