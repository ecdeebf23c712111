#include "engine/render/texture_data.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include "platform/log.h"

namespace eng::render {

TextureData TextureData::solid(int w, int h, Color c) {
    TextureData t;
    t.width = w;
    t.height = h;
    t.pixels.assign(static_cast<size_t>(w) * h, toColor32(c));
    return t;
}

TextureData TextureData::checker(int w, int h, int cell, Color a, Color b) {
    TextureData t = solid(w, h, a);
    Color32 cb = toColor32(b);
    cell = std::max(1, cell);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (((x / cell) + (y / cell)) % 2 == 1) t.at(x, y) = cb;
    return t;
}

TextureData TextureData::verticalGradient(int w, int h, Color top, Color bottom) {
    TextureData t = solid(w, h, top);
    for (int y = 0; y < h; ++y) {
        Color32 c = toColor32(lerp(top, bottom, h > 1 ? static_cast<float>(y) / (h - 1) : 0.0f));
        for (int x = 0; x < w; ++x) t.at(x, y) = c;
    }
    return t;
}

TextureData TextureData::softDot(int size) {
    TextureData t = solid(size, size, Color::white());
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = clamp01(1.0f - d);
            t.at(x, y).a = static_cast<uint8_t>(std::lround(a * a * 255.0f));
        }
    return t;
}

TextureData TextureData::noise(int w, int h, Color base, float amount, uint32_t seed) {
    TextureData t = solid(w, h, base);
    uint32_t s = seed * 2654435761u + 1u;
    for (auto& p : t.pixels) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        float n = ((s & 0xffff) / 65535.0f - 0.5f) * 2.0f * amount;
        p = toColor32({base.r + n, base.g + n, base.b + n, base.a});
    }
    return t;
}

TextureData TextureData::stripes(int w, int h, int stripe, Color a, Color b) {
    TextureData t = solid(w, h, a);
    Color32 cb = toColor32(b);
    stripe = std::max(1, stripe);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (((x + y) / stripe) % 2 == 1) t.at(x, y) = cb;
    return t;
}

namespace {
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
}  // namespace

bool loadPng(const std::string& path, TextureData& out, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        else log::error("Texture '", path, "': ", why);
        return false;
    };
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return fail(log::concat("cannot read PNG (", img.message, ")"));
    // The header alone decides the allocation: a damaged or hostile file must not ask for
    // gigabytes. Nothing the game draws comes near this; GPUs stop at 16384 a side.
    constexpr png_uint_32 kMaxSide = 16384;
    constexpr uint64_t kMaxPixels = uint64_t{64} << 20;
    if (img.width > kMaxSide || img.height > kMaxSide || uint64_t{img.width} * img.height > kMaxPixels) {
        png_image_free(&img);
        return fail(log::concat(img.width, "x", img.height,
                                " pixels is too large (at most 16384 a side and 64 million pixels)"));
    }
    img.format = PNG_FORMAT_RGBA;
    TextureData t;
    t.width = static_cast<int>(img.width);
    t.height = static_cast<int>(img.height);
    t.pixels.resize(static_cast<size_t>(t.width) * t.height);
    if (!png_image_finish_read(&img, nullptr, t.pixels.data(), 0, nullptr)) {
        std::string why = log::concat("bad PNG data (", img.message, ")");
        png_image_free(&img);
        return fail(std::move(why));
    }
    out = std::move(t);
    return true;
}

bool savePng(const std::string& path, const TextureData& image) {
    if (image.empty()) {
        log::error("Screenshot '", path, "': no pixels to write");
        return false;
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        log::error("Image '", path, "': cannot write PNG (", img.message, ")");
        return false;
    }
    return true;
}

}  // namespace eng::render
