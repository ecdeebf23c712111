/*
 * Makes the three monetisation component types known to the engine, with one registration call per
 * type.
 */
#include "monetisation/register_monetisation.h"

#include "monetisation/ad_manager.h"
#include "monetisation/google_admob_controller.h"
#include "monetisation/launch_splash.h"

void registerMonetisationComponents() {
    eng::registerComponent<AdManager>();
    eng::registerComponent<GoogleAdMobController>();
    eng::registerComponent<LaunchSplash>();
}
