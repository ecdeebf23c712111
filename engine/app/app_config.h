#pragma once
// Start-up settings of one run of the game, from the command line.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct AppConfig {
    bool headless = false;
    std::string scene;          // empty: build index 0
    double seconds = -1;        // stop after this much game time; <0: no limit
    long frames = -1;           // stop after this many frames; <0: no limit
    uint64_t seed = 1;
    float fixedDt = 1.0f / 60.0f;  // frame step in headless runs
    std::string dataDir;        // saved state; empty: the user's data folder
    std::string contentDir;     // empty: the source tree's content folder
    std::string logLevel = "info";
    std::string dumpScene;      // write the scene dump here at the end
    std::string inputScript;    // scripted input file (replaces the devices)
    std::string screenshot;     // PNG written at each frame of `screenshotFrames` (see --at-frame)
    std::vector<long> screenshotFrames{1};
    std::string uiMap;          // keep a JSON map of the visible widgets here (test drivers)
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string quality;        // quality level by name or index for this run; empty: saved or picked
    bool gles = false;          // draw through an OpenGL ES 3.0 context
    std::string frameReport;    // JSON of every frame's timing and renderer cost, written at the end
};

}  // namespace eng
