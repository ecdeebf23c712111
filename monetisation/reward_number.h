#pragma once
// The reward numbers of rewarded videos: a page stores one in AdManager::rewardnum when it
// starts a video, and the ad manager pays that number's reward when the video has run to its
// end. The values are the numbers the pages and the saved wiring use.

enum class RewardNumber : int {
    None = 0,
    TimeTrialMode = 1,     // mode page: unlock Time Trial
    EliminationMode = 2,   // mode page: unlock Elimination
    LevelPageCoins = 3,    // level page: 2500 coins
    TruckPageCoins = 4,    // truck page: 2500 coins
    ShownTruck = 5,        // truck page: the truck on show
    DoubleRaceReward = 6,  // level complete page: twice the race's coins, then the menu
    WelcomeBackVideo = 7,  // main page: welcome-back video, 2500 coins
    MainPageCoins = 8,     // main page: 2500 coins
    LockedLevel = 9,       // level page: the locked level on show opens
    WelcomeBackMenu = 10,  // ad manager's welcome-back video: 2500 coins, then the menu
};

constexpr int toInt(RewardNumber n) { return static_cast<int>(n); }

/// The reward number stored as `n`; None for 0 and for numbers no video uses (11, -1...).
constexpr RewardNumber rewardNumberFromInt(int n) {
    if ((n >= toInt(RewardNumber::TimeTrialMode) && n <= toInt(RewardNumber::LockedLevel)) ||
        n == toInt(RewardNumber::WelcomeBackMenu))
        return static_cast<RewardNumber>(n);
    return RewardNumber::None;
}
