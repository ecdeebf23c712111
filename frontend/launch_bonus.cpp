/*
 * Decides at launch whether the rating prompt is due, and lets the player leave a bonus popup
 * without claiming it. Both outcomes are left in static fields, so they do not depend on this
 * scene's objects.
 */
#include "frontend/launch_bonus.h"

#include "frontend/menu_page_handler.h"
#include "monetisation/ad_manager.h"
#include "platform/log.h"
#include "platform/store.h"
#include "state/save_keys.h"

void LaunchBonus::reflect(eng::FieldList<LaunchBonus>& r) {
    r.field("ratePromptEvery", &LaunchBonus::ratePromptEvery);
    r.method("Later", &LaunchBonus::Later);
}

bool LaunchBonus::ratePromptDue(int launches, int every) {
    // `every` is tested before the remainder, which would otherwise divide by zero. With every =
    // 3, launch 6 passes and launch 7 leaves 1 and is refused.
    if (every <= 0 || launches <= 0 || launches % every != 0) return false;
    // The mere presence of kIsRated stops the prompt, whatever value it holds.
    return eng::Store::getInt(savekeys::kRateClick, 0) == 0 && !eng::Store::hasKey(savekeys::kIsRated);
}

void LaunchBonus::onFirstFrame() {
    ratePromptOnArrival = ratePromptDue(eng::Store::getInt(savekeys::kSessionCount, 0), ratePromptEvery);
}

void LaunchBonus::Later() {
    AdManager* ads = AdManager::Get();
    if (!ads) {
        eng::log::error("LaunchBonus on \"", name(), "\": no AdManager is running; nothing to put off");
        return;
    }
    if (ads->Welcomepopup && ads->Welcomepopup->activeSelf()) {
        ads->Welcomepopup->setActive(false);
        MenuPageHandler::offerOnArrival = MenuPageHandler::Offer::Welcome;
    } else if (ads->Welcomebackpoup && ads->Welcomebackpoup->activeSelf()) {
        ads->Welcomebackpoup->setActive(false);
        MenuPageHandler::offerOnArrival = MenuPageHandler::Offer::WelcomeBack;
    } else {
        return;  // no bonus popup on screen: nothing to put off
    }
    ads->CallMenu();
}
