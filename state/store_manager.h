#pragma once
// The coin balance: the money the player sees in every menu, paid by races, videos and
// bonuses and spent on trucks. Static only. Every operation reads the store first, so the
// fields are a cache and any other writer of "STORECOINS" stays consistent with them.

#include <string_view>

#include "state/save_keys.h"

class StoreManager {
  public:
    /// Last coin balance read or written.
    static inline int Coins = 0;
    /// Last total of coins ever added, read or written.
    static inline int Score = 0;

    static constexpr std::string_view KEY_COINS = savekeys::kStoreCoins;
    static constexpr std::string_view LB_Score = savekeys::kLBScore;
    // Key names that nothing reads or writes; kept so that they stay reserved.
    static constexpr std::string_view Total_Spins = "TotalSpins";
    static constexpr std::string_view Best_Score = "BestScore";
    static constexpr std::string_view Video_Coins = "VideoCoins";
    static constexpr std::string_view BG_Selected = "BG";
    static constexpr std::string_view ShowHelp1 = "showHelp1";
    static constexpr std::string_view ShowHelp2 = "showHelp2";
    static constexpr std::string_view SelectedSpinner = "spinner";
    static constexpr std::string_view joyStickType = "joystickType";

    /// AddScore(coinscount), then the balance = saved balance (absent 0) + coinscount, saved.
    static void AddCoins(int coinscount);
    /// The balance = saved balance (absent 0) - coinscount, saved. No lower bound: callers
    /// that must not go below zero check the balance first.
    static void ReduceCoins(int coinscount);
    /// The saved balance (absent 0).
    static int GetCoins();
    /// The running total = saved total (absent 0) + Value, saved under "LBScore".
    static void AddScore(int Value);
    /// The saved running total (absent 0).
    static int GetScore();
};
