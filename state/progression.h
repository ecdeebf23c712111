#pragma once
// The progression rules over the saved state: level counts per mode, mode and truck unlocks,
// race coins, best times and the launch count. Plain functions; the race, menu and advert code
// call them at the moments they own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/race_types.h"

namespace progression {

/// Levels in each mode.
inline constexpr int kLevelsPerMode = 30;
/// Count a mode's levels must reach to open the Time Trial (Checkpoints) mode.
inline constexpr int kLevelsToOpenTimeTrial = 3;
/// Count a mode's levels must reach to open the Elimination (LapKnockout) mode.
inline constexpr int kLevelsToOpenElimination = 5;

/// The key of the unlocked-level count of a race type's mode: Circuit, LapKnockout and
/// Checkpoints have one; every other type has none (no count, unlocks nothing).
std::optional<std::string_view> modeKey(RaceType type);

/// The mode whose open levels a mode offers: the Drift mode races the levels open in Circuit
/// (a drift race unlocks nothing of its own); every other mode its own.
RaceType levelListMode(RaceType mode);

/// Unlocked levels of the mode (absent 1); the level page opens on this level. 0 for a race
/// type without a count.
int unlockedLevels(RaceType type);
/// Level n (from 1) is playable when n <= unlockedLevels(type).
bool isLevelPlayable(RaceType type, int level);

/// After a race of `type` on level `lvlNo` ended with the player at `position`: for position
/// 1 or 2, when lvlNo equals the saved count and lvlNo < totalLvls, the count becomes
/// lvlNo + 1. Replaying an older level or winning the last one raises nothing. True when the
/// count was raised.
bool unlockNextLevel(RaceType type, int position, int lvlNo, int totalLvls);

/// The coin reward of a level when it is chosen: 100 x level + 100.
int levelReward(int level);
/// Coins for a finish: position 1 or 2 gets lvlReward / position (integer division); any other
/// position, including 0 for a racer never ranked, gets nothing.
int raceCoins(int lvlReward, int position);
/// Pays raceCoins through StoreManager::AddCoins when there is something to pay; returns it.
int payRaceCoins(int lvlReward, int position);

/// Watching a video on a locked level: the mode's count becomes lvlNo + 1, whatever it held
/// (it can lower the count). False (nothing written) for a race type without a count.
bool watchToUnlock(RaceType type, int lvlNo);

/// The mode-page check: the counts of Circuit, LapKnockOut and CheckPoints, in that order;
/// a count of at least 3 opens the Checkpoints mode and one of at least 5 the LapKnockout
/// mode, each only if it was closed. Returns the modes opened now, in the order their popups
/// are to be shown.
std::vector<RaceType> checkModeUnlocks();
/// Circuit is always open; Checkpoints when "TimeTrialUnlocked" is 1; LapKnockout when
/// "ElimiationUnlocked" is 1; other types never.
bool isModeOpen(RaceType type);
/// Opens Checkpoints or LapKnockout (rewarded videos 1 and 2). False for other types.
bool openMode(RaceType type);

/// Saves 1 under "CarsUnlcoked_1": the first truck is always owned. Call before reading the
/// truck flags.
void ensureFirstTruckOwned();
/// Catalogue truck i (from 0) is owned when "CarsUnlcoked_" + (i + 1) holds 1.
bool isTruckOwned(int catalogueIndex);
/// Marks catalogue truck i (from 0) owned.
void setTruckOwned(int catalogueIndex);
/// Every "CarsUnlcoked_" + n for n = 1..truckCount holds a non-zero value.
bool allTrucksOwned(int truckCount);

/// All three level counts equal kLevelsPerMode.
bool allLevelsUnlocked();

/// After a lap of the player's truck: when no best time of (type, lvlNo) is saved, saves
/// |lapTime| and `lapTimeText`; when the saved one is greater than lapTime, saves lapTime and
/// `lapTimeText`. `lapTimeText` is the lap time formatted for display ("mm:ss:hh"). True when
/// a new best was saved (the caller shows "New best time!").
bool updateBestTime(RaceType type, int lvlNo, float lapTime, std::string_view lapTimeText);
/// The saved best time text of a level, or "--:--:--". Readouts of a level's best lap should
/// use this (race type name + level number) form, the one that is written.
std::string bestTimeText(RaceType type, int level);

/// The launch count, on start-up: "sessioncount" and "Rateclick" are written as 0 when they
/// read 0, then "sessioncount" goes up by 1. Returns the new count: 1 on the first launch.
int countLaunch();
/// The saved launch count (absent 0). 1 shows the welcome popup, more the welcome-back one.
int launchCount();

}  // namespace progression
