/*
 * Builds RGBA8 images in memory from simple per-pixel arithmetic and moves images in and out of
 * PNG. The patterned generators start from a solid fill and then overwrite pixels. Loading reads
 * the whole file, then decodes it through libpng; probing parses the header by hand and can check
 * chunk CRCs without inflating anything. Decoding and probing enforce the same size limits, and
 * both write their results only on success.
 */
#include "engine/render/texture_data.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

namespace eng::render {

TextureData TextureData::solid(int w, int h, Color c) {
    TextureData t;
    t.width = w;
    t.height = h;
    // Widening before the multiplication keeps the pixel count from overflowing int.
    t.pixels.assign(static_cast<size_t>(w) * h, toColor32(c));
    return t;
}

TextureData TextureData::checker(int w, int h, int cell, Color a, Color b) {
    TextureData t = solid(w, h, a);
    Color32 cb = toColor32(b);
    // A cell of 0 would divide by zero below.
    cell = std::max(1, cell);
    // Odd sums of cell column and row take b: with cell 8, pixel (9, 3) gives 1 + 0 and is b,
    // while (9, 9) gives 1 + 1 and stays a.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (((x / cell) + (y / cell)) % 2 == 1) t.at(x, y) = cb;
    return t;
}

TextureData TextureData::verticalGradient(int w, int h, Color top, Color bottom) {
    TextureData t = solid(w, h, top);
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 makes the last row exactly `bottom`; a single row would divide by
        // zero, so it takes `top`.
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
            // Measured from pixel centres so the dot is symmetric: with size 4, columns 0 and 3
            // give -0.75 and 0.75.
            float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = clamp01(1.0f - d);
            // Squaring softens the falloff: halfway out, 0.5 becomes 0.25 and alpha 64. Corners
            // lie beyond the radius and were clamped to 0.
            t.at(x, y).a = static_cast<uint8_t>(std::lround(a * a * 255.0f));
        }
    return t;
}

TextureData TextureData::noise(int w, int h, Color base, float amount, uint32_t seed) {
    TextureData t = solid(w, h, base);
    // The added 1 gives seed 0 a nonzero state; the xorshift steps below can never leave zero.
    // Equal seeds give equal images.
    uint32_t s = seed * 2654435761u + 1u;
    for (auto& p : t.pixels) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 16 bits map to -amount..amount. One offset serves all three colour channels, so
        // brightness varies and alpha stays that of `base`.
        float n = ((s & 0xffff) / 65535.0f - 0.5f) * 2.0f * amount;
        p = toColor32({base.r + n, base.g + n, base.b + n, base.a});
    }
    return t;
}

TextureData TextureData::stripes(int w, int h, int stripe, Color a, Color b) {
    TextureData t = solid(w, h, a);
    Color32 cb = toColor32(b);
    stripe = std::max(1, stripe);
    // x + y is constant along a diagonal, so each row shifts the pattern one pixel left: with
    // stripe 4, b starts at x = 4 in row 0 and at x = 3 in row 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (((x + y) / stripe) % 2 == 1) t.at(x, y) = cb;
    return t;
}

namespace {
// The header alone decides the allocation: a damaged or hostile file must not ask for
// gigabytes. Nothing the game draws comes near this; GPUs stop at 16384 a side.
constexpr uint32_t kMaxSide = 16384;
// 67,108,864 pixels, or 256 MiB at four bytes each. 8192 x 8192 just fits; 16384 x 16384 passes
// the side limit but fails here.
constexpr uint64_t kMaxPixels = uint64_t{64} << 20;

std::string tooLarge(uint32_t w, uint32_t h) {
    return log::concat(w, "x", h, " pixels is too large (at most 16384 a side and 64 million pixels)");
}

// Each byte is widened first, since shifting a promoted int left by 24 could reach the sign bit.
// Bytes 0, 0, 1, 0 give 256.
uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
}  // namespace

// An empty file succeeds with no bytes. `out` keeps its old content if the file cannot be opened,
// but may hold part of the file after a read error.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open the file";
        return false;
    }
    out.clear();
    uint8_t chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out.insert(out.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; only the stream can tell which, so ask
    // before closing it.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) error = "cannot read the file";
    return ok;
}

bool probePng(const uint8_t* data, size_t size, int& width, int& height, bool checkChunks, std::string& error) {
    // The 33 bytes required are the signature (8), IHDR's length, type and CRC (12) and its data
    // (13), which keeps the fixed offsets below inside the buffer.
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then IHDR: length 13, type, width, height, ...
    if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || bigEndian32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0) {
        error = "cannot read PNG (not a PNG file)";
        return false;
    }
    const uint32_t w = bigEndian32(data + 16), h = bigEndian32(data + 20);
    if (w == 0 || h == 0) {
        error = "cannot read PNG (no pixels)";
        return false;
    }
    if (w > kMaxSide || h > kMaxSide || uint64_t{w} * h > kMaxPixels) {
        error = tooLarge(w, h);
        return false;
    }
    if (checkChunks) {
        // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. `at` never
        // passes `size`, so the subtraction cannot wrap.
        for (size_t at = 8;;) {
            if (size - at < 12) {
                error = "bad PNG data (the file ends inside a chunk)";
                return false;
            }
            const uint32_t length = bigEndian32(data + at);
            // Compared by subtraction, so a huge length cannot overflow a sum; the check above
            // guarantees the 12 bytes.
            if (length > size - at - 12) {
                error = "bad PNG data (the file ends inside a chunk)";
                return false;
            }
            const uint8_t* type = data + at + 4;
            // The CRC covers type and data but not the length field, hence length + 4.
            const uLong crc = crc32(crc32(0L, nullptr, 0), type, length + 4);
            if (crc != bigEndian32(type + 4 + length)) {
                error = log::concat("bad PNG data (chunk ", std::string(reinterpret_cast<const char*>(type), 4),
                                    " at byte ", at, " fails its CRC)");
                return false;
            }
            at += size_t{length} + 12;
            // Bytes after IEND are ignored; without an IEND the walk runs out of bytes and fails
            // above.
            if (std::memcmp(type, "IEND", 4) == 0) break;
        }
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool decodePng(const uint8_t* data, size_t size, TextureData& out, std::string& error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        error = log::concat("cannot read PNG (", img.message, ")");
        return false;
    }
    // Only the header has been read so far, so an oversized image is refused before its pixels are
    // allocated.
    if (img.width > kMaxSide || img.height > kMaxSide || uint64_t{img.width} * img.height > kMaxPixels) {
        png_image_free(&img);
        error = tooLarge(img.width, img.height);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    TextureData t;
    t.width = static_cast<int>(img.width);
    t.height = static_cast<int>(img.height);
    t.pixels.resize(static_cast<size_t>(t.width) * t.height);
    // A stride of 0 means tightly packed rows, written straight over the Color32 array, which
    // therefore has to be four bytes in r, g, b, a order.
    if (!png_image_finish_read(&img, nullptr, t.pixels.data(), 0, nullptr)) {
        error = log::concat("bad PNG data (", img.message, ")");
        png_image_free(&img);
        return false;
    }
    // Handed over only after a full decode, so a failure leaves the caller's image untouched.
    out = std::move(t);
    return true;
}

bool loadPng(const std::string& path, TextureData& out, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    // Whichever step fails fills `why`; decoding is skipped when reading fails.
    if (!readFileBytes(path, bytes, why) || !decodePng(bytes.data(), bytes.size(), out, why)) {
        if (error) *error = std::move(why);
        else log::error("Texture '", path, "': ", why);
        return false;
    }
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
