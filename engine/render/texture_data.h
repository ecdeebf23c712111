#pragma once
// CPU-side images: RGBA8 pixels, row 0 at the top. Generators for the textures the game makes
// in code, and PNG reading and writing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/render_types.h"

namespace eng::render {

struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // width * height, row-major, row 0 at the top

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    Color32& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Color32& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    static TextureData solid(int w, int h, Color c);
    /// Squares of `cell` pixels alternating a and b, a in the top-left.
    static TextureData checker(int w, int h, int cell, Color a, Color b);
    /// Vertical gradient from `top` (row 0) to `bottom`.
    static TextureData verticalGradient(int w, int h, Color top, Color bottom);
    /// Soft round dot, white with alpha falling to 0 at the edge (particles).
    static TextureData softDot(int size);
    /// Grey value noise around `base` with amplitude `amount` (asphalt, grass, dirt).
    static TextureData noise(int w, int h, Color base, float amount, uint32_t seed);
    /// Diagonal stripes of width `stripe` pixels (arrow boards, kerbs).
    static TextureData stripes(int w, int h, int stripe, Color a, Color b);
};

/// Reads a PNG file into RGBA8. On failure returns false and puts the reason in `error`, or
/// logs it with the file when `error` is null.
bool loadPng(const std::string& path, TextureData& out, std::string* error = nullptr);
/// Decodes PNG file bytes into RGBA8, as loadPng does a file; the reason in `error` on failure.
bool decodePng(const uint8_t* data, size_t size, TextureData& out, std::string& error);
/// The size of a PNG from its header, read without decoding the pixels (the header's sizes
/// refused as loadPng refuses them). With `checkChunks` every chunk is walked and its CRC
/// checked, up to an IEND, so a damaged or cut file is refused as decoding would.
bool probePng(const uint8_t* data, size_t size, int& width, int& height, bool checkChunks, std::string& error);
/// A whole file's bytes; false with the reason in `error`.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error);
/// Writes RGBA8 pixels as a PNG. On failure logs the file and reason and returns false.
bool savePng(const std::string& path, const TextureData& image);

}  // namespace eng::render
