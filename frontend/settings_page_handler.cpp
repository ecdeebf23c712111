/*
 * Shows the settings popup and carries its switches to the saved settings. Open reads the saved
 * values into SETTINGUTILS, copies them to the switches and starts the entrance; the toggle
 * handlers write the other way, first to the shared value and then to the store. Close and
 * RateClick borrow the main page's button sound when that page exists.
 */
#include "frontend/settings_page_handler.h"

#include "frontend/menu_page_handler.h"
#include "frontend/rate_pop_handler.h"
#include "monetisation/ad_manager.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "state/settingutils.h"

eng::Ref<settingsPageHandler> settingsPageHandler::Instance;

void settingsPageHandler::reflect(eng::FieldList<settingsPageHandler>& r) {
    r.field("Title", &settingsPageHandler::Title)
        .field("CloseBtn", &settingsPageHandler::CloseBtn)
        .field("PopUp", &settingsPageHandler::PopUp)
        .field("OffsetX", &settingsPageHandler::OffsetX)
        .field("OffsetY", &settingsPageHandler::OffsetY)
        .field("musicToggle", &settingsPageHandler::musicToggle)
        .field("soundToggle", &settingsPageHandler::soundToggle);
    r.method("Open", &settingsPageHandler::Open)
        .method("Close", &settingsPageHandler::Close)
        .method("MusicToggle", &settingsPageHandler::MusicToggle)
        .method("SoundToggle", &settingsPageHandler::SoundToggle)
        .method("RateClick", &settingsPageHandler::RateClick);
}

void settingsPageHandler::onCreate() {
    eng::log::debug("settingsPageHandler: created on \"", name(), "\"");
    // Set before the object hides itself, so the popup can be reached through Instance while it is
    // inactive.
    Instance = this;
    gameObject().setActive(false);
}

void settingsPageHandler::onDestroy() {
    if (Instance == this) Instance.reset();
}

void settingsPageHandler::Open() {
    eng::log::debug("settingsPageHandler: open");
    gameObject().setActive(true);
    // The switches show the saved settings (read now, so they are right on a fresh install).
    SETTINGUTILS::GetSaved_MusicStatus();
    SETTINGUTILS::GetSaved_SoundStatus();
    // The silent setter keeps the toggle's own handler from running, which would save the value
    // just read.
    if (musicToggle) musicToggle->setIsOnWithoutNotify(SETTINGUTILS::music);
    if (soundToggle) soundToggle->setIsOnWithoutNotify(SETTINGUTILS::sound);
    if (CloseBtn) {
        eng::Tween::stop(*CloseBtn);
        // Full scale is restored first because scaleFrom grows to the scale found now; a popup
        // closed in mid-entrance would otherwise reopen with a smaller button.
        CloseBtn->transform().setLocalScale({1, 1, 1});
        eng::Tween::scaleFrom(*CloseBtn, {.x = 0, .y = 0, .time = 0.5f, .delay = 0.4f, .islocal = true, .easetype = eng::Ease::spring});
    }
    if (PopUp) {
        eng::Tween::stop(*PopUp);
        PopUp->transform().setLocalPosition({0, 0, 0});
        // The panel arrives from the left at 0.2 + 0.5 = 0.7 s, and the close button finishes
        // growing after it, at 0.4 + 0.5 = 0.9 s.
        eng::Tween::moveFrom(*PopUp, {.x = -1300, .time = 0.5f, .delay = 0.2f, .islocal = true, .easetype = eng::Ease::spring});
    }
}

void settingsPageHandler::Close() {
    if (MenuPageHandler* page = MenuPageHandler::Instance.get()) page->ButtonSFX();
    gameObject().setActive(false);
    // The popup is hidden before the ad is asked for, so it is already gone when the player
    // returns.
    if (AdManager* ads = AdManager::Get()) ads->ShowInterstitial();
}

void settingsPageHandler::MusicToggle(bool on) {
    // The save call takes no argument, so the shared value has to be set before it.
    SETTINGUTILS::music = on;
    SETTINGUTILS::saveMusicKey();
}

void settingsPageHandler::SoundToggle(bool on) {
    SETTINGUTILS::sound = on;
    SETTINGUTILS::saveSoundKey();
}

void settingsPageHandler::RateClick() {
    if (MenuPageHandler* page = MenuPageHandler::Instance.get()) page->ButtonSFX();
    if (RatePopHandler* rate = RatePopHandler::instance.get()) rate->Open();
    else eng::log::error("settingsPageHandler on \"", name(), "\": the scene has no rating popup (RatePopHandler)");
}
