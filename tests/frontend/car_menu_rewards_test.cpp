// The game modes opening by progress and by video, the menu pages' rewarded videos each paid
// once, and a locked level opened by its video without the count ever going down or past the
// last level.

#include <gtest/gtest.h>

#include "frontend/game_mode_unlock_pop.h"
#include "frontend/lvl_selection_handler.h"
#include "platform/store.h"
#include "tests/frontend/car_menu_fixture.h"

namespace fetest {
namespace {

using State = MenuManager::State;

class CarMenuRewards : public CarMenuTest {
protected:
    static bool popupShows(const char* content) {
        GameModeUnlockPop* pop = GameModeUnlockPop::Instance.get();
        return pop && pop->isOpen() && shown(std::string("UnlockPopup/PopUp/") + content);
    }
    /// The level page of the Circuit mode.
    void openLevelPage() {
        tap("ModeCircuit");
        settle();
        tap("VehicleSelectPanel/SelectBtn");
        settle();
        ASSERT_EQ(page(), State::TrackSelect);
    }
};

TEST_F(CarMenuRewards, ModesOpenByProgressOneSecondAfterThePageWithTheirPopup) {
    ASSERT_TRUE(openMenu());
    EXPECT_TRUE(shown("ModeTimeTrial/Lock")) << "a fresh game has both modes locked";
    EXPECT_TRUE(shown("ModeElimination/Lock"));
    EXPECT_FALSE(GameModeUnlockPop::Instance->isOpen());
    tap("ModeTimeTrial");  // a press that reaches a locked card opens nothing
    EXPECT_EQ(page(), State::GameMode);

    // Two Circuit levels won: three open. The next visit opens Time Trial, with its popup.
    eng::Store::setInt("LevelsUnlcoked_Circuit", 3);
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(eng::Store::getInt("TimeTrialUnlocked", 0), 1);
    EXPECT_EQ(eng::Store::getInt("ElimiationUnlocked", 0), 0);
    EXPECT_TRUE(popupShows("TimeTrial"));
    EXPECT_FALSE(popupShows("Elimination"));
    tap("UnlockPopup/PopUp/CloseBtn");
    EXPECT_FALSE(GameModeUnlockPop::Instance->isOpen());
    EXPECT_FALSE(shown("ModeTimeTrial/Lock"));
    tap("ModeTimeTrial");
    EXPECT_EQ(page(), State::VehicleSelect);
    EXPECT_EQ(menu()._raceType, RaceType::Checkpoints);

    // Five in another mode opens Elimination; when both open at once the popup shows it.
    eng::Store::setInt("TimeTrialUnlocked", 0);
    eng::Store::setInt("LevelsUnlcoked_CheckPoints", 5);
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(eng::Store::getInt("TimeTrialUnlocked", 0), 1);
    EXPECT_EQ(eng::Store::getInt("ElimiationUnlocked", 0), 1);
    EXPECT_TRUE(popupShows("Elimination"));
    EXPECT_FALSE(popupShows("TimeTrial"));
    key("back");
    EXPECT_FALSE(GameModeUnlockPop::Instance->isOpen()) << "the back key closes the popup, not the page";
    EXPECT_EQ(page(), State::GameMode);
    EXPECT_TRUE(inScene("CarMenu"));

    // With both open the page shows no lock and no popup.
    ASSERT_TRUE(openMenu());
    EXPECT_FALSE(shown("ModeTimeTrial/Lock"));
    EXPECT_FALSE(shown("ModeElimination/Lock"));
    EXPECT_FALSE(GameModeUnlockPop::Instance->isOpen());
}

TEST_F(CarMenuRewards, EachPageVideoPaysOnceAndModesOpenByVideo) {
    startAds();
    ASSERT_TRUE(openMenu());
    // The Time Trial video with Circuit already at five opens Elimination too, by the re-check.
    eng::Store::setInt("LevelsUnlcoked_Circuit", 5);
    eng::Store::setInt("ElimiationUnlocked", 0);
    tap("ModeTimeTrial/Lock/Video");
    EXPECT_EQ(ads().rewardnum, toInt(RewardNumber::TimeTrialMode));
    ASSERT_TRUE(watchToTheEnd());
    EXPECT_EQ(eng::Store::getInt("TimeTrialUnlocked", 0), 1);
    EXPECT_EQ(eng::Store::getInt("ElimiationUnlocked", 0), 1);
    EXPECT_TRUE(popupShows("Elimination"));
    EXPECT_EQ(ads().rewardnum, 0);
    tap("UnlockPopup/PopUp/CloseBtn");
    dismissAdvert();

    // Coins on the truck page and on the level page: 2500 each, once each.
    tap("ModeCircuit");
    settle();
    dismissAdvert();
    tap("VehicleSelectPanel/CoinVideoBtn");
    ASSERT_TRUE(watchToTheEnd());
    EXPECT_EQ(coins(), 2500);
    EXPECT_EQ(object("VehicleSelectPanel/CoinsObj/Coins")->getComponent<eng::Text>()->text, "2,500");
    ads().OnRewardedEarned();  // a second report of the same video pays nothing
    EXPECT_EQ(coins(), 2500);
    tap("VehicleSelectPanel/SelectBtn");
    settle();
    tap("TrackSelectPanel/CoinVideoBtn");
    ASSERT_TRUE(watchToTheEnd());
    EXPECT_EQ(coins(), 5000);
    EXPECT_EQ(object("TrackSelectPanel/CoinsObj/Coins")->getComponent<eng::Text>()->text, "5,000");

    // A video closed early pays nothing, and its number is not paid by a later video.
    tap("TrackSelectPanel/CoinVideoBtn");
    run(6);
    dismissAdvert();
    EXPECT_EQ(coins(), 5000);
    EXPECT_EQ(ads().rewardnum, 0);
}

TEST_F(CarMenuRewards, AStaleNumberNeverReachesAnUnloadedPage) {
    startAds();
    ASSERT_TRUE(openMenu());
    ads().rewardnum = toInt(RewardNumber::LevelPageCoins);
    ASSERT_TRUE(eng::SceneRuntime::loadNow("Track01"));
    frames(2, kDt);
    ads().OnRewardedEarned();  // the menu is gone: nothing to pay, nothing to call
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(ads().rewardnum, 0);
}

TEST_F(CarMenuRewards, ALockedLevelOpensByItsVideoWithoutLoweringOrOverrunningTheCount) {
    startAds();
    eng::Store::setInt("LevelsUnlcoked_Circuit", 3);
    eng::Store::setInt("TimeTrialUnlocked", 1);
    eng::Store::setInt("ElimiationUnlocked", 1);
    ASSERT_TRUE(openMenu());
    openLevelPage();
    ASSERT_EQ(menu().trackIndex, 2) << "the page opens on the newest open level";
    for (int i = 0; i < 4; ++i) {
        tap("TrackSelectPanel/NextBtn");
        settle(0.6f);
    }
    ASSERT_EQ(LvlSelectionHandler::Instance->SelectedLvlIndex, 6);
    EXPECT_TRUE(shown("Level07/LockBtn"));
    tap("Level07/LockBtn");  // a locked tile does nothing but click
    EXPECT_EQ(page(), State::TrackSelect);
    tap("LockedActions/WatchLevel");
    ASSERT_TRUE(watchToTheEnd());
    EXPECT_EQ(eng::Store::getInt("LevelsUnlcoked_Circuit", 1), 7) << "levels up to the watched one open";
    EXPECT_TRUE(shown("Level07/RaceBtn"));
    EXPECT_FALSE(shown("LockedActions"));

    // Watching on an open level never lowers the count; the count never passes the last level.
    LvlSelectionHandler& lvl = *LvlSelectionHandler::Instance;
    lvl.SelectedLvlIndex = 1;
    lvl.watchtounlock();
    EXPECT_EQ(eng::Store::getInt("LevelsUnlcoked_Circuit", 1), 7);
    lvl.SelectedLvlIndex = 45;
    lvl.watchtounlock();
    EXPECT_EQ(eng::Store::getInt("LevelsUnlcoked_Circuit", 1), MenuManager::TotalLvls);
    // Another mode's count is its own.
    EXPECT_EQ(eng::Store::getInt("LevelsUnlcoked_CheckPoints", 1), 1);
}

}  // namespace
}  // namespace fetest
