/*
 * Announces a newly opened game mode by showing one of two messages in a shared frame and
 * animating it in; closing hides the object and asks for an interstitial if an ad manager is
 * running.
 */
#include "frontend/game_mode_unlock_pop.h"

#include "frontend/menu_manager.h"
#include "frontend/panel_tweens.h"
#include "monetisation/ad_manager.h"

eng::Ref<GameModeUnlockPop> GameModeUnlockPop::Instance;

void GameModeUnlockPop::reflect(eng::FieldList<GameModeUnlockPop>& r) {
    r.field("PopUp", &GameModeUnlockPop::PopUp)
        .field("CloseBtn", &GameModeUnlockPop::CloseBtn)
        .field("EliminationModePop", &GameModeUnlockPop::EliminationModePop)
        .field("TimeTrialModePop", &GameModeUnlockPop::TimeTrialModePop);
    r.method("Open", &GameModeUnlockPop::Open).method("Close", &GameModeUnlockPop::Close);
}

void GameModeUnlockPop::Open(int raceType) {
    gameObject().setActive(true);
    // Both messages are hidden first so that one left from an earlier opening cannot stay beside
    // the new one. A value matching neither race type below leaves both hidden.
    MenuManager::show(EliminationModePop, false);
    MenuManager::show(TimeTrialModePop, false);
    if (raceType == static_cast<int>(RaceType::Checkpoints)) MenuManager::show(TimeTrialModePop, true);
    if (raceType == static_cast<int>(RaceType::LapKnockout)) MenuManager::show(EliminationModePop, true);
    paneltween::growIn(CloseBtn, 0.5f, 0.4f);
    paneltween::slideInFromX(PopUp, {0, 0}, -1300, 0.5f, 0.2f);
}

void GameModeUnlockPop::Close() {
    gameObject().setActive(false);
    if (AdManager* ads = AdManager::Get()) ads->ShowInterstitial();
}
