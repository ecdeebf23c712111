#pragma once
// A font face rasterised on demand into glyph atlas pages (FreeType). Glyphs are kept per
// pixel size and outline width; a page is white with the coverage in alpha. Pages are made as
// glyphs need room (none while nothing is drawn, as headless), and a page's texture is sent to
// the renderer at most once a frame, only when glyphs were added to it. When every page is
// full they all start again empty (epoch() changes): laid-out text that holds atlas places
// must be laid out again then.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/texture_data.h"

namespace eng::render {
class Renderer;
}

namespace eng::ui {

class Font {
public:
    struct Glyph {
        render::Rect uv;  // in its page, top-left origin
        Vec2 size;        // bitmap pixels
        Vec2 bearing;     // pixels from the pen to the bitmap's left and top edges
        float advance = 0;
        int page = 0;
    };
    /// Pages hold 512x512 pixels (a glyph too large for that gets a page of its own size);
    /// with every one of kMaxPages full, they start again.
    static constexpr int kPageSize = 512;
    static constexpr int kMaxPages = 16;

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

    /// The pixels of a page; an empty image for a page that does not exist.
    const render::TextureData& atlas(int page = 0) const;
    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// Changes each time the pages start again (every glyph place is forgotten).
    uint64_t epoch() const { return epoch_; }
    /// Times every page was full and they started again.
    int overflows() const { return overflows_; }
    /// Glyphs kept (each character at each size and outline).
    size_t glyphCount() const { return glyphs_.size(); }
    /// Bumped whenever the pixels of any page change.
    uint64_t version() const { return version_; }

    /// The texture of `page` in `renderer`, made (with the page's pixels) when it has none;
    /// glyphs added later reach the renderer with upload().
    render::TextureId texture(render::Renderer& renderer, int page = 0);
    /// Gives the pages whose glyphs changed since the last upload new textures of `renderer`
    /// (the ids change: call it before recording draws with them).
    void upload(render::Renderer& renderer);
    /// Page uploads so far, the textures' first filling included (tests, benchmarks).
    int uploads() const { return uploads_; }

    const std::string& path() const { return path_; }

private:
    struct Page {
        render::TextureData pixels;
        int shelfX = 1, shelfY = 1, shelfH = 0;
        uint64_t version = 1, uploaded = 0;
        render::TextureId texture;
    };
    Font() = default;
    bool setSize(int pixelSize);
    bool place(int w, int h, int& page, int& x, int& y);
    static bool fits(const Page& p, int w, int h);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::map<std::tuple<char32_t, int, int>, Glyph> glyphs_;
    std::vector<Page> pages_;
    int current_ = 0;  // the page new glyphs go to; earlier ones are full
    uint64_t version_ = 1;
    uint64_t epoch_ = 1;
    int overflows_ = 0;
    int uploads_ = 0;
    render::Renderer* owner_ = nullptr;  // the renderer the page textures belong to
};

}  // namespace eng::ui
