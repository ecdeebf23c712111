/*
 * Runs the page where modes are picked and opens locked ones, either by level progress or by a
 * rewarded video. Open() lays out the page, hides the locks of modes already open and schedules a
 * check one second later. That check compares the saved level counters with the thresholds, stores
 * the unlock flag, hides the lock and opens the popup. The video path stores the same flags
 * through openByVideo(). The flags in the store decide what is open, and this code only ever sets
 * them to 1.
 */
#include "frontend/game_mode_selection_handler.h"

#include "frontend/game_mode_unlock_pop.h"
#include "frontend/menu_manager.h"
#include "frontend/panel_tweens.h"
#include "monetisation/ad_manager.h"
#include "monetisation/reward_number.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "state/progression.h"
#include "state/save_keys.h"
#include "state/store_manager.h"

eng::Ref<GameModeSelectionHandler> GameModeSelectionHandler::Instance;

void GameModeSelectionHandler::reflect(eng::FieldList<GameModeSelectionHandler>& r) {
    r.field("Title", &GameModeSelectionHandler::Title)
        .field("BackBtn", &GameModeSelectionHandler::BackBtn)
        .field("CoinsObj", &GameModeSelectionHandler::CoinsObj)
        .field("GameMode1", &GameModeSelectionHandler::GameMode1)
        .field("GameMode2", &GameModeSelectionHandler::GameMode2)
        .field("GameMode3", &GameModeSelectionHandler::GameMode3)
        .field("TimeTrialLockObj", &GameModeSelectionHandler::TimeTrialLockObj)
        .field("EliminationLockObj", &GameModeSelectionHandler::EliminationLockObj)
        .field("GameModeUnlockPopRef", &GameModeSelectionHandler::GameModeUnlockPopRef)
        .field("EliminationModeUnlockTxt", &GameModeSelectionHandler::EliminationModeUnlockTxt)
        .field("TimeTrialModeUnlockTxt", &GameModeSelectionHandler::TimeTrialModeUnlockTxt)
        .field("coinsTxt", &GameModeSelectionHandler::coinsTxt);
    r.method("Open", &GameModeSelectionHandler::Open)
        .method("checkAllModeUnlockDelay", &GameModeSelectionHandler::checkAllModeUnlockDelay)
        .method("checkGameModeUnlock", &GameModeSelectionHandler::checkGameModeUnlock)
        .method("LockedModeClick", &GameModeSelectionHandler::LockedModeClick)
        .method("videomode2reward", &GameModeSelectionHandler::videomode2reward)
        .method("videomode3reward", &GameModeSelectionHandler::videomode3reward)
        .method("Close", &GameModeSelectionHandler::Close)
        .method("Moregames", &GameModeSelectionHandler::Moregames);
}

// Open() and checkGameModeUnlock() reach the popup through this static, so until it is set an
// unlock is stored but not announced.
void GameModeSelectionHandler::onCreate() { GameModeUnlockPop::Instance = GameModeUnlockPopRef; }

void GameModeSelectionHandler::Open() {
    // The offsets must be fetched before the corner positions below are worked out from them.
    MenuManager::copyOffsets(OffsetX, OffsetY);
    if (GameModeUnlockPop* pop = GameModeUnlockPop::Instance.get()) pop->Close();
    if (!gameObject().activeSelf()) gameObject().setActive(true);
    if (coinsTxt) coinsTxt->text = eng::formatN0(StoreManager::GetCoins());
    paneltween::growIn(Title, 0.5f, 0.1f);
    // The button drops 150 units, from OffsetY + 100 to OffsetY - 50, and the coins box below
    // drops 120. With OffsetX at 640 the button rests at x = -594 and the box at x = 580, so both
    // follow the screen's edges.
    paneltween::dropIn(BackBtn, {46 - OffsetX, OffsetY + 100}, {46 - OffsetX, OffsetY - 50}, 0.5f, 1.0f);
    // The coins box goes to the right edge of whatever screen, as on the other pages (at a
    // fixed x it would sit under the settings button on a wider screen).
    paneltween::dropIn(CoinsObj, {OffsetX - 60, OffsetY + 100}, {OffsetX - 60, OffsetY - 20}, 0.5f, 1.1f);
    showLocks();
    // Opening the page again within the second replaces the pending check instead of adding
    // another.
    cancelInvoke("checkAllModeUnlockDelay");
    invoke("checkAllModeUnlockDelay", 1.0f);
}

void GameModeSelectionHandler::showLocks() {
    // Locks are only hidden here, not shown, so a closed mode keeps the look the scene gave it.
    if (eng::Store::getInt(savekeys::kTimeTrialUnlocked, 0) == 1) {
        MenuManager::show(TimeTrialLockObj, false);
        MenuManager::show(TimeTrialModeUnlockTxt, false);
    }
    if (eng::Store::getInt(savekeys::kEliminationUnlocked, 0) == 1) {
        MenuManager::show(EliminationLockObj, false);
        MenuManager::show(EliminationModeUnlockTxt, false);
    }
}

void GameModeSelectionHandler::checkAllModeUnlockDelay() {
    // Both thresholds are tested against each of the three counters, so progress in any one race
    // type can open either mode.
    checkGameModeUnlock(std::string(savekeys::kLevelsUnlockedCircuit));
    checkGameModeUnlock(std::string(savekeys::kLevelsUnlockedLapKnockOut));
    checkGameModeUnlock(std::string(savekeys::kLevelsUnlockedCheckPoints));
}

void GameModeSelectionHandler::checkGameModeUnlock(const std::string& modeType) {
    const int n = eng::Store::getInt(modeType, savekeys::kDefaultLevelsUnlocked);
    // The flag test makes this a one-time event: once 1 is stored, later counters and later visits
    // skip the block and the popup does not return.
    if (eng::Store::getInt(savekeys::kTimeTrialUnlocked, 0) == 0 && n >= progression::kLevelsToOpenTimeTrial) {
        eng::Store::setInt(savekeys::kTimeTrialUnlocked, 1);
        MenuManager::show(TimeTrialModeUnlockTxt, false);
        MenuManager::show(TimeTrialLockObj, false);
        if (GameModeUnlockPop* pop = GameModeUnlockPop::Instance.get()) pop->Open(static_cast<int>(RaceType::Checkpoints));
        eng::log::info("GameModeSelectionHandler: Time Trial opened by ", modeType, " = ", n);
    }
    // This is tested independently of Time Trial, so one counter that reaches both thresholds
    // opens both modes in the same call.
    if (eng::Store::getInt(savekeys::kEliminationUnlocked, 0) == 0 && n >= progression::kLevelsToOpenElimination) {
        eng::Store::setInt(savekeys::kEliminationUnlocked, 1);
        MenuManager::show(EliminationModeUnlockTxt, false);
        MenuManager::show(EliminationLockObj, false);
        if (GameModeUnlockPop* pop = GameModeUnlockPop::Instance.get()) pop->Open(static_cast<int>(RaceType::LapKnockout));
        eng::log::info("GameModeSelectionHandler: Elimination opened by ", modeType, " = ", n);
    }
}

void GameModeSelectionHandler::LockedModeClick(int Type) {
    // Type 2 asks for the Time Trial video and 3 for the Elimination one; other values do nothing.
    // The mode is not opened here but in videomode2reward() or videomode3reward().
    const RewardNumber n = Type == 3 ? RewardNumber::EliminationMode : Type == 2 ? RewardNumber::TimeTrialMode : RewardNumber::None;
    if (n != RewardNumber::None) MenuManager::watchVideo(n);
}

void GameModeSelectionHandler::videomode2reward() { openByVideo(RaceType::Checkpoints); }
void GameModeSelectionHandler::videomode3reward() { openByVideo(RaceType::LapKnockout); }

void GameModeSelectionHandler::openByVideo(RaceType mode) {
    const bool timeTrial = mode == RaceType::Checkpoints;
    // The flag is stored before the check further down, which therefore skips this mode and
    // announces only the other one if its levels suffice.
    eng::Store::setInt(timeTrial ? savekeys::kTimeTrialUnlocked : savekeys::kEliminationUnlocked, 1);
    MenuManager::show(timeTrial ? TimeTrialLockObj : EliminationLockObj, false);
    MenuManager::show(timeTrial ? TimeTrialModeUnlockTxt : EliminationModeUnlockTxt, false);
    checkAllModeUnlockDelay();  // the other mode may be due too
    // The reward number is reset after the mode has been opened; without an ad manager there is
    // nothing to reset.
    if (AdManager* ads = AdManager::Get()) ads->rewardnum = toInt(RewardNumber::None);
}

void GameModeSelectionHandler::Close() {
    // The page is hidden first, so it closes whether or not there is an ad manager.
    gameObject().setActive(false);
    if (AdManager* ads = AdManager::Get()) ads->ShowInterstitial();
}

void GameModeSelectionHandler::Moregames() {
    if (AdManager* ads = AdManager::Get()) ads->ShowMoregames();
}

void GameModeSelectionHandler::placeCorners() {
    // The offsets are fetched afresh, so the corners are placed by the current values and not by
    // those from the last Open().
    MenuManager::copyOffsets(OffsetX, OffsetY);
    paneltween::placeTopCorners({OffsetX, OffsetY}, BackBtn, CoinsObj);
}
