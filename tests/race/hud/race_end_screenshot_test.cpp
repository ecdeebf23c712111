// What the player sees when a race on Track01 ends, drawn by the GL renderer at 1280x720 and
// 2400x1080: the level complete page after a win, the level fail page after a third place,
// the Time Trial and Elimination modes' results, and the replay of the won race. PNGs go to
// $RACE_SHOTS (scripts/screenshots.sh sets it); the test runs only when it is set, since it
// drives four races, and frames between the shots are not drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/render_system.h"
#include "tests/race/hud/hud_fixture.h"
#include "tests/support/render_fixture.h"
#include "tests/vehicles/player/autopilot.h"

namespace {

using eng::render::RenderSystem;
using test::RaceHudTest;

class RaceEndScreenshots : public RaceHudTest, public ::testing::WithParamInterface<eng::Vec2> {
protected:
    void SetUp() override {
        RaceHudTest::SetUp();
        const char* dir = std::getenv("RACE_SHOTS");
        if (!dir) GTEST_SKIP() << "set RACE_SHOTS to a folder to take the race end screenshots";
        shots_ = dir;
        size_ = GetParam();
        auto gl = eng::render::testing::OffscreenGl::open(static_cast<int>(size_.x), static_cast<int>(size_.y));
        if (!gl.renderer) GTEST_SKIP() << "no offscreen GL context";
        RenderSystem::get().attach(std::move(gl.window), std::move(gl.renderer));
        input().setScreenSize(size_);
        std::filesystem::create_directories(shots_);
    }
    void TearDown() override {
        if (RenderSystem::get().renderer()) {
            eng::World::get().removeSystem(&RenderSystem::get());
            RenderSystem::get().detach();
        }
        RaceHudTest::TearDown();
    }
    /// A race of `type` on Track01 driven by the test driver, undrawn, until it ends.
    RaceUI* driveToTheEnd(const char* type, int laps, int opponents, const char* difficulty) {
        useBackend(std::make_unique<test::Autopilot>());
        RaceUI* ui = loadRace("Track01", type, laps, opponents, RaceState::StartNitro, difficulty);
        if (!ui) return nullptr;
        input().setScreenSize(size_);
        ui->CloseNitroPop();
        ui->HelpContinueClick();
        const bool ended = runUntil(
            [] { return race()._raceState == RaceState::Complete || race()._raceState == RaceState::KnockedOut; }, 400);
        EXPECT_TRUE(ended) << type << ": the race did not end";
        run(4);  // the end sequence, and the page's buttons come in
        return ended ? ui : nullptr;
    }
    void shoot(const std::string& name) {
        eng::World::get().addSystem(&RenderSystem::get());
        frames(2, kDt);
        eng::World::get().removeSystem(&RenderSystem::get());
        const std::string file = shots_ + "/" + name + "-" + std::to_string(int(size_.x)) + "x" + std::to_string(int(size_.y)) + ".png";
        ASSERT_TRUE(RenderSystem::get().renderer()->saveScreenshot(file)) << file;
    }
    std::string shots_;
    eng::Vec2 size_;
};

TEST_P(RaceEndScreenshots, ResultsOfEveryKindAndTheReplay) {
    RaceUI* ui = driveToTheEnd("Circuit", 1, 2, "Easy");
    ASSERT_TRUE(ui);
    EXPECT_TRUE(shown(LvlCompletePageHandler::Instance->PopUp)) << "the test driver wins against Easy opponents";
    shoot("level_complete");
    ui->ReplayView();
    run(3);
    shoot("replay");

    ui = loadRace("Track01", "Circuit");
    ASSERT_TRUE(ui);
    input().setScreenSize(size_);
    ui->CloseNitroPop();
    ui->HelpContinueClick();
    ASSERT_TRUE(runUntil([] { return race().raceStarted; }, 12));
    finishAt(*ui, 3);
    run(1.5f);
    EXPECT_TRUE(shown(LevelFailPageHandler::Instance->PopUp));
    shoot("level_fail");

    // The Time Trial mode races Checkpoints, the Elimination mode LapKnockout.
    ASSERT_TRUE(driveToTheEnd("Checkpoints", 1, 2, "Easy"));
    shoot("time_trial_results");

    ASSERT_TRUE(driveToTheEnd("LapKnockout", 3, 3, "Easy"));
    shoot("elimination_results");
}

INSTANTIATE_TEST_SUITE_P(Screens, RaceEndScreenshots, ::testing::Values(eng::Vec2{1280, 720}, eng::Vec2{2400, 1080}),
                         [](const auto& p) { return std::to_string(int(p.param.x)) + "x" + std::to_string(int(p.param.y)); });

}  // namespace
