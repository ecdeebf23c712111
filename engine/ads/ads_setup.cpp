/*
 * Ties the ads facility to the app's start and shutdown through one app hook. The hook's start
 * installs the facility, loads the offline network's settings and hands them to a new
 * OfflineNetwork as the backend. Windowed runs also get SDL as the URL opener, and an event watch
 * that turns minimising and restoring the window into app-state notices. Shutdown takes these down
 * again.
 */
#include "engine/ads/ads_setup.h"

#include <SDL.h>

#include "engine/ads/ads_facility.h"
#include "engine/ads/house_advert.h"
#include "engine/ads/offline_network.h"
#include "engine/ads/url_opener.h"
#include "engine/app/app_hooks.h"
#include "engine/core/json_value.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace eng::ads {

namespace {

// Minimising the window is the desktop's "going to the background".
int watchWindow(void*, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 0;
    if (e->window.event == SDL_WINDOWEVENT_MINIMIZED) AdsFacility::get().notifyAppState(AppState::Background);
    else if (e->window.event == SDL_WINDOWEVENT_RESTORED) AdsFacility::get().notifyAppState(AppState::Foreground);
    // SDL ignores the result of an event watch, so 0 here holds back no event.
    return 0;
}

bool openWithSdl(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    log::warning("Url: the platform could not open ", address, " (", SDL_GetError(), ")");
    return false;
}

// True while the SDL watch is installed. Headless runs leave it false, so shutdown removes only a
// watch that start added.
bool watching = false;

}  // namespace

void registerAdsComponents() {
    registerComponent<HouseAdvert>();
    registerComponent<HouseBanner>();
}

OfflineNetworkSettings loadOfflineNetworkSettings() {
    OfflineNetworkSettings s;
    std::string file = Resources::resolve(kSettingsFile), err;
    auto doc = readJsonFile(file, err);
    if (!doc) {
        log::error("ads: ", file, ": ", err, "; the offline network uses its defaults");
        return s;
    }
    if (const Value* section = doc->find("offlineNetwork")) s.read(*section, file);
    return s;
}

void addAdsAppHook() {
    static bool added = false;
    if (added) return;
    // Stays set for the life of the process, so later calls add no second hook.
    added = true;
    registerAdsComponents();
    AppHooks::add({.name = "ads",
                   .start =
                       [](const AppConfig& cfg) {
                           auto& f = AdsFacility::get();
                           f.install();
                           OfflineNetworkSettings s = loadOfflineNetworkSettings();
                           if (cfg.headless) s.autoClose = true;  // nobody there to press close
                           f.setBackend(std::make_unique<OfflineNetwork>(std::move(s)));
                           if (!cfg.headless) {
                               setUrlOpener(openWithSdl);
                               SDL_AddEventWatch(watchWindow, nullptr);
                               watching = true;
                           }
                           return true;
                       },
                   .shutdown =
                       [] {
                           // The watch goes before the facility is reset, because watchWindow
                           // calls into AdsFacility on each minimise or restore.
                           if (watching) SDL_DelEventWatch(watchWindow, nullptr);
                           watching = false;
                           // An empty opener puts Url::open back to logging addresses only.
                           setUrlOpener({});
                           AdsFacility::get().reset();
                       },
                   .pump = {}});
}

}  // namespace eng::ads
