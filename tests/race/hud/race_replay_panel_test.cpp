// The replay as a player reaches it: a REPLAY button on the page at the end of the race, and
// the replay panel's buttons, all pressed with the mouse where they are drawn.

#include <gtest/gtest.h>

#include "platform/time.h"
#include "race/replay_manager.h"
#include "tests/race/hud/hud_fixture.h"
#include "vehicles/camera_manager.h"

namespace {

class ReplayPanelTest : public test::RaceHudTest {
protected:
    /// Presses `g` with the mouse at its centre as laid out now, and runs two frames.
    void click(eng::GameObject& g) {
        auto* rect = g.getComponent<eng::RectTransform>();
        auto* canvas = g.getComponentInParent<eng::Canvas>();
        ASSERT_TRUE(rect && canvas && g.activeInHierarchy()) << g.name() << " is not on screen";
        const eng::Vec2 size = rect->rectSize() * canvas->scaleFactor();
        const eng::Vec2 at = rect->screenPosition() + eng::Vec2{(0.5f - rect->pivot.x) * size.x, (0.5f - rect->pivot.y) * size.y};
        play("t=0 click " + std::to_string(at.x) + " " + std::to_string(at.y));
        frames(2, kDt);
    }
    eng::GameObject& panelButton(const char* name) {
        eng::Transform* t = hud().replayPanel->transform().find(name);
        EXPECT_TRUE(t) << name;
        return t->gameObject();
    }
};

TEST_F(ReplayPanelTest, TheReplayIsPlayedFromTheResultsWithTheMouse) {
    RaceUI* ui = loadRace("Track01", "Circuit", 3, 2);
    ASSERT_TRUE(ui);
    ui->CloseNitroPop();
    ui->HelpContinueClick();
    ASSERT_TRUE(runUntil([] { return race().raceStarted; }, 12));
    run(8);
    // The dial and nitro bar are the driver's: drawn while racing, not on the end pages or in
    // the replay (where the stopped driving model would read N and 0 under a moving truck).
    eng::Canvas* dashboard = eng::findObject("Dashboard")->getComponent<eng::Canvas>();
    EXPECT_TRUE(dashboard->enabled());
    playerStats()->FinishRace();  // the player's race ends here
    ASSERT_TRUE(runUntil([] { return race()._raceState == RaceState::Complete; }, 5));
    run(1);
    EXPECT_FALSE(dashboard->enabled());
    ReplayManager* rp = ReplayManager::instance.get();
    ASSERT_TRUE(rp);
    EXPECT_GE(rp->TotalFrames, 8 * 50);
    // The page of the player's place, whichever it is.
    eng::GameObject& page = LvlCompletePageHandler::Instance->gameObject().activeInHierarchy()
                                ? LvlCompletePageHandler::Instance->gameObject()
                                : LevelFailPageHandler::Instance->gameObject();
    ASSERT_TRUE(page.activeInHierarchy()) << "rank " << playerStats()->rank;
    eng::Transform* replayButton = page.transform().find("PopUp")->find("ReplayButton");
    ASSERT_TRUE(replayButton);

    click(replayButton->gameObject());
    EXPECT_EQ(race()._raceState, RaceState::Replay);
    EXPECT_TRUE(shown(ui->replayPanel));
    EXPECT_FALSE(page.activeInHierarchy()) << "the page steps aside";
    EXPECT_TRUE(CameraManager::instance->cinematicCamera->enabled());
    run(1);
    EXPECT_FALSE(dashboard->enabled());
    EXPECT_GT(ui->progressBar->fillAmount, 0);

    click(panelButton("FastButton"));
    EXPECT_EQ(rp->PlaybackSpeed, 2);
    click(panelButton("FastButton"));
    EXPECT_EQ(rp->PlaybackSpeed, 1) << "2 pressed twice is normal speed";
    click(panelButton("FasterButton"));
    EXPECT_EQ(rp->PlaybackSpeed, 4);
    click(panelButton("RewindButton"));
    EXPECT_EQ(rp->PlaybackSpeed, -2);
    ASSERT_TRUE(runUntil([&] { return rp->PlaybackSpeed == 1; }, 5)) << "the rewind ends at the start";
    click(panelButton("PauseButton"));
    EXPECT_EQ(eng::Time::scale(), 0);
    const int paused = rp->CurrentFrame;
    frames(10, kDt);
    EXPECT_EQ(rp->CurrentFrame, paused);
    click(panelButton("PauseButton"));
    EXPECT_EQ(eng::Time::scale(), 1);
    click(panelButton("SlowButton"));
    EXPECT_EQ(eng::Time::scale(), rp->slowMotionScale);
    click(panelButton("PlayButton"));
    EXPECT_EQ(eng::Time::scale(), 1);
    EXPECT_EQ(rp->PlaybackSpeed, 1);
    run(1);
    click(panelButton("RestartButton"));
    EXPECT_LT(rp->CurrentFrame, 5);
    click(panelButton("CameraButton"));
    EXPECT_TRUE(CameraManager::instance->playerCamera->enabled()) << "from the trackside camera to the player's";

    click(panelButton("ExitButton"));
    EXPECT_EQ(race()._raceState, RaceState::Complete);
    EXPECT_FALSE(shown(ui->replayPanel));
    EXPECT_TRUE(page.activeInHierarchy()) << "back to the page it was started from";
}

}  // namespace
