// The player's truck races three laps of Track01 in a Circuit race, driven by a recorded input
// file (tilt steering, throttle and brake on "Vertical", the handbrake on "Jump", nitro on left
// shift). The file and its lap times were recorded once with the test driver in autopilot.h:
//
//   player_truck_test --gtest_also_run_disabled_tests --gtest_filter=*RecordCircuitRun*
//
// writes tests/data/input/ranger_track01_circuit.input and .laps. A change in the handling
// shows as different lap times here (or as a truck that no longer gets round); re-record when
// the change is meant. Changes to the wheel model or the track's contact geometry shift them
// too (a few tenths over three laps).

#include <fstream>
#include <sstream>

#include "engine/input/scripted_input.h"
#include "race/statistics.h"
#include "tests/vehicles/player/autopilot.h"
#include "tests/vehicles/player/player_fixture.h"

namespace {

using test::PlayerTruckTest;

const std::string kInput = std::string(PLAYER_INPUT_DIR) + "/ranger_track01_circuit.input";
const std::string kLaps = std::string(PLAYER_INPUT_DIR) + "/ranger_track01_circuit.laps";
constexpr int kLapsToRace = 3;

struct RaceEnd {
    Statistics* player = nullptr;
    float endedAt = -1;  // game time when the race manager ended the race
    float fullestTank = 0;
};

/// Runs the race until it ends, or 400 s of game time.
RaceEnd runRace(VehicleControl& truck) {
    RaceEnd out;
    out.player = truck.getComponent<Statistics>();
    for (int i = 0; i < 400 * 50; ++i) {
        eng::World::get().frame(0.02f);
        out.fullestTank = std::max(out.fullestTank, truck.PowerShiftValue);
        RaceManager* rm = RaceManager::instance.get();
        if (rm && rm->raceCompleted) {
            out.endedAt = eng::Time::gameTime();
            break;
        }
    }
    return out;
}

TEST_F(PlayerTruckTest, DISABLED_RecordCircuitRun) {
    auto pilot = std::make_unique<test::Autopilot>();
    test::Autopilot* ap = pilot.get();
    ap->trace = std::getenv("AUTOPILOT_TRACE") != nullptr;
    ap->driftEnabled = true;
    useBackend(std::move(pilot));
    VehicleControl* v = startTrackRace("Track01", "Ranger", kLapsToRace, 2);
    ASSERT_TRUE(v);
    RaceEnd end = runRace(*v);
    ASSERT_GT(end.endedAt, 0) << "the race did not end";
    ASSERT_TRUE(end.player->finishedRace);
    std::printf("fullest tank %.1f, drift slip %.2f\n", end.fullestTank, ap->maxDriftSlip);
    std::ofstream in(kInput);
    in << "# Ranger, Track01, Circuit, " << kLapsToRace << " laps, 2 AI opponents (Meduim), 50 Hz frames.\n"
       << "# Recorded by the test driver of tests/vehicles/player/autopilot.h; see player_race_test.cpp.\n"
       << ap->script;
    std::ofstream laps(kLaps);
    for (float t : end.player->lapTimes) laps << t << "\n";
}

TEST_F(PlayerTruckTest, RecordedInputDrivesThreeLapsAndThePlayersFinishEndsTheRace) {
    eng::input::Script script = eng::input::loadScript(kInput);
    ASSERT_EQ(script.errors, 0);
    ASSERT_GT(script.events.size(), 100u);
    std::vector<float> expected;
    {
        std::ifstream f(kLaps);
        for (float t; f >> t;) expected.push_back(t);
    }
    ASSERT_EQ(static_cast<int>(expected.size()), kLapsToRace) << kLaps;
    useBackend(std::make_unique<eng::input::ScriptedInputBackend>(std::move(script)));
    VehicleControl* v = startTrackRace("Track01", "Ranger", kLapsToRace, 2);
    ASSERT_TRUE(v);
    RaceEnd end = runRace(*v);

    ASSERT_GT(end.endedAt, 0) << "the race did not end";
    EXPECT_TRUE(end.player->finishedRace);
    EXPECT_TRUE(VehicleCamera::raceCompleted) << "the player's finish sets the race-completed flag";
    EXPECT_GT(end.fullestTank, 5) << "the drifts fill the nitro tank";
    ASSERT_EQ(end.player->lapTimes.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(end.player->lapTimes[k], expected[k], 0.25f) << "lap " << k + 1;
    // Once the race is over the truck stops driving: no motor torque, engine muted.
    run(0.5f);
    EXPECT_EQ(v->accel, 0);
    EXPECT_EQ(v->currentGear, 0);
}

}  // namespace
