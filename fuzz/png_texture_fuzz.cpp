// A texture file of any bytes, read as the renderer loads one: loadPng must fail cleanly
// (logged, nothing thrown) or give an image whose pixel count matches its size. Chunk
// checksums are set right before the file is written, so that mutations reach the chunk
// contents (sizes, colour types, palettes, compressed data) instead of stopping at the CRC.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/render/texture_data.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

const std::string& pngPath() {
    // Never destroyed: the exit handler below still needs it.
    static const std::string& path = *new std::string([] {
        eng::log::setLevel(eng::log::Level::Off);
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string p = (base / ("truckrace-fuzz-" + std::to_string(::getpid()) + ".png")).string();
        std::atexit([] {
            std::error_code ec;
            fs::remove(pngPath(), ec);
        });
        return p;
    }());
    return path;
}

// Walks the chunks after the 8-byte signature and rewrites each one's CRC.
void fixChecksums(std::vector<uint8_t>& b) {
    size_t at = 8;
    while (at + 12 <= b.size()) {
        uint32_t len = (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
        if (len > b.size() - at - 12) return;
        uLong crc = crc32(0L, b.data() + at + 4, static_cast<uInt>(len + 4));
        size_t c = at + 8 + len;
        b[c] = static_cast<uint8_t>(crc >> 24);
        b[c + 1] = static_cast<uint8_t>(crc >> 16);
        b[c + 2] = static_cast<uint8_t>(crc >> 8);
        b[c + 3] = static_cast<uint8_t>(crc);
        at = c + 4;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = pngPath();
    std::vector<uint8_t> bytes(data, data + size);
    fixChecksums(bytes);
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    eng::render::TextureData t;
    const bool loaded = eng::render::loadPng(path, t);
    if (loaded && (t.empty() || t.pixels.size() != static_cast<size_t>(t.width) * t.height)) {
        std::fprintf(stderr, "loadPng gave %dx%d with %zu pixels\n", t.width, t.height, t.pixels.size());
        std::abort();
    }
    // The header read that gives a texture its size before its pixels come in agrees with
    // the decoder about every file the decoder takes; the chunk walk must not crash either.
    int w = 0, h = 0, cw = 0, ch = 0;
    std::string why;
    const bool probed = eng::render::probePng(bytes.data(), bytes.size(), w, h, false, why);
    eng::render::probePng(bytes.data(), bytes.size(), cw, ch, true, why);
    if (loaded && (!probed || w != t.width || h != t.height)) {
        std::fprintf(stderr, "probePng gave %dx%d (%s) for a %dx%d file\n", w, h, probed ? "ok" : why.c_str(), t.width, t.height);
        std::abort();
    }
    return 0;
}
