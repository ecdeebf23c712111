// Every track driven by the player's truck: the test driver (tests/vehicles/player/autopilot.h:
// tilt steering, throttle, brakes before bends, taking the loose surfaces slower) drives each
// of the ten trucks round each of the ten layouts, in one of its three settings (so every
// setting and surface is driven), for a lap with no respawn. And the Hard AI trucks lap each
// layout within 15 % of that driver's lap in the starter truck. The sanitizer build drives a
// sample (every truck once, every layout once).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "race/race_report.h"
#include "race/statistics.h"
#include "race/track/track_builder.h"
#include "tests/content/levels.h"
#include "tests/vehicles/player/autopilot.h"
#include "tests/vehicles/player/player_fixture.h"

namespace {

constexpr int kLayouts = 10;
const char* const kTrucks[] = {"Ranger", "Hornet", "Titan", "Courier", "Hook", "Quarry", "Blaze", "Sentinel", "Mammoth", "Dune"};

struct LapCase {
    std::string truck;
    int layout;  // 0..9
    std::string scene;
};

// Truck i drives layout k in setting (i + k) mod 3: level 10 s + k + 1.
std::vector<LapCase> lapCases() {
    std::vector<LapCase> out;
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < kLayouts; ++k) {
            if (test::kSanitized && k != i) continue;
            char scene[32];
            std::snprintf(scene, sizeof scene, "Track%02d", ((i + k) % 3) * 10 + k + 1);
            out.push_back({kTrucks[i], k, scene});
        }
    return out;
}

void PrintTo(const LapCase& c, std::ostream* os) { *os << c.truck << " on " << c.scene; }

class PlayerLapTest : public test::PlayerTruckTest {
protected:
    struct Lap {
        float seconds = -1;  // the first lap, from the standing start; -1: not completed
        int respawns = 0;
    };
    /// Drives one lap of `scene` with `truck` under the test driver, alone on the track.
    Lap driveLap(const std::string& scene, const std::string& truck) {
        auto pilot = std::make_unique<test::Autopilot>();
        test::Autopilot* ap = pilot.get();
        useBackend(std::move(pilot));
        VehicleControl* v = startTrackRace(scene, truck, 1, 0);
        if (!v) return {};
        const race::TrackData* track = eng::findObjectOfType<race::TrackBuilder>()->data();
        ap->trace = std::getenv("AUTOPILOT_TRACE") != nullptr;  // the test driver's own trace
        ap->gripAt = [track](eng::Vec3 p) {
            const int i = track->nearest(p);
            return track->gripOf(track->roadSurfaces[static_cast<size_t>(track->roadSurface[static_cast<size_t>(i)])]);
        };
        Statistics* stats = v->getComponent<Statistics>();
        Lap lap;
        // PLAYER_LAP_TRACE=1 prints where the truck is every 5 s (for a lap that goes wrong).
        const bool trace = std::getenv("PLAYER_LAP_TRACE") != nullptr;
        const int TRACE_EVERY = trace ? std::max(1, std::atoi(std::getenv("PLAYER_LAP_TRACE"))) : 250;
        int frame = 0;
        runUntil([&] {
            if (trace && ++frame % TRACE_EVERY == 0) {
                const eng::Vec3 p = v->transform().position();
                std::printf("t=%.0f (%.0f, %.1f, %.0f) %.0f display, lap %d, node %d, respawns %d\n", eng::Time::gameTime(), p.x, p.y, p.z,
                            v->speed, stats->lap, stats->currentNodeNumber, stats->respawnCount);
            }
            return !stats->lapTimes.empty();
        }, 240);
        if (!stats->lapTimes.empty()) lap.seconds = stats->lapTimes.front();
        lap.respawns = stats->respawnCount;
        return lap;
    }
};

class TruckOnLayout : public PlayerLapTest, public ::testing::WithParamInterface<LapCase> {};

TEST_P(TruckOnLayout, DrivesALapWithoutARespawn) {
    const LapCase c = GetParam();
    const Lap lap = driveLap(c.scene, c.truck);
    EXPECT_GT(lap.seconds, 0) << c.truck << " did not finish a lap of " << c.scene << " in 240 s";
    EXPECT_EQ(lap.respawns, 0) << c.truck << " on " << c.scene;
}

INSTANTIATE_TEST_SUITE_P(Trucks, TruckOnLayout, ::testing::ValuesIn(lapCases()),
                         [](const auto& i) { return i.param.truck + "_" + i.param.scene; });

class HardAiPace : public PlayerLapTest, public ::testing::WithParamInterface<int> {};

TEST_P(HardAiPace, LapsWithinFifteenPercentOfTheScriptedLap) {
    char scene[32];
    std::snprintf(scene, sizeof scene, "Track%02d", GetParam() + 1);  // the layout in the hills
    const Lap scripted = driveLap(scene, "Ranger");
    ASSERT_GT(scripted.seconds, 0);
    TearDown();
    SetUp();
    RaceReport report;
    RaceReportOptions o;
    o.raceType = RaceType::Circuit;
    o.difficulty = AiDifficulty::Hard;
    o.opponents = 4;
    o.laps = 1;
    o.timeLimit = 600;
    report.configure(o);
    ASSERT_TRUE(eng::SceneRuntime::loadNow(scene));
    while (!report.done()) {
        frames(1, kDt);
        report.watch();
    }
    std::vector<float> laps;
    for (const RacerResult& r : report.results())
        if (!r.lapTimes.empty()) laps.push_back(r.lapTimes.front());
    ASSERT_FALSE(laps.empty()) << report.json();
    const float ai = *std::min_element(laps.begin(), laps.end());  // the leader's: the least held up
    EXPECT_NEAR(ai / scripted.seconds, 1.0f, 0.15f) << scene << ": Hard AI " << ai << " s, scripted lap " << scripted.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Layouts, HardAiPace, ::testing::Range(0, test::kSanitized ? 2 : kLayouts));

}  // namespace
