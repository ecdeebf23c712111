#include "monetisation/register_monetisation.h"

#include "engine/ads/ads_setup.h"
#include "monetisation/ad_manager.h"
#include "monetisation/google_admob_controller.h"
#include "monetisation/launch_splash.h"
#include "monetisation/race_rewards.h"

void registerMonetisationComponents() {
    eng::registerComponent<AdManager>();
    eng::registerComponent<GoogleAdMobController>();
    eng::registerComponent<LaunchSplash>();
    registerRaceRewards();
    eng::ads::addAdsAppHook();
}
