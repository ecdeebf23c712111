// gensounds: writes every sound of the game as 16-bit mono WAV under a content folder, with
// an index (content/sounds/index.txt: one "path kind" a line) that the checks read.
//
//   gensounds [--out <content/sounds folder>] [--only <path prefix>]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/wav_io.h"
#include "tools/gensounds/sound_list.h"

namespace gensounds {

// These words go into the index, so whatever reads it depends on their spelling. The final return
// covers a value outside the enum.
const char* kindName(Kind k) {
    switch (k) {
    case Kind::Cue: return "cue";
    case Kind::Engine: return "engine";
    case Kind::Loop: return "loop";
    case Kind::Crash: return "crash";
    case Kind::Music: return "music";
    }
    return "cue";
}

}  // namespace gensounds

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace gensounds;
    std::string out = std::string(TRUCKRACE_CONTENT_DIR) + "/sounds";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last without its value fails this test and ends in the usage message.
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else {
            std::fprintf(stderr, "usage: gensounds [--out <folder>] [--only <path prefix>]\n");
            return 2;
        }
    }
    std::vector<Sound> all;
    // Every clip is synthesised here, even with --only, which filters later. The samples are moved
    // out of each temporary list rather than copied.
    for (auto* make : {&vehicleSounds, &cueSounds, &musicTracks})
        for (Sound& s : make()) all.push_back(std::move(s));

    // The error code keeps this call from throwing; the folder and stream checks below decide
    // whether the output is usable.
    std::error_code ec;
    fs::create_directories(out, ec);
    std::ofstream index(out + "/index.txt");
    if (!fs::is_directory(out) || !index) {
        std::fprintf(stderr, "gensounds: cannot write to %s\n", out.c_str());
        return 1;
    }
    index << "# Written by tools/gensounds: one clip a line, \"path kind\" (cue, engine, loop, crash, music).\n";
    size_t bytes = 0;
    for (const Sound& s : all) {
        // Written before the filter, so a partial run with --only still leaves a complete index.
        index << s.path << ' ' << kindName(s.kind) << '\n';
        // rfind from position 0 is a prefix test: "race/" matches "race/win.wav" but not
        // "music/race_1.wav".
        if (!only.empty() && s.path.rfind(only, 0) != 0) continue;
        eng::audio::Pcm pcm;
        pcm.channels = 1;
        pcm.frequency = kRate;
        pcm.samples.resize(s.samples.size());
        // Clamping comes before scaling because a sample beyond full scale would not fit in 16
        // bits.
        for (size_t i = 0; i < s.samples.size(); ++i)
            pcm.samples[i] = static_cast<int16_t>(std::lrint(std::clamp(s.samples[i], -1.0f, 1.0f) * 32767.0f));
        std::string file = out + "/" + s.path;
        fs::create_directories(fs::path(file).parent_path());
        if (!eng::audio::writeWavFile(file, pcm)) {
            std::fprintf(stderr, "gensounds: cannot write %s\n", file.c_str());
            return 1;
        }
        // Two bytes a sample plus a 44-byte WAV header: a 2 s clip is 44100 samples, or 88244
        // bytes.
        bytes += pcm.samples.size() * 2 + 44;
        std::printf("%-28s %-6s %6.2f s\n", s.path.c_str(), kindName(s.kind),
                    static_cast<double>(s.samples.size()) / kRate);
    }
    std::printf("gensounds: %zu clips, %.1f MB in %s\n", all.size(), static_cast<double>(bytes) / 1e6, out.c_str());
    return 0;
}
