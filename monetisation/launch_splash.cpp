/*
 * Sequence started on the component's first frame; the image is optional, and a missing ad manager
 * costs only the bonus.
 */
#include "monetisation/launch_splash.h"

#include "monetisation/ad_manager.h"
#include "platform/log.h"

eng::Sequence LaunchSplash::CloseSplashscreen() {
    co_await eng::waitSeconds(seconds);
    if (splashimage) splashimage->setActive(false);
    if (AdManager* ads = AdManager::Get()) ads->callbonus();
    else eng::log::error("LaunchSplash on \"", name(), "\": no AdManager in the scene; no launch bonus is offered");
}
