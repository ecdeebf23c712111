// The race HUD's buttons and results on Track01 with the HUD template: pause and settings
// (time scale and volume), restart and home (scene loads), the coin and unlock rules of the
// results, the doubled reward, the nitro offer, the race information queue and the
// timed-out fail panel.

#include <algorithm>

#include "monetisation/ad_manager.h"
#include "platform/audio.h"
#include "platform/scene_manager.h"
#include "race/rank_manager.h"
#include "state/save_keys.h"
#include "state/store_manager.h"
#include "tests/race/hud/hud_fixture.h"
#include "tests/support/ui_audit.h"

namespace {

using test::RaceHudTest;

// Works the race HUD on Track01 through its own click handlers and scripted keys, then checks the
// race state, time scale, volume, saved store and loaded scene that follow. A test gets its HUD
// from racing(), which loads a Circuit race and runs the countdown, or from loadRace() when what
// happens before the start matters. finishAs() then forces a result, so nobody has to drive to the
// line. Race, HUD, end pages and level number are all reached through statics, so a level is set
// before the scene loads, and a HUD pointer is good only until the next load.
class RaceHudButtonsTest : public RaceHudTest {
protected:
    /// A Circuit race on level `level`, started (countdown run) and ranked.
    RaceUI* racing(int level = 1) {
        // Set before the load, because loadRace() already runs the scene's first frame with these
        // values.
        MenuManager::LvlNo = level;
        MenuManager::LvlReward = progression::levelReward(level);
        RaceUI* ui = loadRace("Track01", "Circuit");
        if (!ui) return nullptr;
        // Goes straight to the countdown, past the nitro offer and the help panel that level 1
        // would otherwise show.
        ui->StartCountDownAndCamAnim();
        // The 12 s are a limit, not a wait. A race that has not started by then gives null, which
        // the caller's ASSERT_TRUE reports.
        if (!runUntil([] { return race().raceStarted; }, 12)) return nullptr;
        // Some frames of racing, so that the ranking has run before a test reads a rank or
        // replaces it.
        run(0.5f);
        return ui;
    }
    /// Ends the race now with the player at `rank` and runs the results.
    void finishAs(int rank) {
        // Needs a loaded race with a player in it, as the pointer is used unchecked.
        Statistics* me = playerStats();
        me->finishedRace = true;
        race().SwitchRaceState(RaceState::Complete);
        // Written after the state switch and just before the results, with no frame between, so
        // that the results read this place and not one the ranking worked out.
        me->rank = rank;
        hud().ShowRaceResults();
    }
    static AdManager* ads() {
        // Made on first use and shared after that. Callers use the returned pointer at once, so
        // the component must have set Instance by the time addComponent returns.
        if (!AdManager::Instance) eng::createObject("AdManager")->addComponent<AdManager>();
        return AdManager::Instance.get();
    }
};

TEST_F(RaceHudButtonsTest, PauseAndSettingsHoldTimeAndSilenceTheRaceUntilResumed) {
    // Saved before the scene loads, since the slider takes its starting value from the store.
    eng::Store::setFloat(savekeys::kMasterVolume, 0.6f);
    RaceUI* ui = racing();
    ASSERT_TRUE(ui);
    EXPECT_FLOAT_EQ(ui->masterVolume->value(), 0.6f) << "the slider starts at the saved volume";
    ui->PauseResume();
    EXPECT_EQ(race()._raceState, RaceState::Paused);
    EXPECT_EQ(eng::Time::scale(), 0);
    EXPECT_EQ(eng::AudioListener::volume(), 0);
    EXPECT_TRUE(shown(ui->pausePanel));
    EXPECT_FALSE(shown(ui->racePanel));
    const float raceTime = playerStats()->totalTimeCounter;
    run(1);
    // Compared exactly: at time scale 0 the clock may not gain even a rounding error during the
    // second that is run.
    EXPECT_EQ(playerStats()->totalTimeCounter, raceTime) << "paused: the race clock stands";

    ui->SettingsClick();
    EXPECT_TRUE(shown(ui->settingsPanel));
    EXPECT_FALSE(shown(ui->pausePanel));
    // The slider saves 0.3 at once, but the listener has to stay at 0 while the race is paused.
    // The new volume is heard only after the second PauseResume().
    ui->masterVolume->setValue(0.3f);
    EXPECT_FLOAT_EQ(eng::Store::getFloat(savekeys::kMasterVolume, 1), 0.3f);
    ui->SettingsClose();
    EXPECT_EQ(race()._raceState, RaceState::Paused);
    EXPECT_TRUE(shown(ui->pausePanel));
    EXPECT_EQ(eng::Time::scale(), 0);
    EXPECT_EQ(eng::AudioListener::volume(), 0);

    ui->PauseResume();
    EXPECT_EQ(race()._raceState, RaceState::Racing);
    EXPECT_EQ(eng::Time::scale(), 1);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.3f) << "resuming restores the saved volume";
    EXPECT_TRUE(shown(ui->racePanel));
}

TEST_F(RaceHudButtonsTest, AControllerPausesAndStepsBackOutOfThePausePagesWithB) {
    RaceUI* ui = racing();
    ASSERT_TRUE(ui);
    // Plays a one-line script whose tap is due at once, then runs three frames so that the HUD has
    // handled it before the state is read.
    auto press = [&](const std::string& what) {
        play("t=0 " + what);
        frames(3, kDt);
    };
    press("button tap Start");
    ASSERT_EQ(race()._raceState, RaceState::Paused);
    ui->SettingsClick();
    press("button tap B");
    EXPECT_EQ(race()._raceState, RaceState::Paused) << "B on the settings is its BACK button";
    EXPECT_TRUE(shown(ui->pausePanel));
    press("button tap B");
    EXPECT_EQ(race()._raceState, RaceState::Racing) << "B on the pause resumes";
    EXPECT_EQ(eng::Time::scale(), 1);
    // Escape is the keyboard's own pause toggle: one press, one toggle.
    press("key tap Escape");
    // If the same press were handled twice, the second toggle would undo the first and this would
    // read Racing.
    EXPECT_EQ(race()._raceState, RaceState::Paused);
    press("key tap Escape");
    EXPECT_EQ(race()._raceState, RaceState::Racing);
}

TEST_F(RaceHudButtonsTest, RestartFromPauseUnpausesFadesAndReloadsTheTrack) {
    RaceUI* ui = racing();
    ASSERT_TRUE(ui);
    AdManager* ad = ads();
    // Held as a Ref and not a raw pointer, because a Ref turns false once its object is destroyed.
    // That is how the last line can tell that the old scene is gone.
    const eng::Ref<eng::GameObject> oldPlayer = eng::findWithTag("Player");
    ui->PauseResume();
    // Read after pausing, so that only an interstitial asked for by the restart itself is counted.
    const int asked = ad->interstitialsAsked;
    ui->Restart_Pause();
    EXPECT_EQ(eng::Time::scale(), 1) << "unpaused first, so the fade can run";
    EXPECT_TRUE(shown(ui->LoadingObj));
    EXPECT_EQ(ad->interstitialsAsked, asked + 1);
    run(0.5f);
    EXPECT_EQ(RaceUI::instance.get(), ui) << "still fading";
    // The old HUD serves only as an address to compare with here. Once the scene has been
    // reloaded, ui must not be dereferenced.
    ASSERT_TRUE(runUntil([&] { return RaceUI::instance.get() != ui; }, 2)) << "the track was not reloaded";
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Track01");
    EXPECT_FALSE(oldPlayer) << "a fresh track scene, the old race gone";
}

TEST_F(RaceHudButtonsTest, HomeLeavesForTheMenuScene) {
    RaceUI* ui = racing();
    ASSERT_TRUE(ui);
    finishAs(1);
    ui->menuScene = "EngineTest";  // any scene of the build stands in for the menu
    ui->HomeClick();
    ASSERT_TRUE(runUntil([] { return eng::SceneManager::activeSceneName() == "EngineTest"; }, 3));
    EXPECT_FALSE(RaceUI::instance);
}

// One race and its expected outcome: the level raced, the highest level open beforehand and the
// finishing place, then what the results must leave behind. The rows agree with a full reward of
// 100 × (level + 1), so level 3 pays 400 for first place and 400 / 2 = 200 for second. The next
// level opens only if the raced level was the highest open one and is not the last.
struct ResultCase {
    int level, unlocked, rank;
    int coins;        // paid
    int unlockedAfter;
    bool completePage;
};

TEST_F(RaceHudButtonsTest, ResultsPayTheLevelRewardByPositionAndUnlockOnlyTheNextLevel) {
    const ResultCase cases[] = {
        {3, 3, 1, 400, 4, true},    // the highest level won: the next opens
        {3, 3, 2, 200, 4, true},    // second place: half the reward
        {2, 5, 1, 300, 5, true},    // an older level: paid, nothing opens
        {30, 30, 1, 3100, 30, true},  // the last level opens nothing
        {3, 3, 3, 0, 3, false},     // third: the fail page, nothing paid
        {3, 3, 0, 0, 3, false},     // never ranked: no division by the position
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " rank " + std::to_string(c.rank));
        // A new store for each row, so that coins start from 0 and no unlock carries over. It has
        // to come before racing(), which writes the race preferences into it.
        eng::Store::openInMemory();
        eng::Store::setInt(savekeys::kLevelsUnlockedCircuit, c.unlocked);
        RaceUI* ui = racing(c.level);
        ASSERT_TRUE(ui);
        finishAs(c.rank);
        // More frames in the end state, so that a reward paid again on a later frame would show up
        // in the coins.
        run(0.2f);
        EXPECT_EQ(StoreManager::GetCoins(), c.coins);
        EXPECT_EQ(ui->rewardValue, c.coins);
        EXPECT_EQ(eng::Store::getInt(savekeys::kLevelsUnlockedCircuit, 1), c.unlockedAfter);
        EXPECT_EQ(LvlCompletePageHandler::Instance->gameObject().activeSelf(), c.completePage);
        // Together with the line above: exactly one of the two end pages is active, whatever the
        // rank.
        EXPECT_EQ(LevelFailPageHandler::Instance->gameObject().activeSelf(), !c.completePage);
        if (!c.completePage) {
            EXPECT_EQ(ui->failTitle->text, "");
            EXPECT_EQ(ui->failReason->text, "Finish among the Top 2 to unlock the next level.");
            // Third place still shows its position box, while rank 0 has no place to show.
            EXPECT_EQ(shown(ui->LFPosObj), c.rank >= 1);
        } else {
            EXPECT_EQ(ui->RewardTxt->text, std::to_string(c.coins));
        }
    }
}

TEST_F(RaceHudButtonsTest, DoubledRewardPaysTwiceTheRewardOnceThenLeavesForTheMenu) {
    RaceUI* ui = racing(3);
    ASSERT_TRUE(ui);
    AdManager* ad = ads();
    ui->menuScene = "EngineTest";
    // A doubled-reward number left over from an earlier video pays nothing before the results.
    ad->rewardnum = toInt(RewardNumber::DoubleRaceReward);
    ad->OnRewardedEarned();
    EXPECT_EQ(StoreManager::GetCoins(), 0);
    EXPECT_EQ(ad->rewardnum, 0);
    // One frame is enough for a requested menu load to happen, as the end of this test shows, so a
    // wrong request would be seen here.
    frames(1, kDt);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Track01") << "no menu load at the race";

    finishAs(1);
    ASSERT_EQ(StoreManager::GetCoins(), 400);
    ui->watch2xvideo();
    EXPECT_EQ(ad->rewardnum, toInt(RewardNumber::DoubleRaceReward));
    ad->OnRewardedEarned();
    ui->video2xreward();  // a second payment report in the same frame
    // The video pays 2 × 400 on top of the 400 already paid. If the second report counted as well,
    // the total would be 2000.
    EXPECT_EQ(StoreManager::GetCoins(), 1200) << "400 from the results, 800 from the video";
    EXPECT_EQ(ui->RewardTxt->text, "800");
    EXPECT_EQ(ad->rewardnum, 0);
    EXPECT_TRUE(shown(ui->LoadingObj));
    // The menu comes on the very next frame, with no fade to wait for as there is on a restart.
    frames(1, kDt);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "EngineTest");
}

TEST_F(RaceHudButtonsTest, NitroVideoGrantsAFullTankAndStartsTheRaceOnlyWhileTheOfferIsOpen) {
    // Level 2, because on level 1 closing the offer leads to the help panel and not to the
    // countdown.
    MenuManager::LvlNo = 2;
    RaceUI* ui = loadRace("Track01", "Circuit");
    ASSERT_TRUE(ui);
    ASSERT_EQ(race()._raceState, RaceState::StartNitro);
    VehicleControl* truck = VehicleCamera::instance->carScript.get();
    ASSERT_TRUE(truck);
    ui->WatchForNitroClick();
    EXPECT_TRUE(ui->getnitrovideo);
    EXPECT_TRUE(shown(ui->NitroPopPanel)) << "the offer stays open while the video plays";
    // Stands in for the report that the video was watched. It fills the tank, closes the offer and
    // clears the flag set by the click, so the flag does not outlive the offer.
    ui->nitrovideosuss();
    EXPECT_EQ(truck->PowerShiftValue, 100);
    EXPECT_FALSE(ui->getnitrovideo);
    EXPECT_TRUE(race().startCountdown) << "level 2: closing the offer starts the countdown";
    EXPECT_FALSE(ui->canvasObj->activeSelf()) << "the race panel waits for the start";
    ASSERT_TRUE(runUntil([] { return race().raceStarted; }, 12));
    EXPECT_TRUE(ui->canvasObj->activeSelf());
}

TEST_F(RaceHudButtonsTest, AnUnpaidNitroVideoDoesNotRestartTheCountdownWhenALaterVideoPays) {
    MenuManager::LvlNo = 2;
    RaceUI* ui = loadRace("Track01", "Circuit");
    ASSERT_TRUE(ui);
    ui->WatchForNitroClick();  // the video is closed before it pays
    ui->CloseNitroPop();
    // The flag marks a nitro video as pending. Left set after the offer closes, it would let the
    // video paid at the end of the race count as this one.
    EXPECT_FALSE(ui->getnitrovideo);
    ASSERT_TRUE(runUntil([] { return race().raceStarted; }, 12));
    finishAs(1);
    // The doubled reward pays: only it is paid; no countdown, no hidden HUD.
    AdManager* ad = ads();
    ui->menuScene = "EngineTest";
    ui->watch2xvideo();
    ad->OnRewardedEarned();
    // No frame runs after the payment, so the track and this HUD are still loaded when these lines
    // read them. The menu load would come with the next frame.
    EXPECT_FALSE(race().startCountdown);
    EXPECT_EQ(race()._raceState, RaceState::Complete);
    EXPECT_TRUE(ui->canvasObj->activeSelf());
}

TEST_F(RaceHudButtonsTest, WaitingRaceMessagesShowNewestFirstForTwoSecondsEach) {
    RaceUI* ui = loadRace("Track01", "Circuit");
    ASSERT_TRUE(ui);
    eng::Text& line = *ui->racingUI.raceInfo;
    ui->ShowRaceInfo("first", 1.0f, eng::Color{1, 0, 0, 1});
    // These three have to wait behind "first". Each asks for 5 s but gets the fixed 2 s of a
    // waiting message; if the asked time were kept, the gap checked at the end would be about 5.5
    // s.
    for (const char* m : {"a", "b", "c"}) ui->ShowRaceInfo(m, 5.0f, eng::Color{0, 1, 0, 1});
    EXPECT_EQ(line.text, "first");
    std::vector<std::pair<std::string, float>> seen;  // text, game time when it appeared
    std::string last = line.text;
    // Has to outlast the whole queue: about 1.5 s for "first" and 3 × 2.5 s for the others, some 9
    // s of game time.
    for (int i = 0; i < 600; ++i) {
        frames(1, kDt);
        if (line.text != last) {
            last = line.text;
            // The line is blank between messages. Blanks update last but are not recorded, so seen
            // holds only the moments when a message appears.
            if (!last.empty()) seen.emplace_back(last, static_cast<float>(eng::Time::gameTime()));
        }
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "c");
    EXPECT_EQ(seen[1].first, "b");
    EXPECT_EQ(seen[2].first, "a");
    // Measured between two waiting messages, because "first" ran for its own 1 s.
    EXPECT_NEAR(seen[2].second - seen[1].second, 2.5f, 0.1f) << "2 s shown, 0.5 s fading";
}

TEST_F(RaceHudButtonsTest, OrdinalSuffixesAndAPositionBeyondSixKeepsTheLabel) {
    EXPECT_EQ(RaceUI::ordinalSuffix(1), "ST");
    EXPECT_EQ(RaceUI::ordinalSuffix(2), "ND");
    EXPECT_EQ(RaceUI::ordinalSuffix(3), "RD");
    EXPECT_EQ(RaceUI::ordinalSuffix(6), "TH");
    // Outside 1 to 6 there is no suffix at all, which the caller can tell apart from a text. 0 is
    // the rank of a racer who was never ranked.
    EXPECT_FALSE(RaceUI::ordinalSuffix(7));
    EXPECT_FALSE(RaceUI::ordinalSuffix(0));
}

TEST_F(RaceHudButtonsTest, AStandingTruckTimesOutOfATimeTrialOntoTheFailPanel) {
    eng::Store::setInt(savekeys::kLevelsUnlockedCheckPoints, 1);
    RaceUI* ui = loadRace("Track01", "Checkpoints");
    ASSERT_TRUE(ui);
    ui->StartCountDownAndCamAnim();
    // No driving input is given, so the truck stands still until the checkpoint time runs out. The
    // 40 s only limit the wait.
    ASSERT_TRUE(runUntil([] { return race()._raceState == RaceState::KnockedOut; }, 40)) << "no time-out";
    EXPECT_TRUE(VehicleCamera::raceCompleted);
    EXPECT_TRUE(shown(LevelFailPageHandler::Instance->PopUp));
    EXPECT_TRUE(shown(ui->failRacePanel));
    EXPECT_EQ(ui->failTitle->text, "TIMED OUT");
    EXPECT_EQ(ui->failReason->text, "You ran out of time.");
    EXPECT_FALSE(LvlCompletePageHandler::Instance->gameObject().activeSelf());
    // Two more seconds on the fail page, to catch coins or an unlock that come late.
    run(2);
    EXPECT_EQ(StoreManager::GetCoins(), 0);
    EXPECT_EQ(eng::Store::getInt(savekeys::kLevelsUnlockedCheckPoints, 1), 1);
}

TEST_F(RaceHudButtonsTest, ExitFromPauseKnocksThePlayerOutWithTheLeftReason) {
    RaceUI* ui = racing();
    ASSERT_TRUE(ui);
    ui->PauseResume();
    ui->Exit();
    EXPECT_EQ(eng::Time::scale(), 1);
    EXPECT_EQ(race()._raceState, RaceState::KnockedOut);
    EXPECT_TRUE(playerStats()->knockedOut);
    EXPECT_EQ(ui->failReason->text, "You Left From Race");
    EXPECT_TRUE(shown(LevelFailPageHandler::Instance->PopUp));
    // Read from the race and not assumed, since the place depends on how the grid was ranked. It
    // must be at least 1 for the position box to show.
    const int rank = playerStats()->rank;
    ASSERT_GE(rank, 1);
    EXPECT_TRUE(shown(ui->LFPosObj)) << "the fail page opens with the place the player left in";
    EXPECT_EQ(ui->LFPosTxt->text, std::to_string(rank));
    eng::Transform* replay = LevelFailPageHandler::Instance->PopUp->transform().find("ReplayButton");
    ASSERT_TRUE(replay);
    EXPECT_TRUE(replay->gameObject().activeInHierarchy()) << "the race so far can be watched from the fail page";
}

TEST_F(RaceHudButtonsTest, ADriftRaceHasItsOwnHelpNoPositionBoxAndALapTextThatFits) {
    RaceUI* ui = loadRace("Track01", "Drift", 2, 0);
    ASSERT_TRUE(ui);
    ui->CloseNitroPop();  // level 1: the help panel, with the drift mode's own text
    EXPECT_TRUE(shown("DriftHelp"));
    EXPECT_FALSE(shown("CircuitHelp"));
    ui->HelpContinueClick();
    ASSERT_TRUE(runUntil([] { return race().raceStarted; }, 12));
    run(0.5f);
    // Both boxes are reached as the parents of their texts, which works even while a box is
    // hidden.
    eng::GameObject& rankBox = ui->racingUI.rank->transform().parent()->gameObject();
    eng::GameObject& lapBox = ui->racingUI.lap->transform().parent()->gameObject();
    EXPECT_FALSE(rankBox.activeInHierarchy()) << "no empty POS box";
    EXPECT_EQ(lapBox.getComponent<eng::RectTransform>()->anchoredPosition,
              rankBox.getComponent<eng::RectTransform>()->anchoredPosition) << "the lap box moves up to the first place";
    EXPECT_EQ(ui->racingUI.lap->text, "Lap 1/2");
    const auto ink = test::textInk(*ui->racingUI.lap);
    ASSERT_TRUE(ink);
    const auto [lo, hi] = test::screenRect(*lapBox.getComponent<eng::RectTransform>());
    // Only the left and right edges are compared, so this checks the width of the text and not its
    // height.
    EXPECT_GE(ink->first.x, lo.x);
    EXPECT_LE(ink->second.x, hi.x) << "\"Lap 1/2\" stays inside its box";
    ui->PauseResume();
    ui->Exit();
    ASSERT_EQ(race()._raceState, RaceState::KnockedOut);
    EXPECT_FALSE(shown(ui->LFPosObj)) << "a drift race's rank is its medal tier, not a place";
}

TEST_F(RaceHudButtonsTest, APauseTakenBeforeTheCountdownResumesWhereItWasAndTheRaceStillStarts) {
    RaceUI* ui = loadRace("Track01", "Circuit");  // opens on the nitro offer
    ASSERT_TRUE(ui);
    // Each state is set directly, so both rounds run on one loaded scene. The settings are opened
    // and closed during the pause because that must not overwrite the remembered state.
    for (RaceState before : {RaceState::StartNitro, RaceState::Help}) {
        race().SwitchRaceState(before);
        ui->PauseResume();
        EXPECT_EQ(race()._raceState, RaceState::Paused);
        ui->SettingsClick();
        ui->SettingsClose();
        ui->PauseResume();
        EXPECT_EQ(race()._raceState, before) << "resumed where the pause was taken";
        EXPECT_EQ(eng::Time::scale(), 1);
    }
    // The second round ended in Help, so its panel is up and the race can go on from there.
    EXPECT_TRUE(shown(ui->HelpPanel));
    ui->HelpContinueClick();
    EXPECT_TRUE(runUntil([] { return race().raceStarted; }, 12)) << "the countdown still runs";
    EXPECT_EQ(race()._raceState, RaceState::Racing);
    // From here on the race is over for the player, and the pause toggle must leave the state
    // alone.
    race().KnockoutRacer(playerStats(), false);
    ASSERT_EQ(race()._raceState, RaceState::KnockedOut);
    ui->PauseResume();
    EXPECT_EQ(race()._raceState, RaceState::KnockedOut) << "no pause over the fail page";
}

TEST_F(RaceHudButtonsTest, TheBackKeyOnTheRaceEndPagesGoesHomeOnceTheirHomeWayShows) {
    auto home = [] { return eng::SceneManager::activeSceneName() == "EngineTest"; };
    for (int rank : {3, 1}) {
        SCOPED_TRACE("finished " + std::to_string(rank));
        play("");  // no key of the last round left to come
        RaceUI* ui = racing();
        ASSERT_TRUE(ui);
        ui->menuScene = "EngineTest";  // any scene of the build stands in for the menu
        finishAs(rank);
        // Times count from this call. On the complete page the tap at 0.1 s comes before CONTINUE
        // shows and must do nothing, and the one at 3.5 s goes home. On the fail page the first
        // tap is enough, which leaves the second still pending when the next round begins.
        play("t=0.1 key tap Escape\nt=3.5 key tap Escape\n");
        if (rank > 2) {  // the fail page's HOME shows at once
            EXPECT_TRUE(runUntil(home, 3));
            continue;
        }
        // Stops at 3 s, after the first tap and before the second, so a HUD still in place shows
        // that the first was ignored.
        run(3);
        EXPECT_EQ(RaceUI::instance.get(), ui) << "the complete page's CONTINUE shows only after 3 s";
        EXPECT_TRUE(runUntil(home, 3));
    }
}

TEST_F(RaceHudButtonsTest, APlayerBelowTheStandingsRowsSeesTheirOwnPlaceOnTheLastRow) {
    RaceUI* ui = loadRace("Track01", "Circuit", 3, 7);
    ASSERT_TRUE(ui);
    ui->StartCountDownAndCamAnim();
    ASSERT_TRUE(runUntil([] { return race().raceStarted; }, 12));
    run(0.5f);
    RankManager& rk = *RankManager::instance;
    ASSERT_EQ(rk.totalRacers, 8);
    const std::vector<RaceUI::RacerInfoUI>& rows = ui->racingUI.inRaceStandings;
    ASSERT_LT(rows.size(), 8u) << "the table is shorter than the field";
    // Left enabled, the manager could sort the racers again during the frame that placePlayer()
    // runs, and undo the order.
    rk.setEnabled(false);  // the order is set by hand below
    // Moves the player to the 0-based place index and runs one frame so that the HUD redraws its
    // rows. Only the first totalRacers entries are searched, since the list may be longer than the
    // field.
    auto placePlayer = [&](int index) {
        auto it = std::find_if(rk.racerRanks.begin(), rk.racerRanks.begin() + rk.totalRacers,
                               [](const RankManager::Ranker& r) { return r.racer && r.racer->compareTag("Player"); });
        ASSERT_NE(it, rk.racerRanks.begin() + rk.totalRacers);
        // Copied before the erase, which invalidates the iterator.
        RankManager::Ranker me = *it;
        rk.racerRanks.erase(it);
        // The index applies to the list without the player, so the entry lands exactly there: with
        // seven others left, 7 puts the player behind them all, in eighth place.
        rk.racerRanks.insert(rk.racerRanks.begin() + index, me);
        frames(1, kDt);
    };
    const size_t last = rows.size() - 1;
    const std::string you = playerStats()->racerDetails.racerName;
    // The player's index and the number expected on the last of the six rows. Index 7 is eighth
    // place, below the table, so the last row reads 8. Index 2 has a row of its own, so the last
    // row goes back to 6. The low places come first, so the later cases also check that the row
    // loses the player's name and colour.
    const std::pair<int, const char*> cases[] = {{7, "8"}, {6, "7"}, {2, "6"}, {0, "6"}};
    for (const auto& [index, lastNumber] : cases) {
        placePlayer(index);
        SCOPED_TRACE("player at place " + std::to_string(index + 1));
        EXPECT_EQ(rows[last].position->text, lastNumber);
        if (index >= static_cast<int>(rows.size())) {
            EXPECT_EQ(rows[last].name->text, you);
            EXPECT_EQ(rows[last].name->color, ui->racingUI.playerColor);
        } else {
            EXPECT_EQ(rows[static_cast<size_t>(index)].name->text, you);
            EXPECT_NE(rows[last].name->text, you) << "the last row is the sixth racer again";
            EXPECT_EQ(rows[last].name->color, ui->racingUI.normalColor);
        }
        // The rows above the last keep their own numbers, 1 to 5, wherever the player is.
        for (size_t i = 0; i < last; ++i) EXPECT_EQ(rows[i].position->text, std::to_string(i + 1));
    }
}

}  // namespace
