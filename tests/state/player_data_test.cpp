// The currency balance.
#include "state/player_data.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/store.h"
#include "tests/state/saved_state_fixture.h"

namespace {

using PlayerDataTest = state_test::SavedStateTest;

// Exercises the currency balance, which lives both in the static PlayerData::currency and under
// the "Currency" key of the store. Tests start on an empty store, and reopen() also clears the
// cached balance, so what is read after it comes from the saved file. Deducting works on the
// loaded balance and fetches the saved one first if nothing was loaded, while adding starts from
// the saved balance even when one is cached. With no saved balance, both start from 100000.
TEST_F(PlayerDataTest, FreshInstallLoadsTheStartingBalanceSavesItAndLogsTheReset) {
    eng::log::Capture log;
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 100000);
    EXPECT_TRUE(log.contains("100000")) << log.text();
    EXPECT_EQ(log.errors(), 0);
    reopen();
    // The fallback of -1 tells a missing key from a saved balance.
    EXPECT_EQ(eng::Store::getInt("Currency", -1), 100000);
}

TEST_F(PlayerDataTest, LoadReadsTheSavedBalance) {
    eng::Store::setInt("Currency", 1234);
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 1234);
}

TEST_F(PlayerDataTest, ClearDataResetsOnlyTheCurrency) {
    eng::Store::setInt("Currency", 5);
    eng::Store::setInt("STORECOINS", 77);
    PlayerData::ClearData();
    EXPECT_EQ(eng::Store::getInt("Currency"), 100000);
    EXPECT_EQ(eng::Store::getInt("STORECOINS"), 77);
}

TEST_F(PlayerDataTest, DeductWorksOnTheLoadedBalance) {
    eng::Store::setInt("Currency", 5000);
    PlayerData::LoadCurrency();
    PlayerData::DeductCurrency(1200);
    EXPECT_EQ(PlayerData::currency, 3800);
    reopen();
    EXPECT_EQ(eng::Store::getInt("Currency"), 3800);
}

TEST_F(PlayerDataTest, DeductBeforeAnyLoadDoesNotSaveZeroOverTheBalance) {
    eng::Store::setInt("Currency", 5000);
    reopen();  // a new launch: nothing loaded yet
    PlayerData::DeductCurrency(1000);
    EXPECT_EQ(eng::Store::getInt("Currency"), 4000);
}

TEST_F(PlayerDataTest, DeductOnAFreshInstallStartsFromTheStartingBalance) {
    PlayerData::DeductCurrency(1000);
    EXPECT_EQ(eng::Store::getInt("Currency"), 99000);
}

TEST_F(PlayerDataTest, DeductLeavesABalanceOfZeroOrLessButStillSaves) {
    eng::Store::setInt("Currency", 0);
    PlayerData::LoadCurrency();
    long before = writes();
    PlayerData::DeductCurrency(50);
    EXPECT_EQ(PlayerData::currency, 0);
    // The write count rises by one although the balance did not change: a refused deduction still
    // saves.
    EXPECT_EQ(writes(), before + 1);
    // An amount above the balance drives it negative once; then it stays.
    PlayerData::currency = 10;
    // 10 is above zero, so the whole 30 comes off and leaves -20. The next call finds a balance
    // below zero and deducts nothing.
    PlayerData::DeductCurrency(30);
    EXPECT_EQ(PlayerData::currency, -20);
    PlayerData::DeductCurrency(30);
    EXPECT_EQ(PlayerData::currency, -20);
    EXPECT_EQ(eng::Store::getInt("Currency"), -20);
}

TEST_F(PlayerDataTest, AddReadsTheSavedBalance) {
    eng::Store::setInt("Currency", 2000);
    PlayerData::LoadCurrency();
    eng::Store::setInt("Currency", 3000);  // saved by an earlier scene
    PlayerData::AddCurrency(10000);
    // 3000 + 10000 from the store; the cached 2000 would have given 12000.
    EXPECT_EQ(PlayerData::currency, 13000);
    EXPECT_EQ(eng::Store::getInt("Currency"), 13000);
}

TEST_F(PlayerDataTest, AddOnAFreshInstallStartsFromTheStartingBalance) {
    PlayerData::AddCurrency(10000);  // the car selection scene, before any menu loaded
    EXPECT_EQ(PlayerData::currency, 110000);
    reopen();
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 110000);
}

TEST_F(PlayerDataTest, UnlockSavesOneUnderTheName) {
    PlayerData::Unlock("Desert Track");
    EXPECT_EQ(eng::Store::getInt("Desert Track"), 1);
}

}  // namespace
