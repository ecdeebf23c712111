// What the menu scene "CarMenu" costs, timed on the game binary itself (every system the app
// adds, headless, an empty store):
//   - its load: a one-frame run of "CarMenu" minus a one-frame run of the small "EngineTest"
//     scene, so start-up and shutdown cancel;
//   - a menu frame, headless (nothing drawn): a run that goes to the truck page (keys, as a
//     player would) and stays there for 600 frames, minus the same run of 60 frames, per frame;
//   - a menu frame drawn in a window (SDL's offscreen driver when there is no display), from the
//     game's frame profile of the same run: every area but "render", which here is the software
//     GL rasteriser working on the CPU (a phone's GPU does that part).
// Usage: car_menu_bench [REPEATS]   (each figure is from the medians of REPEATS runs; default 5)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/support/game_process.h"

namespace {

namespace fs = std::filesystem;
using benchgame::median;

std::vector<std::string> menuArgs(const std::string& scene, int frames) {
    return {"--headless", "--scene", scene, "--frames", std::to_string(frames), "--fixed-dt", "0.0166667",
            "--data-dir", ":memory:", "--log-level", "error", "--seed", "1"};
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path dir = fs::temp_directory_path() / ("car_menu_bench." + std::to_string(getpid()));
    fs::create_directories(dir);
    // The truck page: the first key shows the focus on the Circuit card, Return chooses it.
    const fs::path script = dir / "to_trucks.input";
    std::ofstream(script) << "t=0.5 key tap DownArrow\nt=0.6 key tap Return\n";

    std::vector<double> base, load, shortRun, longRun;
    for (int i = 0; i < repeats; ++i) {
        const benchgame::Run b = benchgame::runGame(TRUCKRACE_BINARY, menuArgs("EngineTest", 1), dir / "out");
        const benchgame::Run m = benchgame::runGame(TRUCKRACE_BINARY, menuArgs("CarMenu", 1), dir / "out");
        std::vector<std::string> s = menuArgs("CarMenu", 60), l = menuArgs("CarMenu", 660);
        for (auto* a : {&s, &l}) a->insert(a->end(), {"--input", script.string()});
        const benchgame::Run sr = benchgame::runGame(TRUCKRACE_BINARY, s, dir / "out");
        const benchgame::Run lr = benchgame::runGame(TRUCKRACE_BINARY, l, dir / "out");
        if (!b.ok || !m.ok || !sr.ok || !lr.ok) {
            std::printf("a run of %s failed\n", TRUCKRACE_BINARY);
            fs::remove_all(dir);
            return 1;
        }
        base.push_back(b.cpu);
        load.push_back(m.cpu);
        shortRun.push_back(sr.cpu);
        longRun.push_back(lr.cpu);
    }
    // Drawn: the frame profile of one windowed run.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<std::string> drawn = menuArgs("CarMenu", 660);
    drawn.erase(drawn.begin());  // not headless
    const fs::path profile = dir / "profile.json";
    drawn.insert(drawn.end(), {"--input", script.string(), "--frame-profile", profile.string()});
    const benchgame::Run d = benchgame::runGame(TRUCKRACE_BINARY, drawn, dir / "out");
    std::ifstream pf(profile);
    const auto p = nlohmann::json::parse(pf, nullptr, false);
    if (!d.ok || p.is_discarded() || p.value("frames", 0) <= 0) {
        std::printf("the drawn run of %s gave no frame profile\n", TRUCKRACE_BINARY);
        fs::remove_all(dir);
        return 1;
    }
    const double drawnMs = (p["seconds"].get<double>() - p["areas"].value("render", 0.0)) * 1000 / p["frames"].get<double>();

    const double loadMs = (median(load) - median(base)) * 1000;
    const double frameMs = (median(longRun) - median(shortRun)) * 1000 / 600;
    std::printf("CarMenu: one-frame run %.1f ms of CPU, EngineTest %.1f ms; truck page 600 frames %.1f ms\n",
                median(load) * 1000, median(base) * 1000, (median(longRun) - median(shortRun)) * 1000);
    std::printf("BENCH car_menu_load_ms %.2f ms <= 100\n", loadMs);
    std::printf("drawn: %d frames, UI %.1f ms, GL (software here) %.1f ms\n", p["frames"].get<int>(),
                p["areas"].value("ui", 0.0) * 1000, p["areas"].value("render", 0.0) * 1000);
    std::printf("BENCH car_menu_frame_headless_ms %.4f ms <= 2\n", frameMs);
    std::printf("BENCH car_menu_frame_drawn_except_gl_ms %.4f ms <= 2\n", drawnMs);
    fs::remove_all(dir);
    return 0;
}
