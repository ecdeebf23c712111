// How quickly the game shows itself and gets into its menu, timed on the game binary as a
// player starts it: SDL's offscreen window drawn by the machine's GL, a fresh data folder,
// every system the game runs, two cores (Mesa's rasteriser as many threads):
//   - launch_first_frame_ms: from the process start (just before it is spawned) to the first
//     drawn frame of the splash ("Launch"), a first launch;
//   - play_to_car_menu_ms: from the click on the main page's PLAY (written into the game's live
//     input while the page is up) to the first drawn frame of "CarMenu";
//   - play_to_car_menu_interactive_ms: from that click to the first frame a click reaches a
//     button of "CarMenu" (the menu's pages have no authored wait before their buttons take
//     clicks, so this is the same load plus at most a frame or two).
// The moments come from the game's --driver-link timeline (the monotonic clock); the click
// lands at the game's next frame, as a player's does. Each figure is the median of the runs.
//
//   launch_bench [--runs N] [--cores N] [--keep DIR]

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

long long nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

/// One run of the game, watched through its driver link and UI map.
struct Game {
    fs::path dir;
    pid_t pid = -1;
    long long startNs = 0;

    Game(const fs::path& where, const std::vector<std::string>& extra, int cores) : dir(where) {
        fs::remove_all(dir);
        fs::create_directories(dir / "link");
        std::ofstream(dir / "live.input") << "live\n";
        std::vector<std::string> args{TRUCKRACE_BINARY, "--data-dir", (dir / "data").string(), "--driver-link",
                                      (dir / "link").string(), "--ui-map", (dir / "map.json").string(),
                                      "--input", (dir / "live.input").string(), "--width", "1280", "--height", "720",
                                      "--log-level", "warning"};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null",
                                           "LP_NUM_THREADS=" + std::to_string(std::max(1, cores))};
        startNs = nowNs();
        pid = benchwin::spawn(args, env, cores, (dir / "log.txt").string());
    }
    ~Game() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        benchwin::waitFor(pid);
    }

    bool alive() const { return pid > 0 && kill(pid, 0) == 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

    std::optional<long long> noted(const std::string& what, const std::string& scene) const {
        if (auto n = benchlink::noted(dir / "link", what, scene)) return n->ns;
        return std::nullopt;
    }

    /// Waits up to `seconds` for the line; logs what it waited for when it does not come.
    std::optional<long long> waitNoted(const std::string& what, const std::string& scene, double seconds) const {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end && alive()) {
            if (auto ns = noted(what, scene)) return ns;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (auto ns = noted(what, scene)) return ns;
        std::fprintf(stderr, "launch_bench: no \"%s %s\" within %.0f s (log: %s)\n", what.c_str(), scene.c_str(), seconds,
                     (dir / "log.txt").c_str());
        return std::nullopt;
    }

    double gameTime() const { return benchlink::readJson(dir / "link" / "state.json").value("time", 0.0); }

    std::optional<std::pair<double, double>> widget(const std::string& suffix) const {
        return benchlink::widget(dir / "map.json", suffix);
    }

    void click(double x, double y) const {
        std::ofstream(dir / "live.input", std::ios::app) << "t=0 click " << x << " " << y << "\n" << std::flush;
    }
};

double ms(long long ns) { return static_cast<double>(ns) / 1e6; }

std::optional<double> firstFrame(const fs::path& dir, int cores) {
    Game g(dir, {}, cores);
    auto drawn = g.waitNoted("drawn", "Launch", 30);
    if (!drawn) return std::nullopt;
    return ms(*drawn - g.startNs);
}

struct PlayTimes {
    double drawnMs = 0, interactiveMs = 0;
};

std::optional<PlayTimes> playToCarMenu(const fs::path& dir, int cores) {
    Game g(dir, {"--scene", "MainMenu"}, cores);
    if (!g.waitNoted("interactive", "MainMenu", 60)) return std::nullopt;
    // The play button pops in and starts pulsing 1.6 s after the page opens: wait for it as a
    // player does, then for the map to show it.
    const auto end = Clock::now() + std::chrono::seconds(60);
    std::optional<std::pair<double, double>> at;
    while (Clock::now() < end && g.alive() && !(g.gameTime() > 2.0 && (at = g.widget("MainPage/StartBtn"))))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!at) {
        std::fprintf(stderr, "launch_bench: the main page's PLAY never showed (log: %s)\n", (dir / "log.txt").c_str());
        return std::nullopt;
    }
    const long long clickNs = nowNs();
    g.click(at->first, at->second);
    auto drawn = g.waitNoted("drawn", "CarMenu", 60);
    auto interactive = g.waitNoted("interactive", "CarMenu", 60);
    if (!drawn || !interactive) return std::nullopt;
    return PlayTimes{ms(*drawn - clickNs), ms(*interactive - clickNs)};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5, cores = 2;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--runs") runs = std::max(1, std::atoi(v)), ++i;
        else if (a == "--cores") cores = std::atoi(v), ++i;
        else if (a == "--keep") keep = v, ++i;
        else {
            std::fprintf(stderr, "usage: launch_bench [--runs N] [--cores N] [--keep DIR]\n");
            return 2;
        }
    }
    const fs::path work = keep.empty() ? fs::temp_directory_path() / ("launch_bench." + std::to_string(getpid())) : fs::path(keep);
    std::vector<double> first, drawn, interactive;
    for (int r = 0; r < runs; ++r) {
        if (auto f = firstFrame(work / ("launch-" + std::to_string(r)), cores)) first.push_back(*f);
        if (auto p = playToCarMenu(work / ("play-" + std::to_string(r)), cores)) {
            drawn.push_back(p->drawnMs);
            interactive.push_back(p->interactiveMs);
        }
        std::fprintf(stderr, "  run %d: first frame %.1f ms, PLAY to CarMenu %.1f ms (interactive %.1f ms)\n", r + 1,
                     first.empty() ? 0.0 : first.back(), drawn.empty() ? 0.0 : drawn.back(),
                     interactive.empty() ? 0.0 : interactive.back());
    }
    if (keep.empty()) fs::remove_all(work);
    if (first.empty() || drawn.empty()) {
        std::fprintf(stderr, "launch_bench: no run got through\n");
        return 1;
    }
    std::printf("game: 1280x720, SDL offscreen window, %d cores, fresh data folder, median of %zu and %zu runs\n", cores,
                first.size(), drawn.size());
    std::printf("BENCH launch_first_frame_ms %.1f ms <= 300\n", benchgame::median(first));
    std::printf("BENCH play_to_car_menu_ms %.1f ms <= 150\n", benchgame::median(drawn));
    std::printf("BENCH play_to_car_menu_interactive_ms %.1f ms <= 150\n", benchgame::median(interactive));
    return first.size() == static_cast<size_t>(runs) && drawn.size() == static_cast<size_t>(runs) ? 0 : 1;
}
