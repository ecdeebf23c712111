// Level counts, mode and truck unlocks, race coins, best times and launches.
#include "state/progression.h"

#include <gtest/gtest.h>

#include "platform/store.h"
#include "state/player_data.h"
#include "state/save_keys.h"
#include "state/settingutils.h"
#include "state/store_manager.h"
#include "tests/state/saved_state_fixture.h"

namespace {

using ProgressionTest = state_test::SavedStateTest;
using eng::Store;

// Runs the progression rules against a real store file: level counts per mode, mode and truck
// unlocks, race coins, best times and the launch count. Tests often put raw keys in the store,
// call a progression function, and then check both its answer and what was saved. reopen() shows
// that a value reached the file, and writes() shows that a refused change wrote nothing. The key
// strings are spelled out, misspellings included, because they are the names under which progress
// is saved.
TEST_F(ProgressionTest, FreshInstall) {
    EXPECT_EQ(StoreManager::GetCoins(), 0);
    PlayerData::LoadCurrency();  // what the menu does when it loads
    EXPECT_EQ(PlayerData::currency, 100000);
    for (RaceType mode : {RaceType::Circuit, RaceType::LapKnockout, RaceType::Checkpoints}) {
        // A missing count reads as 1, so the first level of a mode can be played before anything
        // is saved.
        EXPECT_EQ(progression::unlockedLevels(mode), 1) << toString(mode);
        EXPECT_TRUE(progression::isLevelPlayable(mode, 1));
        EXPECT_FALSE(progression::isLevelPlayable(mode, 2));
    }
    // Circuit and Drift are open with nothing saved, while the other two wait for their unlock.
    EXPECT_TRUE(progression::isModeOpen(RaceType::Circuit));
    EXPECT_TRUE(progression::isModeOpen(RaceType::Drift));
    EXPECT_FALSE(progression::isModeOpen(RaceType::Checkpoints));
    EXPECT_FALSE(progression::isModeOpen(RaceType::LapKnockout));
    EXPECT_FALSE(progression::isTruckOwned(0));
    progression::ensureFirstTruckOwned();
    EXPECT_TRUE(progression::isTruckOwned(0));
    EXPECT_FALSE(progression::isTruckOwned(1));
    // These three reads pass their own default, so they check the default constants and not a
    // saved value.
    EXPECT_EQ(Store::getFloat(savekeys::kMasterVolume, savekeys::kDefaultMasterVolume), 1.0f);
    EXPECT_EQ(Store::getString(savekeys::kMobileControlType, savekeys::kTouch), "Touch");
    EXPECT_EQ(Store::getString(savekeys::kAutoAcceleration, savekeys::kFalse), "False");
    // The fixture sets both flags to false, so finding them true shows that these calls turned
    // them on.
    SETTINGUTILS::GetSaved_MusicStatus();
    SETTINGUTILS::GetSaved_SoundStatus();
    EXPECT_TRUE(SETTINGUTILS::music);
    EXPECT_TRUE(SETTINGUTILS::sound);
    EXPECT_EQ(progression::bestTimeText(RaceType::Circuit, 1), "--:--:--");
}

TEST_F(ProgressionTest, ModeKeys) {
    EXPECT_EQ(progression::modeKey(RaceType::Circuit), "LevelsUnlcoked_Circuit");
    // The endings "LapKnockOut" and "CheckPoints" are capitalised differently from toString(), so
    // a key built from the enumeration name would miss the saved count.
    EXPECT_EQ(progression::modeKey(RaceType::LapKnockout), "LevelsUnlcoked_LapKnockOut");
    EXPECT_EQ(progression::modeKey(RaceType::Checkpoints), "LevelsUnlcoked_CheckPoints");
    // These modes have no level count: they have no key, report 0 levels, refuse both kinds of
    // unlock and leave the store untouched.
    for (RaceType t :
         {RaceType::TimeTrial, RaceType::SpeedTrap, RaceType::Elimination, RaceType::Drift}) {
        EXPECT_FALSE(progression::modeKey(t).has_value()) << toString(t);
        EXPECT_EQ(progression::unlockedLevels(t), 0);
        EXPECT_FALSE(progression::unlockNextLevel(t, 1, 1, 30));
        EXPECT_FALSE(progression::watchToUnlock(t, 4));
    }
    EXPECT_EQ(writes(), 0);
}

TEST_F(ProgressionTest, WinningTheNewestLevelUnlocksTheNext) {
    Store::setInt("LevelsUnlcoked_Circuit", 5);
    // The arguments are the mode, the finishing position, the level just raced and the number of
    // levels. Level 5 equals the saved count of 5, so the count becomes 6.
    EXPECT_TRUE(progression::unlockNextLevel(RaceType::Circuit, 1, 5, 30));
    reopen();
    EXPECT_EQ(Store::getInt("LevelsUnlcoked_Circuit"), 6);
    EXPECT_TRUE(progression::isLevelPlayable(RaceType::Circuit, 6));
    EXPECT_FALSE(progression::isLevelPlayable(RaceType::Circuit, 7));
}

TEST_F(ProgressionTest, SecondPlaceUnlocksToo) {
    // No count is saved, so it stands at 1; finishing level 1 in second place raises it to 2.
    EXPECT_TRUE(progression::unlockNextLevel(RaceType::Checkpoints, 2, 1, 30));
    EXPECT_EQ(progression::unlockedLevels(RaceType::Checkpoints), 2);
}

TEST_F(ProgressionTest, ReplayingAnOlderLevelStoresNothing) {
    Store::setInt("LevelsUnlcoked_Circuit", 5);
    long before = writes();
    // Level 3 lies below the count of 5, so the next level is already open and nothing may be
    // written.
    EXPECT_FALSE(progression::unlockNextLevel(RaceType::Circuit, 1, 3, 30));
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(Store::getInt("LevelsUnlcoked_Circuit"), 5);
}

TEST_F(ProgressionTest, WinningTheLastLevelStoresNothing) {
    Store::setInt("LevelsUnlcoked_Circuit", 30);
    long before = writes();
    // The level matches the count, as in a normal win, but the count is already at the limit of
    // 30.
    EXPECT_FALSE(progression::unlockNextLevel(RaceType::Circuit, 1, 30, 30));
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(Store::getInt("LevelsUnlcoked_Circuit"), 30);
}

TEST_F(ProgressionTest, ThirdPlacePaysNothingAndUnlocksNothing) {
    Store::setInt("LevelsUnlcoked_Circuit", 3);
    Store::setInt("STORECOINS", 1000);
    long before = writes();
    int reward = progression::levelReward(3);
    EXPECT_EQ(progression::payRaceCoins(reward, 3), 0);
    // Level 3 is the newest one here, so only the third place can be what stops the unlock.
    EXPECT_FALSE(progression::unlockNextLevel(RaceType::Circuit, 3, 3, 30));
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(StoreManager::GetCoins(), 1000);
    EXPECT_EQ(StoreManager::GetScore(), 0);
    EXPECT_EQ(progression::unlockedLevels(RaceType::Circuit), 3);
}

TEST_F(ProgressionTest, RaceCoins) {
    // The reward is 100 for each level plus 100: level 1 gives 200, level 3 gives 400 and level 30
    // gives 3100.
    EXPECT_EQ(progression::levelReward(1), 200);
    EXPECT_EQ(progression::levelReward(3), 400);
    EXPECT_EQ(progression::levelReward(30), 3100);
    // First place takes the full reward and second place half of it, so 3100 becomes 1550. Third
    // place, zero and negative positions get nothing.
    EXPECT_EQ(progression::raceCoins(400, 1), 400);
    EXPECT_EQ(progression::raceCoins(400, 2), 200);
    EXPECT_EQ(progression::raceCoins(3100, 2), 1550);
    EXPECT_EQ(progression::raceCoins(500, 2), 250);
    EXPECT_EQ(progression::raceCoins(400, 3), 0);
    EXPECT_EQ(progression::raceCoins(400, 0), 0);  // a racer never ranked: no division by 0
    EXPECT_EQ(progression::raceCoins(400, -1), 0);
    EXPECT_EQ(progression::payRaceCoins(400, 2), 200);
    // Paying coins raises the coin balance and the score by the same amount.
    EXPECT_EQ(StoreManager::GetCoins(), 200);
    EXPECT_EQ(StoreManager::GetScore(), 200);
}

TEST_F(ProgressionTest, WatchToUnlockSetsTheCountWhateverItHeld) {
    Store::setInt("LevelsUnlcoked_LapKnockOut", 9);
    EXPECT_TRUE(progression::watchToUnlock(RaceType::LapKnockout, 4));
    // The count becomes the given level plus one, 4 + 1 = 5, even though this lowers the 9 saved
    // before.
    EXPECT_EQ(progression::unlockedLevels(RaceType::LapKnockout), 5);
}

TEST_F(ProgressionTest, ACountOfThreeOpensTimeTrialWithItsPopup) {
    Store::setInt("LevelsUnlcoked_Circuit", 3);
    auto opened = progression::checkModeUnlocks();
    ASSERT_EQ(opened.size(), 1u);
    // The mode that opens is Checkpoints, although its saved flag is "TimeTrialUnlocked".
    // RaceType::TimeTrial is a different value and has no part in this.
    EXPECT_EQ(opened[0], RaceType::Checkpoints);
    EXPECT_TRUE(progression::isModeOpen(RaceType::Checkpoints));
    EXPECT_FALSE(progression::isModeOpen(RaceType::LapKnockout));
    reopen();
    EXPECT_EQ(Store::getInt("TimeTrialUnlocked"), 1);
    EXPECT_TRUE(progression::checkModeUnlocks().empty());  // the popup shows once
}

TEST_F(ProgressionTest, ACountOfFiveOpensEliminationToo) {
    // With this flag already saved, Checkpoints is not reported again and only the new mode is in
    // the list.
    Store::setInt("TimeTrialUnlocked", 1);
    // The count comes from Checkpoints this time, so Circuit is not the only mode whose levels
    // open others.
    Store::setInt("LevelsUnlcoked_CheckPoints", 5);
    auto opened = progression::checkModeUnlocks();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], RaceType::LapKnockout);
    EXPECT_EQ(Store::getInt("ElimiationUnlocked"), 1);
}

TEST_F(ProgressionTest, BothPopupsInOrderWhenFiveIsReachedAtOnce) {
    Store::setInt("LevelsUnlcoked_Circuit", 5);
    auto opened = progression::checkModeUnlocks();
    // A count of 5 passes both thresholds, 3 and 5, in one check. The list keeps the order in
    // which the modes open.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], RaceType::Checkpoints);
    EXPECT_EQ(opened[1], RaceType::LapKnockout);
}

TEST_F(ProgressionTest, CountsBelowThreeOpenNothing) {
    Store::setInt("LevelsUnlcoked_Circuit", 2);
    Store::setInt("LevelsUnlcoked_LapKnockOut", 2);
    EXPECT_TRUE(progression::checkModeUnlocks().empty());
    // No flag is written while a mode stays closed, not even a zero.
    EXPECT_FALSE(Store::hasKey("TimeTrialUnlocked"));
}

TEST_F(ProgressionTest, VideoRewardsOpenModes) {
    EXPECT_TRUE(progression::openMode(RaceType::Checkpoints));
    EXPECT_TRUE(progression::openMode(RaceType::LapKnockout));
    // Drift is open from the start and there is nothing to unlock, so the call reports false.
    EXPECT_FALSE(progression::openMode(RaceType::Drift));
    EXPECT_EQ(Store::getInt("TimeTrialUnlocked"), 1);
    EXPECT_EQ(Store::getInt("ElimiationUnlocked"), 1);
}

TEST_F(ProgressionTest, Trucks) {
    EXPECT_FALSE(progression::allTrucksOwned(3));
    progression::ensureFirstTruckOwned();
    progression::setTruckOwned(2);
    // Truck indexes start at 0 but the keys start at 1, so index 2 is saved under
    // "CarsUnlcoked_3".
    EXPECT_EQ(Store::getInt("CarsUnlcoked_3"), 1);
    EXPECT_FALSE(progression::allTrucksOwned(3));
    Store::setInt("CarsUnlcoked_2", 2);  // non-zero counts for "all owned", not for "owned"
    EXPECT_TRUE(progression::allTrucksOwned(3));
    EXPECT_FALSE(progression::isTruckOwned(1));
    // With no trucks to check, the answer is true.
    EXPECT_TRUE(progression::allTrucksOwned(0));
}

TEST_F(ProgressionTest, AllLevelsUnlockedNeedsThirtyEverywhere) {
    Store::setInt("LevelsUnlcoked_Circuit", 30);
    Store::setInt("LevelsUnlcoked_LapKnockOut", 30);
    // Two modes at 30 are not enough; the third still has its starting count.
    EXPECT_FALSE(progression::allLevelsUnlocked());
    Store::setInt("LevelsUnlcoked_CheckPoints", 30);
    EXPECT_TRUE(progression::allLevelsUnlocked());
}

TEST_F(ProgressionTest, BestTimes) {
    // With no earlier time, the first one is accepted. The number is kept for comparing and the
    // text for display, under two separate keys.
    EXPECT_TRUE(progression::updateBestTime(RaceType::Circuit, 5, 62.5f, "01:02:50"));
    EXPECT_EQ(Store::getFloat("BestTimeFloatCircuit5"), 62.5f);
    EXPECT_EQ(Store::getString("BestTimeCircuit5"), "01:02:50");
    EXPECT_FALSE(progression::updateBestTime(RaceType::Circuit, 5, 70.0f, "01:10:00"));
    // An equal time is not a new best; it has to be strictly lower.
    EXPECT_FALSE(progression::updateBestTime(RaceType::Circuit, 5, 62.5f, "01:02:50"));
    EXPECT_TRUE(progression::updateBestTime(RaceType::Circuit, 5, 60.0f, "01:00:00"));
    reopen();
    EXPECT_EQ(progression::bestTimeText(RaceType::Circuit, 5), "01:00:00");
    EXPECT_EQ(Store::getFloat("BestTimeFloatCircuit5"), 60.0f);
    // The mode and the level are both part of the key, so neither a neighbouring level nor another
    // mode sees this time.
    EXPECT_EQ(progression::bestTimeText(RaceType::Circuit, 4), "--:--:--");
    EXPECT_EQ(progression::bestTimeText(RaceType::Checkpoints, 5), "--:--:--");
}

TEST_F(ProgressionTest, AFirstBestTimeIsSavedAsItsAbsoluteValue) {
    // Elimination has no level count, yet it can hold a best time.
    EXPECT_TRUE(progression::updateBestTime(RaceType::Elimination, 2, -3.0f, "-1:-3:00"));
    EXPECT_EQ(Store::getFloat("BestTimeFloatElimination2"), 3.0f);
}

TEST_F(ProgressionTest, LaunchCount) {
    EXPECT_EQ(progression::launchCount(), 0);
    EXPECT_EQ(progression::countLaunch(), 1);
    EXPECT_TRUE(Store::hasKey("Rateclick"));
    // The first launch also saves this key as 0; the fallback of -1 would show if it were missing.
    EXPECT_EQ(Store::getInt("Rateclick", -1), 0);
    reopen();
    EXPECT_EQ(progression::countLaunch(), 2);
    reopen();
    // launchCount() only reads, so the total stays at the two launches counted.
    EXPECT_EQ(progression::launchCount(), 2);
}

TEST_F(ProgressionTest, CompositeKeys) {
    EXPECT_EQ(savekeys::carUnlocked(3), "CarsUnlcoked_3");
    EXPECT_EQ(savekeys::bestTime(RaceType::Circuit, 3), "BestTimeCircuit3");
    // Unlike the level count keys, the best time keys use the toString() spelling, "LapKnockout".
    EXPECT_EQ(savekeys::bestTimeFloat(RaceType::LapKnockout, 12), "BestTimeFloatLapKnockout12");
    EXPECT_EQ(savekeys::bodyColor(2, "Monster"), "BodyColor2Monster");
    EXPECT_EQ(savekeys::vehicleRim(0, "Monster"), "VehicleRim0Monster");
    EXPECT_EQ(savekeys::currentBodyColor("Monster"), "CurrentBodyColorMonster");
    EXPECT_EQ(savekeys::currentRim("Monster"), "CurrentRimMonster");
}

}  // namespace
