// The game itself in a real window: truckrace on Track01 with five AI trucks around the
// player, under Xvfb (a real X window drawn by the GL the machine has), at 1280x720, once per
// quality level, with the same renderer and rasteriser threads for every level. The game
// writes a frame report (--frame-report); the figures are taken from the race's first
// seconds, while the grid camera sweeps over the trucks and the chase camera follows the
// player among them. The UI's time a frame (layout, drawing into the canvas and the race HUD's
// code) comes from the game's frame profile of the same run (--frame-profile), which covers the
// whole run: the offer page, the countdown and the race.
//
//   game_render_bench [--seconds S] [--cores N] [--levels Low,Medium,High] [--offscreen]
//                     [--keep DIR]
//
// --cores (default 2) pins the game to the first N CPUs and gives Mesa's software rasteriser
// as many threads (LP_NUM_THREADS), the two-core target. --offscreen uses SDL's offscreen
// driver instead of Xvfb (the figures then say so in their names). --keep writes the frame
// reports and a screenshot per level into DIR.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/game_window.h"

namespace {

using benchwin::spawn;
using benchwin::uiMsPerFrame;
using benchwin::waitFor;
using benchwin::Xvfb;
namespace fs = std::filesystem;

struct Options {
    double seconds = 16;
    int cores = 2;
    std::vector<std::string> levels{"Low", "Medium", "High"};
    bool offscreen = false;
    std::string keep;
};

struct Figures {
    bool ok = false;
    std::string renderer;
    int frames = 0;
    double fps = 0, threadCpuMs = 0, processCpuMs = 0, submitMs = 0, drawCalls = 0, stateChanges = 0;
    double uiMs = -1;  // the UI's time a frame: layout, drawing into the canvas, and the HUD's own code
};

Figures readReport(const std::string& path, double from, double to) {
    Figures f;
    std::ifstream in(path);
    if (!in) return f;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("frames")) return f;
    f.renderer = j.value("renderer", "");
    double wall = 0;
    for (const auto& row : j["frames"]) {
        double t = row[0].get<double>();
        if (t < from || t > to) continue;
        ++f.frames;
        wall += row[1].get<double>();
        f.threadCpuMs += row[2].get<double>();
        f.processCpuMs += row[3].get<double>();
        f.submitMs += row[4].get<double>();
        f.drawCalls += row[5].get<double>();
        f.stateChanges += row[6].get<double>();
    }
    if (f.frames == 0 || wall <= 0) return f;
    f.fps = f.frames / (wall / 1000.0);
    for (double* v : {&f.threadCpuMs, &f.processCpuMs, &f.submitMs, &f.drawCalls, &f.stateChanges}) *v /= f.frames;
    f.ok = true;
    return f;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--seconds") o.seconds = std::atof(v), ++i;
        else if (a == "--cores") o.cores = std::atoi(v), ++i;
        else if (a == "--offscreen") o.offscreen = true;
        else if (a == "--keep") o.keep = v, ++i;
        else if (a == "--levels") {
            o.levels.clear();
            std::stringstream ss(v);
            for (std::string l; std::getline(ss, l, ',');) o.levels.push_back(l);
            ++i;
        } else {
            std::fprintf(stderr, "usage: game_render_bench [--seconds S] [--cores N] [--levels L,M] [--offscreen] [--keep DIR]\n");
            return 2;
        }
    }
    fs::path work = o.keep.empty() ? fs::temp_directory_path() / ("game_render_bench." + std::to_string(getpid()))
                                   : fs::path(o.keep);
    fs::create_directories(work);

    Xvfb x;
    std::vector<std::string> env{"LP_NUM_THREADS=" + std::to_string(std::max(1, o.cores))};
    if (!o.offscreen && !x.start()) {
        std::fprintf(stderr, "game_render_bench: Xvfb would not start; using the offscreen driver\n");
        o.offscreen = true;
    }
    if (o.offscreen) env.push_back("SDL_VIDEODRIVER=offscreen");
    else env.push_back("DISPLAY=:" + std::to_string(x.display)), env.push_back("SDL_VIDEODRIVER=x11");
    const std::string where = o.offscreen ? "_offscreen" : "";

    // The race starts about 8 s after the nitro offer is dismissed; the first second is loading.
    const double from = 1.0, to = 1.0 + o.seconds;
    int failures = 0;
    std::vector<std::pair<std::string, Figures>> results;
    for (const std::string& level : o.levels) {
        fs::path data = work / ("data-" + level), report = work / ("frames-" + level + ".json");
        fs::path profile = work / ("profile-" + level + ".json");
        fs::remove_all(data);
        fs::create_directories(data);
        std::vector<std::string> args{TRUCKRACE_GAME_BINARY, "--scene", "Track01", "--data-dir", data.string(),
                                      "--quality", level, "--pref", "Opponents=5", "--pref", "Laps=3",
                                      "--pref", "RaceType=Circuit",
                                      "--input", std::string(TRUCKRACE_CONTENT_DIR) + "/input/track01_circuit_drive.input",
                                      "--seconds", std::to_string(to + 0.5), "--frame-report", report.string(),
                                      "--frame-profile", profile.string(),
                                      "--width", "1280", "--height", "720", "--log-level", "warning"};
        if (!o.keep.empty()) {
            args.insert(args.end(), {"--screenshot", (work / ("shot-" + level + ".png")).string(), "--at-frame", "900"});
        }
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = spawn(args, env, o.cores, (work / ("log-" + level + ".txt")).string());
        int rc = pid > 0 ? waitFor(pid) : -1;
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Figures f = readReport(report.string(), from, to);
        f.uiMs = uiMsPerFrame(profile.string());
        if (rc != 0 || !f.ok) {
            std::fprintf(stderr, "game_render_bench: %s: the game exited with %d and %s (log: %s)\n", level.c_str(), rc,
                         f.ok ? "a report" : "no usable report", (work / ("log-" + level + ".txt")).c_str());
            ++failures;
            continue;
        }
        std::fprintf(stderr, "  %s: %d frames in %.1f s of wall time\n", level.c_str(), f.frames, took);
        results.push_back({level, f});
    }
    x.stop();
    if (o.keep.empty()) fs::remove_all(work);

    if (!results.empty())
        std::printf("game: Track01, 6 trucks, 1280x720, %s, %d cores (LP_NUM_THREADS=%d), %s\n",
                    o.offscreen ? "SDL offscreen" : "Xvfb window", o.cores, std::max(1, o.cores),
                    results.front().second.renderer.c_str());
    for (const auto& [level, f] : results) {
        std::printf("  %-7s %6.1f fps, %5.2f ms main-thread CPU, %5.2f ms process CPU, %5.2f ms render submission, "
                    "%4.0f draw calls, %4.0f state changes, %5.3f ms UI per frame\n",
                    level.c_str(), f.fps, f.threadCpuMs, f.processCpuMs, f.submitMs, f.drawCalls, f.stateChanges, f.uiMs);
    }
    for (const auto& [level, f] : results) {
        std::string l = lower(level) + where;
        std::printf("BENCH game_fps_%s %.1f fps >= %d\n", l.c_str(), f.fps, level == "High" ? 30 : 60);
        std::printf("BENCH game_cpu_ms_%s %.2f ms <= 8\n", l.c_str(), f.threadCpuMs);
        std::printf("BENCH game_render_submit_ms_%s %.2f ms <= 4\n", l.c_str(), f.submitMs);
        std::printf("BENCH game_draw_calls_%s %.0f calls <= 300\n", l.c_str(), f.drawCalls);
        std::printf("BENCH game_state_changes_%s %.0f changes <= 600\n", l.c_str(), f.stateChanges);
        // no usable frame profile: not finite, which the table shows as not met
        std::printf("BENCH game_ui_ms_%s %.3f ms <= 0.3\n", l.c_str(), f.uiMs >= 0 ? f.uiMs : std::nan(""));
    }
    return failures ? 1 : 0;
}
