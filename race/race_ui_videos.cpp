// The HUD's rewarded-video offers: the nitro video before the start and the doubled race
// reward after it, and their payments from the ad manager.
#include "frontend/menu_manager.h"
#include "monetisation/ad_manager.h"
#include "monetisation/reward_handlers.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/race_ui_widgets.h"
#include "state/store_manager.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"

using raceui::setShown;
using raceui::setText;

void RaceUI::WatchForNitroClick() {
    eng::log::error("RaceUI: nitro video asked for");
    buttonSound();
    if (AdManager* ads = AdManager::Get()) ads->ShowRewarded();
    getnitrovideo = true;
}

void RaceUI::CloseNitroPop() {
    // The offer is gone with its panel: a nitro video that never paid must not start the
    // race again when a later video (the doubled reward) pays.
    getnitrovideo = false;
    buttonSound();
    RaceManager* rm = RaceManager::instance.get();
    if (MenuManager::LvlNo == 1 && rm) rm->SwitchRaceState(RaceState::Help);
    else StartCountDownAndCamAnim();
}

void RaceUI::nitrovideosuss() {
    getnitrovideo = false;
    if (VehicleCamera* vc = VehicleCamera::instance.get())
        if (VehicleControl* truck = vc->carScript.get()) truck->PowerShiftValue = 100;
    // Only while the offer is still up does closing it start the race.
    RaceManager* rm = RaceManager::instance.get();
    if (rm && rm->_raceState == RaceState::StartNitro) CloseNitroPop();
}

void RaceUI::watch2xvideo() {
    AdManager* ads = AdManager::Get();
    if (!ads) {
        eng::log::warning("RaceUI: no AdManager in the scene; the doubled reward video cannot be shown");
        return;
    }
    ads->ShowRewardedVideo(RewardNumber::DoubleRaceReward);
}

void RaceUI::video2xreward() {
    // Only a race whose results paid can be doubled, and only once.
    if (!shownRaceResults || rewardValue <= 0 || doubledRewardPaid) {
        eng::log::warning("RaceUI: doubled reward video paid with no race reward to double; nothing paid");
        return;
    }
    doubledRewardPaid = true;
    StoreManager::AddCoins(2 * rewardValue);
    setText(RewardTxt, std::to_string(2 * rewardValue));
    setShown(LoadingObj, true);
    eng::SceneManager::loadScene(menuScene);
}

void RaceUI::registerVideoRewards() {
    RewardHandlers::addFinder(RewardNumber::DoubleRaceReward, []() -> RewardHandlers::Handler {
        RaceUI* ui = RaceUI::instance.get();
        if (!ui) return {};
        return [hud = eng::Ref<RaceUI>(ui)] {
            if (hud) hud->video2xreward();
        };
    });
    RewardHandlers::setNitroFinder([] {
        RaceUI* ui = RaceUI::instance.get();
        if (!ui || !ui->getnitrovideo) return false;
        ui->nitrovideosuss();
        return true;
    });
}
