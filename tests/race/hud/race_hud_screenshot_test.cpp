// What the player sees of the race HUD on Track01, drawn by the GL renderer at 1280x720:
// the countdown, the race mid-lap, the wrong-way warning, the pause panel, the level complete
// and level fail pages and the fail panel. PNGs go to $HUD_SHOTS (default /tmp/hud_shots);
// the test checks that the widgets it shows are laid out on screen and legible.

#include <cstdlib>
#include <filesystem>

#include "engine/render/render_system.h"
#include "engine/render/texture_data.h"
#include "tests/race/hud/hud_fixture.h"
#include "tests/support/render_fixture.h"
#include "tests/vehicles/player/autopilot.h"

namespace {

using eng::render::RenderSystem;
using test::RaceHudTest;

class RaceHudScreenshotTest : public RaceHudTest {
protected:
    void SetUp() override {
        RaceHudTest::SetUp();
        auto gl = eng::render::testing::OffscreenGl::open(1280, 720);
        if (!gl.renderer) GTEST_SKIP() << "no offscreen GL context";
        RenderSystem::get().attach(std::move(gl.window), std::move(gl.renderer));
        eng::World::get().addSystem(&RenderSystem::get());
        const char* dir = std::getenv("HUD_SHOTS");
        shots_ = dir ? dir : "/tmp/hud_shots";
        std::filesystem::create_directories(shots_);
    }
    void TearDown() override {
        eng::World::get().removeSystem(&RenderSystem::get());
        RenderSystem::get().detach();
        RaceHudTest::TearDown();
    }
    /// Runs `seconds` without drawing (the drive is long; only the shots need pixels).
    void runUndrawn(float seconds) {
        eng::World::get().removeSystem(&RenderSystem::get());
        run(seconds);
        eng::World::get().addSystem(&RenderSystem::get());
    }
    void shoot(const std::string& name) {
        frames(1, kDt);
        if (eng::render::Renderer* r = RenderSystem::get().renderer()) r->saveScreenshot(shots_ + "/" + name);
    }
    /// Every shown text with something to say is at least 24 reference pixels high, and every
    /// shown button at least 96 across either way.
    static void expectLegible(eng::GameObject& root) {
        for (eng::Text* t : root.getComponentsInChildren<eng::Text>(false)) {
            if (t->text.empty()) continue;
            EXPECT_GE(t->fontSize, 24) << t->gameObject().name() << " \"" << t->text << "\"";
        }
        for (eng::Button* b : root.getComponentsInChildren<eng::Button>(false)) {
            const eng::Vec2 s = b->getComponent<eng::RectTransform>()->sizeDelta;
            EXPECT_GE(std::min(s.x, s.y), 96) << b->gameObject().name();
        }
    }
    std::string shots_;
};

TEST_F(RaceHudScreenshotTest, CountdownRaceWrongWayAndTheLevelCompletePage) {
    // The test driver drives live (a recording goes astray once an opponent is elsewhere), on
    // level 1 against its Easy opponents, and wins.
    auto pilot = std::make_unique<test::Autopilot>();
    pilot->driftEnabled = true;
    useBackend(std::move(pilot));
    RaceUI* ui = loadRace("Track01", "Circuit", 3, 2, RaceState::StartNitro, "Easy");
    ASSERT_TRUE(ui);
    // The recorded drive expects the countdown to start at once.
    ui->CloseNitroPop();
    ui->HelpContinueClick();
    ASSERT_TRUE(runUntil([&] { return ui->racingUI.countdownText == "2"; }, 5));
    run(0.3f);
    EXPECT_TRUE(shown("Countdown"));
    shoot("countdown.png");
    ASSERT_TRUE(runUntil([] { return race().raceStarted; }, 10));
    runUndrawn(24);
    ui->ShowRaceInfo("Lap 2/3", 2.0f, eng::Color::white());
    run(0.2f);
    EXPECT_EQ(ui->racingUI.rank->text.find('/') != std::string::npos, true);
    expectLegible(ui->gameObject());
    shoot("midrace.png");
    // The statistics decide the wrong way every frame; the HUD reads it first.
    playerStats()->goingWrongway = true;
    shoot("wrong_way.png");
    EXPECT_EQ(ui->racingUI.wrongwayText->text, "Wrong Way!");
    EXPECT_TRUE(ui->racingUI.wrongwayImage->enabled());
    eng::World::get().removeSystem(&RenderSystem::get());
    const bool ended = runUntil([] { return race()._raceState == RaceState::Complete; }, 300);
    eng::World::get().addSystem(&RenderSystem::get());
    ASSERT_TRUE(ended);
    runUndrawn(3);
    run(1);  // the page slides in; the next button shows after 3 s
    EXPECT_TRUE(shown(LvlCompletePageHandler::Instance->NextBtn));
    expectLegible(ui->gameObject());
    shoot("level_complete.png");
}

TEST_F(RaceHudScreenshotTest, OfferHelpPauseSettingsTheFailPageAfterThirdPlaceAndTheFailPanelAfterATimeOut) {
    RaceUI* ui = loadRace("Track01", "Circuit");
    ASSERT_TRUE(ui);
    run(2.2f);  // the scene's fade from black
    shoot("nitro_offer.png");
    ui->CloseNitroPop();
    shoot("help_panel.png");
    ui->HelpContinueClick();
    ASSERT_TRUE(runUntil([] { return race().raceStarted; }, 12));
    run(1);
    ui->PauseResume();
    expectLegible(ui->gameObject());
    shoot("pause.png");
    EXPECT_TRUE(shown(ui->pausePanel));
    ui->SettingsClick();
    shoot("settings.png");
    ui->SettingsClose();
    ui->PauseResume();
    finishAt(*ui, 3);
    run(1.5f);
    expectLegible(ui->gameObject());
    shoot("level_fail.png");

    ui = loadRace("Track01", "Checkpoints");
    ASSERT_TRUE(ui);
    ui->StartCountDownAndCamAnim();
    ASSERT_TRUE(runUntil([] { return race()._raceState == RaceState::KnockedOut; }, 40));
    run(1.5f);
    EXPECT_TRUE(shown(ui->failRacePanel));
    expectLegible(ui->gameObject());
    shoot("fail_panel.png");
}

}  // namespace
