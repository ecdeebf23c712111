/*
 * Keeps a spendable balance and a running total as two saved ints. Each change reads the store,
 * adds through clampedAdd() and writes the result back. The static fields just mirror the last
 * value.
 */
#include "state/store_manager.h"

#include "platform/store.h"
#include "state/clamped_add.h"

void StoreManager::AddCoins(int coinscount) {
    // From an empty store, adding 100 and then reducing by 30 leaves a balance of 70 and a total
    // of 100.
    AddScore(coinscount);
    Coins = state_detail::clampedAdd(eng::Store::getInt(KEY_COINS, 0), coinscount);
    eng::Store::setInt(KEY_COINS, Coins);
}

void StoreManager::ReduceCoins(int coinscount) {
    // Widened before the negation, because the negative of INT_MIN does not fit in an int.
    Coins = state_detail::clampedAdd(eng::Store::getInt(KEY_COINS, 0),
                                     -static_cast<long long>(coinscount));
    eng::Store::setInt(KEY_COINS, Coins);
}

int StoreManager::GetCoins() {
    Coins = eng::Store::getInt(KEY_COINS, 0);
    return Coins;
}

void StoreManager::AddScore(int Value) {
    Score = state_detail::clampedAdd(eng::Store::getInt(LB_Score, 0), Value);
    eng::Store::setInt(LB_Score, Score);
}

int StoreManager::GetScore() {
    Score = eng::Store::getInt(LB_Score, 0);
    return Score;
}
