// The race replay as the game runs it: a headless race of eight AI trucks on Track03 with
// every system of a track scene (HUD, cameras, sounds, ranking), recorded for ten minutes.
//   - recording cost per racer per physics step (the recorder's own call on the live race);
//   - frame storage per racer per step, and for the whole ten-minute race;
//   - a frame of playback at normal speed against a frame of the race it replays.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "race/race_report.h"
#include "race/replay_manager.h"
#include "support/race_game_setup.h"

namespace {

constexpr float kDt = 0.02f;  // one physics step a frame

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Median wall time of `n` frames, ms (the machine is shared: the median, not the mean).
double timeFrames(int n) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        eng::World::get().frame(kDt);
        ms.push_back(msSince(t0));
    }
    std::nth_element(ms.begin(), ms.begin() + n / 2, ms.end());
    return ms[static_cast<size_t>(n / 2)];
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    eng::log::setLevel(eng::log::Level::Error);
    eng::SceneRuntime::install();
    test::registerGameComponents();
    eng::World::get().clearAll();
    eng::TimeState::get().reset();
    eng::Random::seed(1);
    eng::Store::openInMemory();
    if (!eng::SceneRuntime::loadBuildList()) return 1;

    RaceReport report;
    RaceReportOptions o;
    o.raceType = RaceType::Circuit;
    o.opponents = 8;
    o.laps = 1000;  // the race runs for as long as it is watched
    o.timeLimit = 3600;
    report.configure(o);
    if (!eng::SceneRuntime::loadNow("Track03")) return 1;
    RaceManager* rm = RaceManager::instance.get();
    ReplayManager* rp = ReplayManager::instance.get();
    if (!rm || !rp) {
        std::printf("Track03 has no race manager or replay manager\n");
        return 1;
    }
    while (!rm->raceStarted) {
        eng::World::get().frame(kDt);
        report.watch();
    }
    // Ten minutes of race; the last 3000 frames are timed.
    const int raceFrames = 10 * 60 * 50;
    for (int i = 0; i < raceFrames - 3000; ++i) {
        eng::World::get().frame(kDt);
        report.watch();
    }
    const double raceMs = timeFrames(3000);
    int racers = 0;
    for (const ReplayManager::Racer& r : rp->racers) racers += r.recordable;
    const int steps = rp->GetTotalFrames();
    const double mb = static_cast<double>(rp->bytes()) / (1024.0 * 1024.0);
    std::printf("%d racers recorded for %d steps (%.0f s): %.2f MB\n", racers, steps, steps * kDt, mb);

    // The recorder's call on the live race: every racer's pose, velocities and inputs.
    const int calls = 2000;
    const auto t0 = Clock::now();
    for (int i = 0; i < calls; ++i) rp->Record();
    const double usPerRacerStep = msSince(t0) * 1000.0 / (static_cast<double>(calls) * racers);
    const double bytesPerRacerStep = static_cast<double>(rp->bytes()) / (static_cast<double>(rp->GetTotalFrames()) * racers);

    rp->StopRecording();
    rp->ViewReplay();
    eng::World::get().frame(kDt);
    const double playMs = timeFrames(3000);
    std::printf("a race frame %.3f ms, a replay frame at speed 1 %.3f ms\n", raceMs, playMs);

    std::printf("BENCH replay_record_us_per_racer_step %.4f us < 1\n", usPerRacerStep);
    std::printf("BENCH replay_bytes_per_racer_step %.1f B <= 64\n", bytesPerRacerStep);
    std::printf("BENCH replay_10min_8_trucks_mb %.2f MB < 20\n", mb);
    std::printf("BENCH replay_playback_vs_race_frame %.3f ratio <= 1\n", playMs / raceMs);
    eng::World::get().clearAll();
    return 0;
}
