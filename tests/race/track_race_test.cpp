// The race matrix on the game's own tracks with the AI trucks on physics: every race type
// that has an end, on each difficulty, with 4 to 6 racers, runs to its end (short races).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/scene_runtime.h"
#include "platform/log.h"
#include "platform/store.h"
#include "race/race_manager.h"
#include "race/data_loader.h"
#include "race/race_report.h"
#include "race/race_setup.h"
#include "race/progress_tracker.h"
#include "race/replay_manager.h"
#include "race/statistics.h"
#include "platform/resources.h"
#include "vehicles/opponent_control.h"
#include "support/engine_fixture.h"
#include "support/race_game_setup.h"

namespace {

struct TrackCase {
    std::string track;
    RaceType type;
    AiDifficulty difficulty;
    int racers;
};

std::vector<TrackCase> trackCases() {
    std::vector<TrackCase> out;
    int n = 0;
    for (const std::string& track : test::trackScenes())
        for (RaceType t : {RaceType::Circuit, RaceType::LapKnockout, RaceType::Checkpoints, RaceType::Elimination, RaceType::SpeedTrap})
            for (AiDifficulty d : {AiDifficulty::Easy, AiDifficulty::Meduim, AiDifficulty::Hard}) out.push_back({track, t, d, 4 + (n++ % 3)});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<TrackCase>& i) {
    return i.param.track + "_" + std::string(toString(i.param.type)) + "_" + std::string(toString(i.param.difficulty)) + "_" +
           std::to_string(i.param.racers);
}

class TrackRaceTest : public test::EngineTest, public ::testing::WithParamInterface<TrackCase> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Store::openInMemory();
        test::registerGameComponents();
    }
};

TEST_P(TrackRaceTest, RunsToItsEnd) {
    const TrackCase c = GetParam();
    RaceReport report;
    RaceReportOptions o;
    o.raceType = c.type;
    o.difficulty = c.difficulty;
    o.opponents = c.racers;
    o.laps = 1;
    o.timeLimit = 900;
    report.configure(o);
    eng::log::Capture log;
    ASSERT_TRUE(eng::SceneRuntime::loadNow(c.track));
    while (!report.done()) {
        frames(1, 1.0f / 50.0f);
        report.watch();
    }
    SCOPED_TRACE(report.json());
    EXPECT_FALSE(report.timedOut());
    EXPECT_EQ(report.nanSeen(), "");
    ASSERT_EQ(static_cast<int>(report.results().size()), c.racers);
    const int laps = RaceManager::instance->totalLaps;
    for (const RacerResult& r : report.results()) {
        if (!r.knockedOut) {
            EXPECT_TRUE(r.finished) << r.name;
        }
        EXPECT_LE(r.respawns, std::max(1, laps / 5)) << r.name;
    }
}

class TrackSetupTest : public TrackRaceTest {};

TEST_F(TrackSetupTest, SavedDifficultyReachesEveryAiDriver) {
    const auto tracks = test::trackScenes();
    ASSERT_FALSE(tracks.empty());
    eng::Store::setString("AiDifficulty", "Meduim");
    eng::Store::setInt("Opponents", 5);
    ASSERT_TRUE(eng::SceneRuntime::loadNow(tracks.front()));
    RaceManager* rm = race_setup::ensureRaceManager();
    ASSERT_TRUE(rm);
    rm->aiOnly = true;
    eng::findObjectOfType<DataLoader>()->LoadRacePreferences();
    frames(2, 1.0f / 50.0f);
    auto drivers = eng::findObjectsOfType<OpponentControl>();
    EXPECT_EQ(drivers.size(), 6u) << "5 opponents make 6 racers, all AI in this race";
    for (OpponentControl* d : drivers) {
        EXPECT_EQ(d->difficulty, AiDifficulty::Meduim);
        EXPECT_FLOAT_EQ(d->accelerationSensitivity, 0.8f);
    }
}

TEST_F(TrackSetupTest, MainMenuBackgroundRaceHasTwoAiRacersFor500Laps) {
    const auto tracks = test::trackScenes();
    ASSERT_FALSE(tracks.empty());
    std::ifstream in(eng::Resources::resolve("scenes/" + tracks.front() + ".scene.json"));
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(loadScene(text.str(), "MainMenu"));
    RaceManager* rm = race_setup::ensureRaceManager();
    ASSERT_TRUE(rm);
    ReplayManager* rp = rm->gameObject().addComponent<ReplayManager>();
    frames(1, 1.0f / 50.0f);
    EXPECT_EQ(rm->totalLaps, 500);
    auto racers = eng::findObjectsOfType<Statistics>();
    ASSERT_EQ(racers.size(), 2u);
    for (Statistics* s : racers) EXPECT_FALSE(s->isPlayer());
    EXPECT_FALSE(eng::findWithTag("Player"));
    rm->startSequence(rm->Countdown(0));
    frames(50 * 40, 1.0f / 50.0f);
    EXPECT_TRUE(rm->raceStarted);
    EXPECT_FALSE(rp->isRecording) << "the background race is never recorded";
    for (Statistics* s : racers) EXPECT_GT(s->getComponent<ProgressTracker>()->progressDistance, 200) << s->name();
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackRaceTest, ::testing::ValuesIn(trackCases()), caseName);

}  // namespace
