#include "monetisation/ad_manager.h"

#include "platform/log.h"
#include "race/race_ui.h"

eng::Ref<AdManager> AdManager::Instance;

void AdManager::reflect(eng::FieldList<AdManager>& r) {
    r.field("rewardnum", &AdManager::rewardnum);
    r.method("ShowInterstitial", &AdManager::ShowInterstitial);
    r.method("ShowRewarded", &AdManager::ShowRewarded);
    r.method("OnRewardedEarned", &AdManager::OnRewardedEarned);
}

void AdManager::onCreate() {
    if (Instance && Instance.get() != this) {
        eng::destroy(&gameObject());
        return;
    }
    Instance = this;
}

void AdManager::ShowInterstitial() {
    ++interstitialsAsked;
    eng::log::info("AdManager: interstitial asked for (no advert network yet)");
}

void AdManager::ShowRewarded() {
    ++rewardedAsked;
    eng::log::info("AdManager: rewarded video asked for (no advert network yet)");
}

void AdManager::OnRewardedEarned() {
    if (rewardnum == 6)
        if (RaceUI* ui = RaceUI::instance.get()) ui->video2xreward();
    if (RaceUI* ui = RaceUI::instance.get(); ui && ui->getnitrovideo) ui->nitrovideosuss();
}
