// Race benchmarks on the game's tracks with AI trucks on physics (what a race costs is timed
// on the game binary itself, by bench/race/cost):
//   - load time of each track scene with its race set up (load and first frame: spawning);
//   - the race matrix with full laps: every track, every race type that has an end, each
//     difficulty, 4 to 6 AI racers; counts of races that did not end, racers that neither
//     finished nor were knocked out, racers with more than one respawn per five laps, NaNs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/store.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "race/progress_tracker.h"
#include "race/race_report.h"
#include "race/racer_body.h"
#include "race/statistics.h"
#include "vehicles/car_controller.h"
#include "vehicles/opponent_control.h"
#include "support/race_game_setup.h"
#include "bench/support/race_world.h"

namespace {

using benchgame::describeUnfinished;
using benchgame::freshWorld;

constexpr float kDt = 1.0f / 60.0f;

struct Run {
    RaceReport report;
    double loadMs = 0;   // ms for the scene load and its first frame
    bool loaded = false;
};

void runRace(Run& run, const std::string& track, const RaceReportOptions& o, uint64_t seed, bool trace = false) {
    freshWorld(seed);
    run.report.configure(o);
    const auto t0 = std::chrono::steady_clock::now();
    run.loaded = eng::SceneRuntime::loadNow(track);
    if (!run.loaded) return;
    eng::World::get().frame(kDt);
    run.loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    long frame = 0;
    while (!run.report.done()) {
        eng::World::get().frame(kDt);
        run.report.watch();
        if (trace && ++frame % 120 == 0) {
            std::printf("t=%.0f\n", eng::Time::gameTime());
            describeUnfinished();
        }
    }
}


}  // namespace

int main(int argc, char** argv) {
    // "load" or "matrix" runs one part only.
    const std::string only = argc > 1 ? argv[1] : "";
    // A second argument shifts the matrix's random seeds (other starting conditions).
    const uint64_t seedOffset = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    eng::log::setLevel(eng::log::Level::Error);
    eng::SceneRuntime::install();
    test::registerGameComponents();
    const std::vector<std::string> tracks = test::trackScenes();
    if (tracks.empty()) {
        std::printf("no track scenes in the build list\n");
        return 1;
    }

    // "one <track> <type> <difficulty> <racers> <seed>": one race, with a line every 10 s per
    // racer still on the road (for looking into a race that does not end).
    if (only == "one" && argc >= 7) {
        Run run;
        RaceReportOptions o;
        o.raceType = RaceReport::parseType(argv[3]);
        o.difficulty = RaceReport::parseDifficulty(argv[4]);
        o.opponents = std::atoi(argv[5]);
        o.timeLimit = 1800;
        freshWorld(std::strtoull(argv[6], nullptr, 10));
        run.report.configure(o);
        if (!eng::SceneRuntime::loadNow(argv[2])) return 1;
        long frame = 0;
        while (!run.report.done()) {
            eng::World::get().frame(kDt);
            run.report.watch();
            if (++frame % 600 == 0) {
                std::printf("t=%.0f\n", eng::Time::gameTime());
                describeUnfinished();
            }
        }
        std::printf("%s\n", run.report.json().c_str());
        return 0;
    }

    // 1. Track scene load (with the race set up and the racers spawned).
    double worstLoad = 0;
    for (const std::string& t : tracks) {
        if (!only.empty() && only != "load") break;
        Run run;
        RaceReportOptions o;
        o.opponents = 6;
        freshWorld(1);
        run.report.configure(o);
        const auto t0 = std::chrono::steady_clock::now();
        if (!eng::SceneRuntime::loadNow(t)) continue;
        eng::World::get().frame(kDt);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s: loaded with 6 AI racers in %.2f ms\n", t.c_str(), ms);
        worstLoad = std::max(worstLoad, ms);
    }
    if (only.empty() || only == "load") std::printf("BENCH race_track_scene_load_ms %.2f ms <= 50\n", worstLoad);
    if (!only.empty() && only != "matrix") return 0;

    // 2. The race matrix with full laps.
    int races = 0, notEnded = 0, unfinished = 0, respawnHeavy = 0, nans = 0, n = 0;
    for (const std::string& t : tracks)
        for (RaceType type : {RaceType::Circuit, RaceType::LapKnockout, RaceType::Checkpoints, RaceType::Elimination, RaceType::SpeedTrap})
            for (AiDifficulty d : {AiDifficulty::Easy, AiDifficulty::Meduim, AiDifficulty::Hard}) {
                Run run;
                RaceReportOptions o;
                o.raceType = type;
                o.difficulty = d;
                o.opponents = 4 + (n++ % 3);
                o.timeLimit = 1800;
                const char* traceIndex = std::getenv("RACE_BENCH_TRACE");
                runRace(run, t, o, static_cast<uint64_t>(n) + seedOffset, traceIndex && std::atoi(traceIndex) == n);
                ++races;
                const RaceReport& r = run.report;
                const int laps = RaceManager::instance ? RaceManager::instance->totalLaps : 1;
                bool bad = r.timedOut() || !r.nanSeen().empty();
                notEnded += r.timedOut();
                nans += !r.nanSeen().empty();
                for (const RacerResult& x : r.results()) {
                    if (!x.knockedOut && !x.finished) ++unfinished, bad = true;
                    if (x.respawns > std::max(1, laps / 5)) ++respawnHeavy, bad = true;
                }
                std::printf("%-8s %-12s %-7s %d racers %d laps: %6.1f s simulated%s\n", t.c_str(), std::string(toString(type)).c_str(),
                            std::string(toString(d)).c_str(), o.opponents, laps, r.seconds(), bad ? "  <-- see below" : "");
                if (bad) {
                    std::printf("%s\n", r.json().c_str());
                    describeUnfinished();
                }
            }
    std::printf("%d races on %zu tracks\n", races, tracks.size());
    std::printf("BENCH race_matrix_races_not_ended %d count <= 0\n", notEnded);
    std::printf("BENCH race_matrix_racers_unfinished %d count <= 0\n", unfinished);
    std::printf("BENCH race_matrix_racers_over_respawn_budget %d count <= 0\n", respawnHeavy);
    std::printf("BENCH race_matrix_nan_races %d count <= 0\n", nans);
    eng::World::get().clearAll();
    return 0;
}
