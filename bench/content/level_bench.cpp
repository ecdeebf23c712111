// The game's content as a player meets it, every level of the level catalogue:
//   - load: each level's track scene loaded with its own opponents and the race set up, to the
//     end of the first frame (median of 3), with every component the game registers; and the
//     very first load, with nothing cached yet;
//   - races: each level raced in full (its own laps, opponents and difficulty) in the race
//     type of each game mode (Circuit, Time Trial's Checkpoints, Elimination's lap knock-out
//     with 2, 3 or 4 opponents by level); counts of races that did not end, racers that
//     neither finished nor were knocked out, racers over one respawn per five laps, NaNs;
//   - size: all the content together (the folder the game ships).
// Usage: level_bench [load|races|size]   (no argument: all three)
//        level_bench one LEVELS TYPE       (levels "15,16" raced in turn, TYPE or "all" race types,
//                                           with where the racers still on the road are every minute;
//                                           with one TYPE, every respawn and spin and what led to it)
//        level_bench cold LEVEL            (that level's first load in this process, nothing cached,
//                                           then its warm load; for profiling one load)
//        level_bench played LEVEL          (the same after the main page and the garage, as a player
//                                           comes to it)

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/store.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "race/race_report.h"
#include "bench/support/race_world.h"
#include "support/race_game_setup.h"
#include "tests/content/levels.h"

namespace {

using benchgame::freshWorld;

constexpr float kDt = 1.0f / 60.0f;

int opponentsOf(const test::Level& l, RaceType type) {
    return type == RaceType::LapKnockout ? test::eliminationOpponents(l.number) : l.aiCount;
}

/// `first` says what the first load found already loaded.
void loads(const std::vector<test::Level>& levels,
           const char* first = "the first load of all (templates, meshes and sounds read from disk)") {
    double worst = 0, sum = 0, cold = -1;
    std::string worstScene;
    for (const test::Level& l : levels) {
        std::vector<double> ms;
        for (int k = 0; k < 3; ++k) {
            RaceReport report;
            RaceReportOptions o;
            o.opponents = l.aiCount + 1;
            o.difficulty = l.difficulty;
            freshWorld(1);
            report.configure(o);
            const auto t0 = std::chrono::steady_clock::now();
            if (!eng::SceneRuntime::loadNow(l.scene)) {
                std::printf("%s: does not load\n", l.scene.c_str());
                break;
            }
            eng::World::get().frame(kDt);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        if (ms.empty()) continue;
        if (cold < 0) cold = ms.front();
        std::sort(ms.begin(), ms.end());
        const double m = ms[ms.size() / 2];
        std::printf("level %2d %s: loads with %d trucks in %.1f ms\n", l.number, l.scene.c_str(), l.aiCount + 1, m);
        sum += m;
        if (m > worst) worst = m, worstScene = l.scene;
    }
    std::printf("dearest load: %s; %s: %.1f ms\n", worstScene.c_str(), first, cold);
    std::printf("BENCH level_scene_load_cold_ms %.2f ms <= 40\n", cold);
    std::printf("BENCH level_scene_load_max_ms %.2f ms <= 40\n", worst);
    std::printf("BENCH level_scene_load_mean_ms %.2f ms <= 40\n", levels.empty() ? 0.0 : sum / static_cast<double>(levels.size()));
}

void races(const std::vector<test::Level>& levels, const std::string& onlyType) {
    int count = 0, notEnded = 0, unfinished = 0, respawnHeavy = 0, nans = 0;
    double simulated = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const test::Level& l : levels)
        for (RaceType type : {RaceType::Circuit, RaceType::Checkpoints, RaceType::LapKnockout}) {
            if (!onlyType.empty() && onlyType != toString(type)) continue;
            RaceReport report;
            RaceReportOptions o;
            o.raceType = type;
            o.difficulty = l.difficulty;
            o.opponents = opponentsOf(l, type) + 1;  // the player's place is driven by the AI too
            o.laps = l.laps;
            o.timeLimit = 1800;
            freshWorld(static_cast<uint64_t>(l.number));
            report.configure(o);
            if (!eng::SceneRuntime::loadNow(l.scene)) {
                ++notEnded;
                continue;
            }
            std::map<const Statistics*, benchgame::RacerTrace> respawnsSeen;  // traced in "one" runs
            for (long frame = 1; !report.done(); ++frame) {
                eng::World::get().frame(kDt);
                report.watch();
                if (!onlyType.empty()) benchgame::describeRespawnsAndSpins(respawnsSeen);
                if (!onlyType.empty() && frame % 3600 == 0) {
                    std::printf("t=%.0f\n", eng::Time::gameTime());
                    benchgame::describeUnfinished();
                }
            }
            ++count;
            simulated += report.seconds();
            const int laps = RaceManager::instance ? RaceManager::instance->totalLaps : l.laps;
            bool bad = report.timedOut() || !report.nanSeen().empty();
            notEnded += report.timedOut();
            nans += !report.nanSeen().empty();
            for (const RacerResult& r : report.results()) {
                if (!r.knockedOut && !r.finished) ++unfinished, bad = true;
                if (r.respawns > std::max(1, laps / 5)) ++respawnHeavy, bad = true;
            }
            std::printf("level %2d %s %-12s %-7s %d trucks %d laps: %6.1f s simulated%s\n", l.number, l.scene.c_str(),
                        std::string(toString(type)).c_str(), std::string(toString(l.difficulty)).c_str(), o.opponents, laps,
                        report.seconds(), bad ? "  <-- " : "");
            if (bad) {
                std::printf("%s\n", report.json().c_str());
                benchgame::describeUnfinished();
            }
        }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%d races, %.0f s simulated in %.0f s\n", count, simulated, wall);
    std::printf("BENCH level_races_not_ended %d count <= 0\n", notEnded);
    std::printf("BENCH level_racers_unfinished %d count <= 0\n", unfinished);
    std::printf("BENCH level_racers_over_respawn_budget %d count <= 0\n", respawnHeavy);
    std::printf("BENCH level_nan_races %d count <= 0\n", nans);
}

void size() {
    namespace fs = std::filesystem;
    uintmax_t bytes = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(TRUCKRACE_CONTENT_DIR, ec))
        if (e.is_regular_file(ec)) bytes += e.file_size(ec);
    std::printf("BENCH content_size_mb %.1f MB <= 60\n", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    eng::log::setLevel(eng::log::Level::Error);
    eng::SceneRuntime::install();
    test::registerGameComponents();
    if (!eng::SceneRuntime::loadBuildList()) {
        std::printf("no build list\n");
        return 1;
    }
    const std::vector<test::Level> levels = test::catalogueLevels();
    if (levels.empty()) {
        std::printf("no levels in the level catalogue\n");
        return 1;
    }
    if (only.empty() || only == "size") size();
    if (only.empty() || only == "load") loads(levels);
    if (only.empty() || only == "races") races(levels, "");
    if ((only == "cold" || only == "played") && argc >= 3) {
        const long n = std::strtol(argv[2], nullptr, 10);
        if (n < 1 || n > static_cast<long>(levels.size())) {
            std::printf("no level %s\n", argv[2]);
            return 2;
        }
        // "played": the way a player comes to a level, through the main page (with its own race
        // behind it) and the garage, so what those loaded is already there.
        if (only == "played")
            for (const char* scene : {"MainMenu", "CarMenu"}) {
                freshWorld(1);
                if (!eng::SceneRuntime::loadNow(scene)) std::printf("%s: does not load\n", scene);
                for (int f = 0; f < 3; ++f) eng::World::get().frame(kDt);
            }
        loads({levels[static_cast<size_t>(n - 1)]}, only == "played" ? "its first load after the main page and the garage"
                                                                      : "its first load, nothing cached");
    }
    if (only == "one" && argc >= 4) {
        // LEVEL may list levels ("15,16"), raced in turn in one world as the game would.
        std::vector<test::Level> some;
        for (const char* p = argv[2]; *p;) {
            char* end = nullptr;
            const long n = std::strtol(p, &end, 10);
            if (end == p || n < 1 || n > static_cast<long>(levels.size())) {
                std::printf("no level %s\n", p);
                return 2;
            }
            some.push_back(levels[static_cast<size_t>(n - 1)]);
            p = *end == ',' ? end + 1 : end;
        }
        races(some, std::string(argv[3]) == "all" ? "" : argv[3]);
    }
    eng::World::get().clearAll();
    return 0;
}
