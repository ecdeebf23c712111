// MenuManager: choosing a level, the race preferences it writes, and loading its scene behind
// the loading panel.

#include <algorithm>

#include "frontend/lvl_selection_handler.h"
#include "frontend/menu_manager.h"
#include "monetisation/ad_manager.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "state/progression.h"
#include "state/save_keys.h"

namespace {

/// Opponents of a level raced in mode `type`: Elimination levels 1-10 race 2, 11-20 race 3,
/// then 4; other modes the level's own count.
std::optional<int> opponentsFor(RaceType type, int trackIndex, const MenuTrack& t) {
    switch (type) {
        case RaceType::Circuit:
        case RaceType::Checkpoints:
            return t.aiCount;
        case RaceType::LapKnockout:
            return trackIndex <= 9 ? 2 : trackIndex <= 19 ? 3 : 4;
        case RaceType::Drift:
            return 0;  // the truck drifts alone
        default:
            return std::nullopt;
    }
}

}  // namespace

void MenuManager::SelectLevel(int Index) {
    if (Index < 1 || Index > static_cast<int>(menuTracks.size())) {
        eng::log::error("MenuManager: SelectLevel(", Index, "): there is no such level in ", levelCatalogue);
        return;
    }
    const MenuTrack& t = menuTracks[static_cast<size_t>(Index - 1)];
    if (!t.available) {
        eng::log::warning("MenuManager: level ", Index, " \"", t.name, "\" cannot be raced: its scene \"", t.sceneName,
                          "\" is not in the build");
        ButtonSFX();
        return;
    }
    // The advert follows the chosen level's own lock; a locked level is opened by its buy or
    // video button, never raced from here.
    if (!t.unlocked) {
        eng::log::info("MenuManager: level ", Index, " is locked in this mode");
        LockedLevelSelect();
        return;
    }
    if (loadStarted_) return;  // one level per visit: the scene is already on its way
    if (Index >= 2)
        if (AdManager* ads = AdManager::Get()) ads->ShowInterstitial();
    ButtonSFX();
    trackIndex = Index - 1;
    LvlNo = Index;
    state = State::Loading;
    UpdateUI();
    if (std::optional<int> n = opponentsFor(_raceType, trackIndex, t)) eng::Store::setInt(savekeys::kOpponents, *n);
    eng::Store::setInt(savekeys::kLaps, t.laps);
    // The truck on show is the one chosen; should it not be owned, the chosen one races.
    const MenuVehicle* v = shownVehicle();
    if (v && (!v->unlocked || !v->available)) {
        eng::log::warning("MenuManager: truck ", vehicleIndex, " is not owned; the first owned truck races");
        v = nullptr;
        for (size_t i = 0; i < menuVehicles.size() && !v; ++i)
            if (menuVehicles[i].unlocked && menuVehicles[i].available) v = &menuVehicles[i];
    }
    if (v) eng::Store::setString(savekeys::kPlayerVehicle, v->resourceName);
    eng::Store::setString(savekeys::kRaceType, toString(_raceType));
    eng::Store::setString(savekeys::kAiDifficulty, toString(t.aiDifficulty));
    LvlReward = progression::levelReward(Index);
    eng::log::info("MenuManager: level ", Index, " \"", t.name, "\" (", t.sceneName, "), ", toString(_raceType), ", ", t.laps,
                   " laps, reward ", LvlReward);
    loadStarted_ = true;
    startSequence(LoadScene());
}

void MenuManager::LockedLevelSelect() { ButtonSFX(); }

void MenuManager::Play() {
    const MenuTrack* t = shownTrack();
    const MenuVehicle* v = shownVehicle();
    if (!t || !t->available || !v || !v->available || loadStarted_) return;
    state = State::Loading;
    UpdateUI();
    eng::Store::setString(savekeys::kPlayerVehicle, v->resourceName);
    eng::Store::setString(savekeys::kRaceType, toString(t->raceType));
    eng::Store::setString(savekeys::kAiDifficulty, toString(t->aiDifficulty));
    eng::Store::setInt(savekeys::kOpponents, t->aiCount);
    eng::Store::setInt(savekeys::kLaps, t->laps);
    loadStarted_ = true;
    startSequence(LoadScene());
}

eng::Sequence MenuManager::LoadScene() {
    const MenuTrack* t = shownTrack();
    const std::string scene = t ? t->sceneName : std::string();
    if (loadingLevelName && t) loadingLevelName->text = "LEVEL " + std::to_string(trackIndex + 1) + "  " + t->name;
    // The level's objects are built while the loading panel waits, so the load itself is
    // only their swap into the scene.
    if (eng::SceneManager::buildIndexOf(scene) >= 0) eng::SceneManager::preload(scene);
    // The bar's first half is the wait on the loading panel, its second half the load.
    float waited = 0;
    if (loadingBar) loadingBar->fillAmount = 0;
    while (waited < loadingDelay) {
        co_await eng::nextFrame();
        waited += eng::Time::frameTime();
        if (loadingBar) loadingBar->fillAmount = 0.5f * std::min(1.0f, waited / std::max(0.001f, loadingDelay));
    }
    async = eng::SceneManager::loadSceneAsync(scene);
    while (async && !async->isDone()) {
        if (loadingBar) loadingBar->fillAmount = 0.5f + 0.5f * async->progress();
        co_await eng::nextFrame();
    }
    if (!async || async->failed()) {
        eng::log::error("MenuManager: the scene \"", scene, "\" of level ", trackIndex + 1, " did not load; back to the level page");
        loadStarted_ = false;
        state = State::TrackSelect;
        UpdateUI();
        if (LvlSelectionRef) LvlSelectionRef->Open();
    }
}

void MenuManager::AdjustRaceType(int val) {
    if (MenuTrack* t = shownTrack()) {
        raceTypeIndex = std::clamp(raceTypeIndex + val, 1, raceTypes);
        t->raceType = static_cast<RaceType>(raceTypeIndex - 1);
    }
    UpdateUI();
}

void MenuManager::AdjustLaps(int val) {
    if (MenuTrack* t = shownTrack()) t->laps = std::clamp(t->laps + val, 1, 1000);
    UpdateUI();
}

void MenuManager::AdjustAiCount(int val) {
    if (MenuTrack* t = shownTrack()) t->aiCount = std::clamp(t->aiCount + val, 0, maxOpponents);
    UpdateUI();
}

void MenuManager::AdjustAiDifficulty(int val) {
    if (MenuTrack* t = shownTrack()) {
        aiDiffIndex = std::clamp(aiDiffIndex + val, 1, 4);
        t->aiDifficulty = static_cast<AiDifficulty>(aiDiffIndex - 1);
    }
    UpdateUI();
}
