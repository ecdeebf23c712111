// How long a level takes to load, timed on the game binary as a player meets it, from the
// moment the load begins (the game's own --driver-link timeline, "loading") to the first drawn
// frame of the track scene ("drawn"), on the monotonic clock:
//   - headless cold: `truckrace --headless --scene TrackNN`, a bare process whose first scene is
//     the track (nothing cached in the process);
//   - window cold: the same in SDL's offscreen window (1280x720, Mesa's rasteriser): the GL
//     driver compiles what the track draws in this load;
//   - from the menu: the game in that window started on "MainMenu" (its background race behind
//     it), PLAY clicked, then the Circuit mode, the truck and the level's RACE button, as a
//     player does; the first level load of the process.
// In the window runs the frames after the load are read from the game's frame report: the
// slowest of the next 120 frames beside their median says whether the race hitches as it starts
// (a frame twice as slow as the usual one is a hitch).
// Each figure is the median of the runs, the runs of each kind and level taken in turn.
//
//   level_load_bench [--runs N] [--levels 30,11] [--cores N] [--only headless|window|menu] [--keep DIR]
//                    [--game BINARY]   (another build of the game, whose driver link notes "loading")

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/driver_link_reader.h"
#include "bench/support/game_process.h"
#include "bench/support/game_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string gameBinary = TRUCKRACE_BINARY;  // --game: another build to time beside this one

using benchlink::Note;

/// One run of the game, watched through its driver link and UI map.
class Game {
public:
    Game(const fs::path& where, std::vector<std::string> extra, bool window, int cores) : dir_(where) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "link");
        std::ofstream(dir_ / "live.input") << "live\n";
        std::vector<std::string> args{gameBinary, "--data-dir", (dir_ / "data").string(), "--driver-link",
                                      (dir_ / "link").string(), "--log-level", "warning"};
        if (window) {
            for (const char* a : {"--width", "1280", "--height", "720"}) args.emplace_back(a);
            for (const std::string& a : {std::string("--ui-map"), (dir_ / "map.json").string(), std::string("--input"),
                                         (dir_ / "live.input").string(), std::string("--frame-report"),
                                         (dir_ / "frames.json").string()})
                args.push_back(a);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        const std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null",
                                           "LP_NUM_THREADS=" + std::to_string(std::max(1, cores))};
        pid_ = benchwin::spawn(args, env, cores, (dir_ / "log.txt").string());
    }
    ~Game() { stop(); }

    /// Ends the run as closing the window does (SDL takes SIGTERM as a quit), so the game
    /// writes its frame report.
    void stop() {
        if (pid_ <= 0) return;
        if (alive()) kill(pid_, SIGTERM);
        benchwin::waitFor(pid_);
        pid_ = -1;
    }
    bool alive() const { return pid_ > 0 && kill(pid_, 0) == 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    const fs::path& dir() const { return dir_; }

    std::optional<Note> noted(const std::string& what, const std::string& scene) const {
        return benchlink::noted(dir_ / "link", what, scene);
    }

    std::optional<Note> waitNoted(const std::string& what, const std::string& scene, double seconds) const {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (auto n = noted(what, scene)) return n;
            if (!alive()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (auto n = noted(what, scene)) return n;
        std::fprintf(stderr, "level_load_bench: no \"%s %s\" within %.0f s (log: %s)\n", what.c_str(), scene.c_str(), seconds,
                     (dir_ / "log.txt").c_str());
        return std::nullopt;
    }

    long frame() const { return benchlink::readJson(dir_ / "link" / "state.json").value("frame", 0L); }

    std::optional<std::pair<double, double>> widget(const std::string& suffix) const {
        return benchlink::widget(dir_ / "map.json", suffix);
    }

    /// Clicks the widget once it shows and has stood still for a few frames (pages slide in).
    bool click(const std::string& suffix, double seconds, bool quiet = false) const {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        std::optional<std::pair<double, double>> last;
        long since = -1;
        while (Clock::now() < end && alive()) {
            const auto at = widget(suffix);
            const long f = frame();
            if (at && last && *at == *last) {
                if (since < 0) since = f;
                if (f - since >= 10) {
                    std::ofstream(dir_ / "live.input", std::ios::app) << "t=0 click " << at->first << " " << at->second << "\n"
                                                                     << std::flush;
                    return true;
                }
            } else {
                since = -1;
            }
            last = at;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!quiet) std::fprintf(stderr, "level_load_bench: no \"%s\" to click (log: %s)\n", suffix.c_str(), (dir_ / "log.txt").c_str());
        return false;
    }

    /// The wall times (ms) of the frames after `frame`, from the frame report.
    std::vector<double> framesAfter(long frame, size_t count) const {
        const nlohmann::json j = benchlink::readJson(dir_ / "frames.json");
        std::vector<double> out;
        if (!j.contains("frames")) return out;
        const auto& frames = j["frames"];
        // Entry i is frame i + 1.
        for (size_t i = static_cast<size_t>(std::max(0L, frame)); i < frames.size() && out.size() < count; ++i)
            out.push_back(frames[i][1].get<double>());
        return out;
    }

private:
    fs::path dir_;
    pid_t pid_ = -1;
};

std::string sceneOf(int level) {
    char s[16];
    std::snprintf(s, sizeof s, "Track%02d", level);
    return s;
}

struct Load {
    double ms = 0;
    double worstNextMs = -1, medianNextMs = -1;  // the 120 frames after it (window runs)
};

double ms(long long ns) { return static_cast<double>(ns) / 1e6; }

std::optional<Load> timed(Game& g, const std::string& scene, bool frames) {
    auto start = g.waitNoted("loading", scene, 120);
    auto drawn = start ? g.waitNoted("drawn", scene, 60) : std::nullopt;
    if (!drawn) return std::nullopt;
    Load l{ms(drawn->ns - start->ns)};
    if (!frames) return l;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && g.alive() && g.frame() < drawn->frame + 125)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g.stop();
    std::vector<double> next = g.framesAfter(drawn->frame, 120);
    if (!next.empty()) {
        l.worstNextMs = *std::max_element(next.begin(), next.end());
        l.medianNextMs = benchgame::median(next);
    }
    return l;
}

std::optional<Load> cold(const fs::path& dir, int level, bool window, int cores) {
    std::vector<std::string> extra{"--scene", sceneOf(level)};
    if (!window)
        for (const char* a : {"--headless", "--frames", "3"}) extra.emplace_back(a);
    Game g(dir, extra, window, cores);
    return timed(g, sceneOf(level), window);
}

std::optional<Load> fromMenu(const fs::path& dir, int level, int cores) {
    // The level page opens on the last level unlocked: unlock up to this one.
    Game g(dir, {"--scene", "MainMenu", "--pref", "LevelsUnlcoked_Circuit=" + std::to_string(level)}, true, cores);
    if (!g.waitNoted("interactive", "MainMenu", 60)) return std::nullopt;
    if (!g.click("MainPage/StartBtn", 60) || !g.waitNoted("interactive", "CarMenu", 60)) return std::nullopt;
    g.click("UnlockPopup/PopUp/CloseBtn", 3, true);  // a mode the unlocked levels open
    char tile[48];
    std::snprintf(tile, sizeof tile, "Level%02d/RaceBtn", level);
    if (!g.click("GameModePanel/ModeCircuit", 30) || !g.click("VehicleSelectPanel/SelectBtn", 30) || !g.click(tile, 30))
        return std::nullopt;
    return timed(g, sceneOf(level), true);
}

struct Series {
    std::vector<double> load, worst, median;
    void add(const Load& l) {
        load.push_back(l.ms);
        if (l.worstNextMs >= 0) worst.push_back(l.worstNextMs), median.push_back(l.medianNextMs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 3, cores = 2;
    std::vector<int> levels{30, 11};
    std::string keep, only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--runs") runs = std::max(1, std::atoi(v)), ++i;
        else if (a == "--cores") cores = std::atoi(v), ++i;
        else if (a == "--keep") keep = v, ++i;
        else if (a == "--only") only = v, ++i;
        else if (a == "--game") gameBinary = v, ++i;
        else if (a == "--levels") {
            levels.clear();
            for (std::stringstream ss(v); ss.good();) {
                std::string n;
                std::getline(ss, n, ',');
                if (const int k = std::atoi(n.c_str()); k >= 1 && k <= 30) levels.push_back(k);
            }
            ++i;
        } else {
            std::fprintf(stderr, "usage: level_load_bench [--runs N] [--levels 30,11] [--cores N] [--only headless|window|menu] [--keep DIR] [--game BINARY]\n");
            return 2;
        }
    }
    if (levels.empty()) {
        std::fprintf(stderr, "level_load_bench: no levels (1 to 30)\n");
        return 2;
    }
    const fs::path work = keep.empty() ? fs::temp_directory_path() / ("level_load_bench." + std::to_string(getpid())) : fs::path(keep);
    const std::vector<std::string> kinds{"headless", "window", "menu"};
    std::map<std::pair<std::string, int>, Series> got;
    int failed = 0;
    for (int r = 0; r < runs; ++r)
        for (int level : levels)
            for (const std::string& kind : kinds) {
                if (!only.empty() && only != kind) continue;
                const fs::path dir = work / (kind + "-" + std::to_string(level) + "-" + std::to_string(r));
                const std::optional<Load> l = kind == "menu" ? fromMenu(dir, level, cores) : cold(dir, level, kind == "window", cores);
                if (!l) {
                    ++failed;
                    continue;
                }
                got[{kind, level}].add(*l);
                std::fprintf(stderr, "  run %d %s %-8s %6.1f ms", r + 1, sceneOf(level).c_str(), kind.c_str(), l->ms);
                if (l->worstNextMs >= 0) std::fprintf(stderr, "  next 120 frames: slowest %.1f ms, median %.1f ms", l->worstNextMs, l->medianNextMs);
                std::fprintf(stderr, "\n");
                if (keep.empty()) fs::remove_all(dir);
            }
    if (keep.empty()) fs::remove_all(work);
    std::printf("game: level load from its start to the track's first drawn frame; window 1280x720 SDL offscreen, %d cores, "
                "fresh data folder; medians of %d runs\n", cores, runs);
    for (const auto& [key, s] : got) {
        const std::string name = "level_load_" + key.first + "_" + sceneOf(key.second);
        std::printf("BENCH %s_ms %.1f ms <= 40\n", name.c_str(), benchgame::median(s.load));
        if (s.worst.empty()) continue;
        // A hitch: a frame of the race's first two seconds twice as slow as their usual one.
        const double worst = benchgame::median(s.worst), usual = benchgame::median(s.median);
        std::printf("BENCH %s_next_frames_slowest_ms %.1f ms <= 100\n", name.c_str(), worst);
        std::printf("BENCH %s_next_frames_slowest_to_median %.2f ratio <= 2\n", name.c_str(), usual > 0 ? worst / usual : 0.0);
    }
    return failed ? 1 : 0;
}
