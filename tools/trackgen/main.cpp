// trackgen: builds track scenes from compact descriptions.
//   trackgen [--scenes DIR] [--tracks DIR] [--options FILE] [--plot DIR] [--previews DIR] [--check] DESC.json...
// Writes <scenes>/<Name>.scene.json and <tracks>/<Name>.track.json for each description, and
// with --previews the level preview <Name>.png.
// Exit code 0 when every description made a valid track, 1 when any was rejected, 2 on bad usage.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/trackgen/generator.h"
#include "tools/trackgen/scene_writer.h"
#include "tools/trackgen/track_plot.h"
#include "tools/trackgen/track_preview.h"

namespace {

// Returns false when the file can't be opened, for instance because the folder is missing; none is
// created here. Binary mode keeps line ends exactly as they are in text.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

void usage() {
    std::fprintf(stderr,
                 "usage: trackgen [--scenes DIR] [--tracks DIR] [--options FILE] [--plot DIR] [--previews DIR] [--check] DESC.json...\n"
                 "  --scenes DIR    where <Name>.scene.json goes (default: content/scenes)\n"
                 "  --tracks DIR    where <Name>.track.json goes (default: content/tracks)\n"
                 "  --options FILE  component classes and extra objects to emit (default: tools/trackgen/scene_sections.json)\n"
                 "  --plot DIR      also write a top-down <Name>.png of everything placed\n"
                 "  --previews DIR  also write the level preview <Name>.png\n"
                 "  --check         validate only, write nothing\n");
}

}  // namespace

int main(int argc, char** argv) {
    // The folder macros are string literals set by the build and joined at compile time. plots and
    // previews start empty, which means no such picture is drawn.
    std::string scenes = TRUCKRACE_CONTENT_DIR "/scenes", tracks = TRUCKRACE_CONTENT_DIR "/tracks";
    std::string options = TRACKGEN_DIR "/scene_sections.json", plots, previews;
    bool checkOnly = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Points at the string that the next argument will fill, or is null when the argument is
        // not an option with a value. A repeated option overwrites the earlier value.
        std::string* target = a == "--scenes" ? &scenes : a == "--tracks" ? &tracks : a == "--options" ? &options
                            : a == "--plot" ? &plots : a == "--previews" ? &previews : nullptr;
        if (target) {
            // usage returns nothing, so the comma operator prints the help and then yields the
            // exit code.
            if (i + 1 >= argc) return usage(), 2;
            *target = argv[++i];
        } else if (a == "--check") {
            checkOnly = true;
        } else if (a == "--help" || a == "-h") {
            return usage(), 0;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "trackgen: unknown option %s\n", a.c_str());
            return usage(), 2;
        } else {
            // Only a leading "--" marks an unknown option, so a name such as "-x" is taken as a
            // description path.
            inputs.push_back(a);
        }
    }
    if (inputs.empty()) {
        usage();
        return 2;
    }
    std::vector<std::string> errors;
    trackgen::EmitOptions emit;
    // Loaded once, before any description and even with --check, so a bad options file ends the
    // run before a track is built.
    if (!trackgen::loadEmitOptions(options, emit, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
        return 1;
    }
    // Counts problems rather than tracks: one track can add two, for its preview and its files.
    // Only zero or not zero matters at the end.
    int failed = 0;
    for (const std::string& path : inputs) {
        // Cleared for each description so that a rejection lists only its own reasons.
        errors.clear();
        auto desc = trackgen::loadDescription(path, errors);
        std::optional<trackgen::TrackLayout> layout;
        // layout stays empty when loading failed, so a bad description and an undrivable track
        // share the report below.
        if (desc) layout = trackgen::generate(*desc, errors);
        if (!layout) {
            for (const auto& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
            std::fprintf(stderr, "trackgen: %s rejected\n", path.c_str());
            ++failed;
            continue;
        }
        const auto& t = *layout;
        // Starts above the 1e6 used for straights, so any point's radius replaces it.
        double rmin = 1e9;
        for (double r : t.line.radius) rmin = std::min(rmin, r);
        std::printf("%s: %ld m, tightest bend %ld m, %zu waypoints, %zu grid slots, %zu checkpoints, %zu brake zones, "
                    "%zu nitro triggers, %zu props\n",
                    t.desc.name.c_str(), std::lround(t.line.length), std::lround(rmin), t.waypoints.size(), t.grid.size(),
                    t.checkpoints.size(), t.brakeZones.size(), t.nitroTriggers.size(), t.props.size());
        if (!plots.empty()) {
            std::string err;
            // A failed plot is only a warning and leaves the exit code alone, unlike a failed
            // preview.
            if (!trackgen::plotTrack(t, plots + "/" + t.desc.name + ".png", err)) std::fprintf(stderr, "warning: %s\n", err.c_str());
        }
        if (!previews.empty()) {
            std::string err;
            if (!trackgen::drawPreview(t, previews + "/" + t.desc.name + ".png", err)) {
                std::fprintf(stderr, "error: %s\n", err.c_str());
                // There is no continue here, so the scene and track files can still be written
                // after a failed preview.
                ++failed;
            }
        }
        if (checkOnly) continue;
        std::string scene = scenes + "/" + t.desc.name + ".scene.json", track = tracks + "/" + t.desc.name + ".track.json";
        // The track file is not attempted if the scene file fails. If the track file fails, the
        // new scene file is already on disk, which is why the message names both.
        if (!writeFile(scene, trackgen::formatJson(trackgen::sceneValue(t, emit))) ||
            !writeFile(track, trackgen::formatJson(trackgen::trackValue(t)))) {
            std::fprintf(stderr, "error: cannot write %s or %s\n", scene.c_str(), track.c_str());
            ++failed;
        }
    }
    // One failure does not stop the loop, so the other descriptions are still processed before
    // this code is returned.
    return failed ? 1 : 0;
}
