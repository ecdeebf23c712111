// A whole 3-lap Circuit race of 8 AI trucks on each track, run headless without drawing
// (physics, the car controller and AI driver, wheels, statistics and ranking), as CPU time per
// truck per simulated second. The worst track is the figure.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/store.h"
#include "race/race_manager.h"
#include "race/race_report.h"
#include "tests/support/race_game_setup.h"

namespace {

constexpr float kDt = 0.02f;  // one physics step per frame

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Result {
    double cpu = 0, simulated = 0;
    int trucks = 0;
    bool finished = false;
};

Result runRace(const std::string& track, uint64_t seed) {
    eng::World::get().clearAll();
    eng::physics::PhysicsSystem::get().reset();
    eng::TimeState::get().reset();
    eng::Random::seed(seed);
    eng::SceneRuntime::install();
    eng::Store::openInMemory();
    RaceReport report;
    RaceReportOptions o;
    o.raceType = RaceType::Circuit;
    o.opponents = 8;
    o.laps = 3;
    o.difficulty = AiDifficulty::Hard;
    o.timeLimit = 1800;
    report.configure(o);
    Result r;
    if (!eng::SceneRuntime::loadNow(track)) return r;
    eng::World::get().frame(kDt);
    const double c0 = cpuSeconds();
    // The report walks the scene for its checks: every 10th frame keeps it out of the figure.
    for (long frame = 1; !report.done(); ++frame) {
        eng::World::get().frame(kDt);
        if (frame % 10 == 0) report.watch();
    }
    r.cpu = cpuSeconds() - c0;
    r.simulated = report.seconds();
    r.trucks = static_cast<int>(report.results().size());
    r.finished = !report.timedOut();
    for (const auto& x : report.results()) r.finished = r.finished && (x.finished || x.knockedOut);
    return r;
}

}  // namespace

int main() {
    eng::log::setLevel(eng::log::Level::Error);
    eng::SceneRuntime::install();
    test::registerGameComponents();
    const std::vector<std::string> tracks = test::trackScenes();
    if (tracks.empty()) {
        std::printf("no track scenes in the build list\n");
        return 1;
    }
    double worst = 0;
    bool allFinished = true;
    for (const std::string& t : tracks) {
        const Result r = runRace(t, 1);
        const double ms = r.trucks > 0 && r.simulated > 0 ? r.cpu * 1000.0 / (r.trucks * r.simulated) : 1e9;
        std::printf("%s: %d AI trucks, 3 laps, %.1f s simulated in %.2f s of CPU: %.3f ms per truck per simulated s%s\n",
                    t.c_str(), r.trucks, r.simulated, r.cpu, ms, r.finished ? "" : " (not every truck finished)");
        worst = std::max(worst, ms);
        allFinished = allFinished && r.finished;
    }
    std::printf("BENCH ai_truck_race_cpu_ms_per_truck_per_sim_s %.4f ms <= 0.5\n", worst);
    std::printf("BENCH ai_truck_races_unfinished %d count <= 0\n", allFinished ? 0 : 1);
    return 0;
}
