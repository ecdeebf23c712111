// genart: writes the game's generated art under a content folder: the ground textures, the
// sky and effect textures, and (with the props) their meshes and templates.
//
//   genart [--out <content folder>] [--only <path prefix>]

#include <cstdio>
#include <filesystem>
#include <string>

#include <fstream>

#include "tools/art/art.h"
#include "tools/art/props.h"

// Paints every texture in memory, writes those whose path starts with the --only prefix as PNG,
// then writes the prop files chosen the same way. A file that cannot be written is counted and
// skipped, so the rest still come out. The exit code is 0 when all went well, 1 after a failed
// write and 2 for bad arguments.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string out = TRUCKRACE_CONTENT_DIR, only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else {
            std::fprintf(stderr, "usage: genart [--out <content folder>] [--only <path prefix>]\n");
            return 2;
        }
    }
    // Each maker runs in full before its paths are tested, so --only limits what is written, not
    // what is painted.
    std::vector<art::Image> images;
    for (auto* make : {&art::groundTextures, &art::skyAndEffectTextures, &art::propTextures})
        for (art::Image& i : make())
            if (i.path.rfind(only, 0) == 0) images.push_back(std::move(i));
    int failed = 0;
    for (const art::Image& i : images) {
        fs::path file = fs::path(out) / i.path;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (!eng::render::savePng(file.string(), i.pixels)) {
            ++failed;
            continue;
        }
        std::printf("%s (%dx%d)\n", i.path.c_str(), i.pixels.width, i.pixels.height);
    }
    for (const art::File& f : art::propFiles()) {
        // rfind from position 0 can match only at the start; an empty prefix matches every path.
        if (f.path.rfind(only, 0) != 0) continue;
        fs::path file = fs::path(out) / f.path;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        std::ofstream o(file, std::ios::binary);
        o.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
        // False after a failed open as well as a failed write.
        if (!o) {
            std::fprintf(stderr, "genart: cannot write %s\n", file.c_str());
            ++failed;
            continue;
        }
        std::printf("%s (%zu bytes)\n", f.path.c_str(), f.bytes.size());
    }
    return failed ? 1 : 0;
}
