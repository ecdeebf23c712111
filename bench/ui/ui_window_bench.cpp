// The UI's cost a frame in the game itself, in a real window: truckrace under Xvfb at 1280x720
// (2 cores, Mesa's rasteriser), started on each page a player spends time on, with the pointer
// moving over it as a player's does: the main page ("MainMenu"), the garage ("CarMenu") and a
// race on Track01 (its HUD, driven by the recorded drive; 10 s longer, as the race itself starts
// some 8 s in, after the nitro offer and the grid sweep). The figure is the UI's share of a
// frame from the game's frame profile (--frame-profile): the UI system's layout, input routing
// and recording into the canvas (on the main thread's CPU clock), the UI components and the
// race HUD's own code. Target: 0.3 ms a frame on each page.
//
//   ui_window_bench [--seconds S] [--cores N] [--offscreen] [--keep DIR]
//
// --offscreen uses SDL's offscreen driver instead of Xvfb; --keep keeps the profiles, logs and
// a screenshot of each page in DIR.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/game_window.h"

namespace {

namespace fs = std::filesystem;

struct Page {
    const char* name;   // in the figure's name
    const char* scene;
    bool race;          // drive the recorded race instead of moving the pointer
};

const Page kPages[] = {{"main_menu", "MainMenu", false}, {"car_menu", "CarMenu", false}, {"race_hud", "Track01", true}};

// The pointer crossing the page back and forth every frame or two, without clicking: every
// frame has input, so none skips its layout.
void writeHover(const fs::path& file, double seconds) {
    std::ofstream out(file);
    int i = 0;
    for (double t = 0.5; t < seconds; t += 0.02, ++i) {
        int x = 100 + (i * 37) % 1080, y = 100 + (i * 23) % 520;
        out << "t=" << t << " mouse move " << x << " " << y << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    int cores = 2;
    bool offscreen = false;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--seconds") seconds = std::max(2.0, std::atof(v)), ++i;
        else if (a == "--cores") cores = std::atoi(v), ++i;
        else if (a == "--offscreen") offscreen = true;
        else if (a == "--keep") keep = v, ++i;
        else {
            std::fprintf(stderr, "usage: ui_window_bench [--seconds S] [--cores N] [--offscreen] [--keep DIR]\n");
            return 2;
        }
    }
    fs::path work = keep.empty() ? fs::temp_directory_path() / ("ui_window_bench." + std::to_string(getpid())) : fs::path(keep);
    fs::create_directories(work);
    benchwin::Xvfb x;
    std::vector<std::string> env{"LP_NUM_THREADS=" + std::to_string(std::max(1, cores))};
    if (!offscreen && !x.start()) {
        std::fprintf(stderr, "ui_window_bench: Xvfb would not start; using the offscreen driver\n");
        offscreen = true;
    }
    if (offscreen) env.push_back("SDL_VIDEODRIVER=offscreen");
    else env.push_back("DISPLAY=:" + std::to_string(x.display)), env.push_back("SDL_VIDEODRIVER=x11");
    const fs::path hover = work / "hover.input";
    writeHover(hover, seconds);

    int failures = 0;
    std::vector<std::pair<const Page*, double>> results;
    for (const Page& p : kPages) {
        fs::path data = work / (std::string("data-") + p.name), profile = work / (std::string("profile-") + p.name + ".json");
        fs::path log = work / (std::string("log-") + p.name + ".txt");
        fs::remove_all(data);
        fs::create_directories(data);
        std::string input = p.race ? std::string(TRUCKRACE_CONTENT_DIR) + "/input/track01_circuit_drive.input" : hover.string();
        std::vector<std::string> args{TRUCKRACE_GAME_BINARY, "--scene", p.scene, "--data-dir", data.string(), "--input", input,
                                      "--seconds", std::to_string(p.race ? seconds + 10 : seconds), "--frame-profile", profile.string(),
                                      "--quality", "Low", "--width", "1280", "--height", "720", "--log-level", "warning"};
        if (p.race) args.insert(args.end(), {"--pref", "Opponents=5", "--pref", "RaceType=Circuit"});
        if (!keep.empty()) args.insert(args.end(), {"--screenshot", (work / (std::string(p.name) + ".png")).string(), "--at-frame", "300"});
        pid_t pid = benchwin::spawn(args, env, cores, log.string());
        int rc = pid > 0 ? benchwin::waitFor(pid) : -1;
        double ms = benchwin::uiMsPerFrame(profile.string());
        if (rc != 0 || ms < 0) {
            std::fprintf(stderr, "ui_window_bench: %s: the game exited with %d and %s (log: %s)\n", p.scene, rc,
                         ms < 0 ? "no usable frame profile" : "a profile", log.c_str());
            ++failures;
        }
        results.push_back({&p, ms});
    }
    x.stop();
    if (keep.empty()) fs::remove_all(work);

    std::printf("UI a frame in the game, 1280x720, %s, %d cores, pointer moving over the menus:\n",
                offscreen ? "SDL offscreen" : "Xvfb window", cores);
    for (const auto& [p, ms] : results) std::printf("  %-10s %-9s %6.3f ms\n", p->name, p->scene, ms);
    const std::string where = offscreen ? "_offscreen" : "";
    for (const auto& [p, ms] : results)
        std::printf("BENCH ui_window_ms_%s%s %.3f ms <= 0.3\n", p->name, where.c_str(), ms >= 0 ? ms : std::nan(""));
    return failures ? 1 : 0;
}
