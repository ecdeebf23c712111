#pragma once
// Start-up of the ads facility: the offline network with its settings from config/ads.json,
// the URL opener and the app-state notifier of windowed runs.

#include <string>

#include "engine/ads/offline_network_settings.h"

namespace eng::ads {

/// The house advert components (idempotent).
void registerAdsComponents();
/// Adds the "ads" app hook (idempotent).
void addAdsAppHook();
/// The offline network's settings from the content's config/ads.json; the defaults, with an
/// error line naming the file, when it is missing or malformed.
OfflineNetworkSettings loadOfflineNetworkSettings();

}  // namespace eng::ads
