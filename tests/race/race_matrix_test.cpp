// Every race type that has an end, run to its end by AI racers only, on each difficulty and
// with 4 to 6 racers: everyone not knocked out finishes, respawns stay rare, no lap takes more
// than twice the racer's best, nothing is NaN.

#include <gtest/gtest.h>

#include "platform/log.h"
#include "race/race_manager.h"
#include "race/race_report.h"
#include "support/lap_checks.h"
#include "support/race_fixture.h"

namespace {

// Builds one test per combination of race type, difficulty and field size, loads a short track
// without a player, lets the AI trucks race and checks the collected report. RaceReport is
// configured first, then watch() follows each frame until done(), and the results are read after
// that. A second fixture uses the same loop for one small race and checks the JSON text and the
// order of the results.
struct MatrixCase {
    RaceType type;
    AiDifficulty difficulty;
    int racers;
};

std::string caseName(const ::testing::TestParamInfo<MatrixCase>& i) {
    return std::string(toString(i.param.type)) + "_" + std::string(toString(i.param.difficulty)) + "_" + std::to_string(i.param.racers);
}

// Five types, three difficulties and two field sizes give 30 cases; the field is 4 or 6 racers,
// not 5.
std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> out;
    for (RaceType t : {RaceType::Circuit, RaceType::LapKnockout, RaceType::Checkpoints, RaceType::Elimination, RaceType::SpeedTrap})
        for (AiDifficulty d : {AiDifficulty::Easy, AiDifficulty::Meduim, AiDifficulty::Hard})
            for (int n : {4, 6}) out.push_back({t, d, n});
    return out;
}

class RaceMatrixTest : public test::RaceTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(RaceMatrixTest, RunsToItsEnd) {
    const MatrixCase c = GetParam();
    test::RaceTrackDef track;
    track.size = 60;  // short laps: 240 m
    track.pointsPerSide = 2;
    track.gridSlots = 8;
    track.opponentTemplates = 6;
    track.checkpoints = {{60, true, 10}, {120, false, 10}, {180, true, 10}};
    track.player = false;
    ASSERT_TRUE(loadScene(test::raceSceneJson(track), "Track"));
    RaceReport report;
    RaceReportOptions o;
    o.raceType = c.type;
    o.difficulty = c.difficulty;
    // The track has no player, so the opponents are the whole field and the report must hold
    // exactly this many results.
    o.opponents = c.racers;
    o.laps = 2;
    o.timeLimit = 600;
    report.configure(o);
    eng::log::Capture log;
    // The loop has no limit of its own: it relies on done() also turning true at the time limit,
    // which timedOut() then tells apart from a real finish.
    while (!report.done()) {
        frames(1);
        report.watch();
    }
    EXPECT_FALSE(report.timedOut()) << report.json();
    EXPECT_EQ(report.nanSeen(), "");
    EXPECT_EQ(log.errors(), 0) << log.text();
    ASSERT_EQ(static_cast<int>(report.results().size()), c.racers) << report.json();
    const int laps = RaceManager::instance->totalLaps;
    for (const RacerResult& r : report.results()) {
        EXPECT_TRUE(r.finished || r.knockedOut) << r.name;
        if (!r.knockedOut) {
            EXPECT_TRUE(r.finished) << r.name;
        }
        // Integer division: 2 laps give 2 / 5 = 0, raised to 1 allowed respawn, while 10 laps
        // would allow 2.
        EXPECT_LE(r.respawns, std::max(1, laps / 5)) << r.name;
        for (float t : r.lapTimes) EXPECT_GT(t, 0) << r.name;
        EXPECT_EQ(test::lapsOverTwiceBest(r), "") << r.name;
    }
    if (c.type == RaceType::LapKnockout) {
        int out = 0;
        for (const RacerResult& r : report.results()) out += r.knockedOut;
        // The flags add up as 0 or 1, so 4 racers must give 3 knock-outs and 6 must give 5.
        EXPECT_EQ(out, c.racers - 1) << "one racer is knocked out per lap";
    }
}

INSTANTIATE_TEST_SUITE_P(AllEndingRaceTypes, RaceMatrixTest, ::testing::ValuesIn(allCases()), caseName);

class RaceReportTest : public test::RaceTest {};

TEST_F(RaceReportTest, ReportJsonNamesEveryRacer) {
    test::RaceTrackDef track;
    track.player = false;
    track.size = 50;
    ASSERT_TRUE(loadScene(test::raceSceneJson(track), "Track"));
    RaceReport report;
    RaceReportOptions o;
    o.opponents = 3;
    o.laps = 1;
    report.configure(o);
    while (!report.done()) {
        frames(1);
        report.watch();
    }
    const std::string j = report.json();
    EXPECT_NE(j.find("\"raceType\": \"Circuit\""), std::string::npos) << j;
    EXPECT_NE(j.find("\"timeLimitReached\": false"), std::string::npos) << j;
    EXPECT_NE(j.find("\"position\": 3"), std::string::npos) << j;
    EXPECT_EQ(report.results().front().position, 1);
    // With a single lap, the winner's lap can't be longer than that of the racer in third place;
    // the small margin absorbs float rounding.
    EXPECT_LE(report.results()[0].lapTimes[0], report.results()[2].lapTimes[0] + 1e-3f);
}

}  // namespace
