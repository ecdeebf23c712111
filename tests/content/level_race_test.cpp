// Every level raced: on each level of the catalogue, in the race type of each game mode
// (Circuit, Time Trial's Checkpoints, Elimination's lap knock-out), a headless AI race with
// the level's own opponents (the player's place driven by the AI too) and difficulty runs to
// its end; every racer not knocked out finishes, none needs more than one respawn per five
// laps, no lap takes more than twice the racer's best, nothing is NaN. Short races: one lap where the mode allows (the full ones are in
// bench/content). The sanitizer build runs every fifth level.

#include <gtest/gtest.h>

#include "engine/core/scene_runtime.h"
#include "platform/log.h"
#include "platform/store.h"
#include "race/race_manager.h"
#include "support/engine_fixture.h"
#include "support/lap_checks.h"
#include "support/race_game_setup.h"
#include "tests/content/levels.h"

namespace {

struct LevelRace {
    test::Level level;
    RaceType type;
};

std::vector<LevelRace> cases() {
    std::vector<LevelRace> out;
    for (const test::Level& l : test::catalogueLevels()) {
        if (test::kSanitized && l.number % 5 != 1) continue;
        for (RaceType t : {RaceType::Circuit, RaceType::Checkpoints, RaceType::LapKnockout}) out.push_back({l, t});
    }
    return out;
}

void PrintTo(const LevelRace& c, std::ostream* os) { *os << c.level.scene << " " << toString(c.type); }

std::string caseName(const ::testing::TestParamInfo<LevelRace>& i) {
    return "Level" + std::to_string(i.param.level.number) + "_" + i.param.level.scene + "_" + std::string(toString(i.param.type));
}

class LevelRaceTest : public test::EngineTest, public ::testing::WithParamInterface<LevelRace> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Store::openInMemory();
        test::registerGameComponents();
    }
};

TEST_P(LevelRaceTest, RunsToItsEnd) {
    const LevelRace c = GetParam();
    RaceReport report;
    RaceReportOptions o;
    o.raceType = c.type;
    o.difficulty = c.level.difficulty;
    o.opponents = (c.type == RaceType::LapKnockout ? test::eliminationOpponents(c.level.number) : c.level.aiCount) + 1;
    o.laps = 1;
    o.timeLimit = 1200;
    report.configure(o);
    eng::log::Capture log;
    ASSERT_TRUE(eng::SceneRuntime::loadNow(c.level.scene));
    while (!report.done()) {
        frames(1, 1.0f / 50.0f);
        report.watch();
    }
    SCOPED_TRACE(report.json());
    EXPECT_EQ(log.errors(), 0) << log.text();
    EXPECT_FALSE(report.timedOut());
    EXPECT_EQ(report.nanSeen(), "");
    ASSERT_EQ(static_cast<int>(report.results().size()), o.opponents);
    const int laps = RaceManager::instance->totalLaps;
    for (const RacerResult& r : report.results()) {
        if (!r.knockedOut) {
            EXPECT_TRUE(r.finished) << r.name;
        }
        EXPECT_LE(r.respawns, std::max(1, laps / 5)) << r.name;
        EXPECT_EQ(test::lapsOverTwiceBest(r), "") << r.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRaceTest, ::testing::ValuesIn(cases()), caseName);

}  // namespace
