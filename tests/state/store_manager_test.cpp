// The coin balance.
#include "state/store_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/store.h"
#include "tests/state/saved_state_fixture.h"

namespace {

using StoreManagerTest = state_test::SavedStateTest;

// Tests the coin balance and the score, each kept in a static field and under its own store key.
// Adding coins raises both by the same amount, while reducing them touches the coins alone. The
// balance is read from the store before each change, so a stale static value does not overwrite
// what another writer saved.
TEST_F(StoreManagerTest, FreshInstallHasNoCoins) {
    EXPECT_EQ(StoreManager::GetCoins(), 0);
    EXPECT_EQ(StoreManager::GetScore(), 0);
    EXPECT_EQ(writes(), 0);
}

TEST_F(StoreManagerTest, Adding500To1000Stores1500AndAdds500ToTheScore) {
    eng::Store::setInt("STORECOINS", 1000);
    eng::Store::setInt("LBScore", 7000);
    StoreManager::AddCoins(500);
    EXPECT_EQ(StoreManager::Coins, 1500);
    EXPECT_EQ(StoreManager::Score, 7500);
    reopen();
    EXPECT_EQ(eng::Store::getInt("STORECOINS"), 1500);
    EXPECT_EQ(eng::Store::getInt("LBScore"), 7500);
    EXPECT_EQ(StoreManager::GetCoins(), 1500);
    EXPECT_EQ(StoreManager::GetScore(), 7500);
}

TEST_F(StoreManagerTest, EveryOperationReadsTheStoreFirst) {
    StoreManager::AddCoins(100);
    eng::Store::setInt("STORECOINS", 40);  // another writer
    StoreManager::AddCoins(10);
    // 40 + 10 from the store; working from the cached 100 would have given 110.
    EXPECT_EQ(eng::Store::getInt("STORECOINS"), 50);
    eng::Store::setInt("STORECOINS", 5);
    EXPECT_EQ(StoreManager::GetCoins(), 5);
}

TEST_F(StoreManagerTest, ReducingMayGoBelowZeroAndLeavesTheScore) {
    StoreManager::AddCoins(300);
    StoreManager::ReduceCoins(500);
    // 300 - 500 is kept as -200 and not raised to zero.
    EXPECT_EQ(StoreManager::GetCoins(), -200);
    EXPECT_EQ(StoreManager::GetScore(), 300);
}

TEST_F(StoreManagerTest, BalancesStopAtTheEndsOfTheIntRange) {
    eng::Store::setInt("STORECOINS", std::numeric_limits<int>::max() - 5);
    StoreManager::AddCoins(100);
    // The sum would pass the largest int by 95, so it stops there.
    EXPECT_EQ(StoreManager::GetCoins(), std::numeric_limits<int>::max());
    eng::Store::setInt("STORECOINS", std::numeric_limits<int>::min() + 5);
    // The smallest int has no positive counterpart in int, so negating it first would overflow.
    StoreManager::ReduceCoins(std::numeric_limits<int>::min());
    EXPECT_EQ(StoreManager::GetCoins(), 5);  // min+5 - min, no wrap
}

TEST_F(StoreManagerTest, KeyNames) {
    EXPECT_EQ(StoreManager::KEY_COINS, "STORECOINS");
    EXPECT_EQ(StoreManager::LB_Score, "LBScore");
    EXPECT_EQ(StoreManager::BG_Selected, "BG");
    EXPECT_EQ(StoreManager::joyStickType, "joystickType");
}

}  // namespace
