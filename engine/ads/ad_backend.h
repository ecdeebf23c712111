#pragma once
// The seam between the ads facility and an ad network: the offline house-advert network on
// desktop, the mobile ads SDK bridge on Android. A backend answers through
// AdsFacility::post(), from any thread; the facility hands the events to the game on the
// main thread.

#include <functional>
#include <optional>

#include "platform/ads.h"

namespace eng::ads {

class AdBackend {
public:
    virtual ~AdBackend() = default;
    /// Starts the network; call `done` (any thread) when it is ready.
    virtual void initialize(std::function<void()> done) = 0;
    /// Fetches advert `id`: post Loaded or FailedToLoad.
    virtual void load(uint64_t id, const Advert::Def& def, const AdRequest& request) = 0;
    /// Shows advert `id` (already loaded or not): post Opening... Closed, or FailedToShow.
    virtual void show(uint64_t id, const Advert::Def& def) = 0;
    /// Forgets advert `id` and takes it off screen; posts nothing more for it.
    virtual void destroy(uint64_t id) = 0;
    virtual void openInspector(std::function<void(const std::optional<AdError>&)> done) = 0;
};

/// One event of one advert, as a backend reports it.
struct AdEventRecord {
    enum class Kind { Loaded, FailedToLoad, Opening, Impression, EarnedReward, Closed, FailedToShow, Paid };
    uint64_t advert = 0;
    Kind kind = Kind::Loaded;
    AdError error;   // FailedToLoad, FailedToShow
    Reward reward;   // EarnedReward
    AdValue value;   // Paid
};

}  // namespace eng::ads
