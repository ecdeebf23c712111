// The race set-up on the game's own tracks: the saved difficulty reaches every AI driver, and
// the main menu's background race, and a hard race of nine trucks that must lose no lap.
// (Every level raced in every mode: tests/content.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "race/racer_body.h"
#include "race/replay_manager.h"
#include "race/statistics.h"
#include "race/track/track_builder.h"
#include "platform/resources.h"
#include "vehicles/opponent_control.h"
#include "support/engine_fixture.h"
#include "support/lap_checks.h"
#include "support/race_game_setup.h"

namespace {

class TrackRaceTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Store::openInMemory();
        test::registerGameComponents();
    }

    /// A Hard Circuit race of `opponents` AI trucks on Track01, loaded and watched by `report`.
    void loadHardRace(RaceReport& report, int opponents, int laps) {
        eng::Random::seed(3);
        RaceReportOptions o;
        o.raceType = RaceType::Circuit;
        o.difficulty = AiDifficulty::Hard;
        o.opponents = opponents;
        o.laps = laps;
        o.timeLimit = 900;
        report.configure(o);
        ASSERT_TRUE(eng::SceneRuntime::loadNow("Track01"));
    }
    /// The same race run up to its start (the countdown over).
    void startHardRace(RaceReport& report, int opponents, int laps) {
        ASSERT_NO_FATAL_FAILURE(loadHardRace(report, opponents, laps));
        for (int k = 0; k < 50 * 30 && !(RaceManager::instance && RaceManager::instance->raceStarted); ++k) {
            frames(1, 1.0f / 50.0f);
            report.watch();
        }
        ASSERT_TRUE(RaceManager::instance && RaceManager::instance->raceStarted);
    }
};

TEST_F(TrackRaceTest, NineHardTrucksOverThreeLapsNeverLoseALap) {
    // Once a truck got over a wall here and crawled round the outside for a lap of 231.9 s
    // (the others 50-80 s) without the stuck watch noticing.
    RaceReport report;
    loadHardRace(report, 8, 3);
    while (!report.done()) {
        frames(1, 1.0f / 50.0f);
        report.watch();
    }
    SCOPED_TRACE(report.json());
    EXPECT_FALSE(report.timedOut());
    ASSERT_EQ(report.results().size(), 8u);
    for (const RacerResult& r : report.results()) {
        EXPECT_TRUE(r.finished) << r.name;
        EXPECT_EQ(r.lapTimes.size(), 3u) << r.name;
        EXPECT_EQ(test::lapsOverTwiceBest(r), "") << r.name;
    }
}

TEST_F(TrackRaceTest, ARacerThrownOverTheBarrierIsPutBackOnTheRoad) {
    // A pile-up once launched a truck over the wall; it drove round the outside for ever and
    // its laps never counted.
    RaceReport report;
    ASSERT_NO_FATAL_FAILURE(startHardRace(report, 2, 3));
    frames(50 * 6, 1.0f / 50.0f);
    const race::TrackBuilder* track = eng::findObjectOfType<race::TrackBuilder>();
    ASSERT_TRUE(track && track->data());
    const race::TrackData& data = *track->data();
    auto racers = eng::findObjectsOfType<Statistics>();
    ASSERT_EQ(racers.size(), 2u);
    Statistics& thrown = *racers[0];
    Statistics& other = *racers[1];
    const int i = data.nearest(thrown.transform().position());
    const eng::Vec3 outside = data.points[static_cast<size_t>(i)] + data.right(i) * (data.barrierRight(i) + data.barrierThickness + 4.0f);
    racer_body::place(thrown.gameObject(), outside + eng::Vec3{0, 1, 0}, thrown.transform().rotation());
    const int respawns = thrown.respawnCount, otherRespawns = other.respawnCount;
    frames(75, 1.0f / 50.0f);
    EXPECT_EQ(thrown.respawnCount, respawns + 1) << "put back within 1.5 s";
    float lateral = 0;
    data.nearest(thrown.transform().position(), &lateral);
    EXPECT_LT(std::fabs(lateral), data.roadWidth * 0.5f) << "back on the road";
    EXPECT_EQ(other.respawnCount, otherRespawns) << "a racer on the road stays where it is";
}

TEST_F(TrackRaceTest, ARespawnedTruckIsSetDownOnItsWheels) {
    // Put back on a route node with its wheels sunk into the road, a truck's springs went past
    // their stops and threw it into the air: the monster truck rose 12 m.
    RaceReport report;
    ASSERT_NO_FATAL_FAILURE(startHardRace(report, 8, 3));
    frames(50 * 4, 1.0f / 50.0f);
    for (Statistics* s : eng::findObjectsOfType<Statistics>()) {
        ASSERT_TRUE(s->lastPassedNode) << s->name();
        const eng::Vec3 node = s->lastPassedNode->position();
        RaceManager::instance->RespawnRacer(&s->gameObject(), s->lastPassedNode.get(), 3.0f);
        float highest = -1e9f, lowest = 1e9f;
        for (int f = 0; f < 75; ++f) {
            frames(1, 1.0f / 50.0f);
            const float y = s->transform().position().y - node.y;
            highest = std::max(highest, y), lowest = std::min(lowest, y);
        }
        EXPECT_LT(highest - lowest, 1.0f) << s->name() << " bounced from " << lowest << " to " << highest << " m above its node";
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
    EXPECT_FALSE(rp->isRecording()) << "the background race is never recorded";
    for (Statistics* s : racers) EXPECT_GT(s->getComponent<ProgressTracker>()->progressDistance, 200) << s->name();
}

}  // namespace
