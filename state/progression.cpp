/*
 * Decides what the player has opened, earned and beaten, keeping no state of its own: the answers
 * come from the store each time. Level counts are found through a race type's key, and
 * checkModeUnlocks turns them into the mode flags that isModeOpen reads. Trucks and best times
 * have separate keys and do not affect the level counts.
 */
#include "state/progression.h"

#include <cmath>

#include "platform/store.h"
#include "state/clamped_add.h"
#include "state/save_keys.h"
#include "state/store_manager.h"
#include "state/stored_value.h"

namespace progression {

using eng::Store;

std::optional<std::string_view> modeKey(RaceType type) {
    switch (type) {
        case RaceType::Circuit:
            return savekeys::kLevelsUnlockedCircuit;
        case RaceType::LapKnockout:
            return savekeys::kLevelsUnlockedLapKnockOut;
        case RaceType::Checkpoints:
            return savekeys::kLevelsUnlockedCheckPoints;
        default:
            return std::nullopt;
    }
}

RaceType levelListMode(RaceType mode) { return mode == RaceType::Drift ? RaceType::Circuit : mode; }

namespace {
/// A mode's saved count of open levels, within 1..kLevelsPerMode.
int savedLevelCount(std::string_view key) {
    // An empty result becomes 1, so the first level of a counted mode is open on a fresh save.
    return storedvalue::readIntIn(key, savekeys::kDefaultLevelsUnlocked, kLevelsPerMode).value_or(savekeys::kDefaultLevelsUnlocked);
}
}  // namespace

int unlockedLevels(RaceType type) {
    auto key = modeKey(type);
    return key ? savedLevelCount(*key) : 0;
}

// A type without a count has an upper bound of 0, so none of its levels pass. Drift is such a
// type; its level numbers need levelListMode applied first.
bool isLevelPlayable(RaceType type, int level) {
    return level >= 1 && level <= unlockedLevels(type);
}

bool unlockNextLevel(RaceType type, int position, int lvlNo, int totalLvls) {
    if (position != 1 && position != 2) return false;
    auto key = modeKey(type);
    if (!key) return false;
    const int count = savedLevelCount(*key);
    // Only the newest open level raises the count. With 4 open, second place on level 4 of 30
    // stores 5, while winning level 3 again stores nothing.
    if (lvlNo != count || lvlNo >= totalLvls) return false;
    return Store::setInt(*key, lvlNo + 1);
}

int levelReward(int level) {
    return 100 * level + 100;
}

int raceCoins(int lvlReward, int position) {
    // Testing the position first also keeps 0 out of the division. Level 3 is worth 400, so first
    // place gets 400 and second 200.
    return position == 1 || position == 2 ? lvlReward / position : 0;
}

int payRaceCoins(int lvlReward, int position) {
    int coins = raceCoins(lvlReward, position);
    if (coins > 0) StoreManager::AddCoins(coins);
    return coins;
}

bool watchToUnlock(RaceType type, int lvlNo) {
    auto key = modeKey(type);
    return key && Store::setInt(*key, lvlNo + 1);
}

std::vector<RaceType> checkModeUnlocks() {
    std::vector<RaceType> opened;
    // The count of any one of these modes can open either target. Each flag is written as soon as
    // its mode opens, so a later pass does not report that mode again. With both closed, a Circuit
    // count of 5 reports Checkpoints, then LapKnockout, in the first pass.
    for (RaceType mode : {RaceType::Circuit, RaceType::LapKnockout, RaceType::Checkpoints}) {
        int count = unlockedLevels(mode);
        if (count >= kLevelsToOpenTimeTrial &&
            Store::getInt(savekeys::kTimeTrialUnlocked, 0) == 0) {
            Store::setInt(savekeys::kTimeTrialUnlocked, 1);
            opened.push_back(RaceType::Checkpoints);
        }
        if (count >= kLevelsToOpenElimination &&
            Store::getInt(savekeys::kEliminationUnlocked, 0) == 0) {
            Store::setInt(savekeys::kEliminationUnlocked, 1);
            opened.push_back(RaceType::LapKnockout);
        }
    }
    return opened;
}

bool isModeOpen(RaceType type) {
    switch (type) {
        case RaceType::Circuit:
        case RaceType::Drift:  // nothing to win there, nothing to unlock first
            return true;
        case RaceType::Checkpoints:
            return Store::getInt(savekeys::kTimeTrialUnlocked, 0) == 1;
        case RaceType::LapKnockout:
            return Store::getInt(savekeys::kEliminationUnlocked, 0) == 1;
        default:
            return false;
    }
}

bool openMode(RaceType type) {
    switch (type) {
        case RaceType::Checkpoints:
            return Store::setInt(savekeys::kTimeTrialUnlocked, 1);
        case RaceType::LapKnockout:
            return Store::setInt(savekeys::kEliminationUnlocked, 1);
        default:
            return false;
    }
}

void ensureFirstTruckOwned() {
    Store::setInt(savekeys::carUnlocked(1), 1);
}

bool isTruckOwned(int catalogueIndex) {
    // The catalogue counts from 0 and the saved keys from 1, so index 0 reads the flag that
    // ensureFirstTruckOwned writes.
    return Store::getInt(savekeys::carUnlocked(catalogueIndex + 1), 0) == 1;
}

void setTruckOwned(int catalogueIndex) {
    Store::setInt(savekeys::carUnlocked(catalogueIndex + 1), 1);
}

bool allTrucksOwned(int truckCount) {
    // n is already the key number here, not a catalogue index, so nothing is added to it. A
    // truckCount of 0 checks nothing and gives true.
    for (int n = 1; n <= truckCount; ++n)
        if (Store::getInt(savekeys::carUnlocked(n), 0) == 0) return false;
    return true;
}

bool allLevelsUnlocked() {
    for (RaceType mode : {RaceType::Circuit, RaceType::LapKnockout, RaceType::Checkpoints})
        if (unlockedLevels(mode) != kLevelsPerMode) return false;
    return true;
}

bool updateBestTime(RaceType type, int lvlNo, float lapTime, std::string_view lapTimeText) {
    const std::string floatKey = savekeys::bestTimeFloat(type, lvlNo);
    float best = 0.0f;
    // Asks whether the key exists, because an absent time read as 0 could never be beaten by a
    // positive lap. With 61.5 saved, 60.2 replaces it and another 61.5 does not.
    if (!Store::hasKey(floatKey)) {
        best = std::fabs(lapTime);
    } else if (Store::getFloat(floatKey, 0.0f) > lapTime) {
        best = lapTime;
    } else {
        return false;
    }
    // The number decides later comparisons and the text is what bestTimeText shows, so the two
    // have to be written together.
    Store::setFloat(floatKey, best);
    Store::setString(savekeys::bestTime(type, lvlNo), lapTimeText);
    return true;
}

std::string bestTimeText(RaceType type, int level) {
    return Store::getString(savekeys::bestTime(type, level), savekeys::kBestTimePlaceholder);
}

int countLaunch() {
    if (Store::getInt(savekeys::kSessionCount, 0) == 0) Store::setInt(savekeys::kSessionCount, 0);
    if (Store::getInt(savekeys::kRateClick, 0) == 0) Store::setInt(savekeys::kRateClick, 0);
    // At the top of the int range the count stays put instead of wrapping to a negative number.
    const int count = state_detail::clampedAdd(Store::getInt(savekeys::kSessionCount, 0), 1);
    Store::setInt(savekeys::kSessionCount, count);
    return count;
}

int launchCount() {
    return Store::getInt(savekeys::kSessionCount, 0);
}

}  // namespace progression
