#pragma once
// The desktop ad network: no servers, no money. Every format fills (or fails to load, or
// fails to show, as its rule in the settings says) and a shown advert is a house advert the
// game draws itself (house_advert.h). Loads answer at the next frame; a rewarded advert pays
// its reward only once it has run to its end.

#include <unordered_map>

#include "engine/ads/ad_backend.h"
#include "engine/ads/offline_network_settings.h"
#include "platform/scene.h"

namespace eng::ads {

class OfflineNetwork : public AdBackend {
public:
    explicit OfflineNetwork(OfflineNetworkSettings settings = {});

    /// Changes take effect at the next load or show.
    OfflineNetworkSettings& settings() { return settings_; }

    void initialize(std::function<void()> done) override;
    void load(uint64_t id, const Advert::Def& def, const AdRequest& request) override;
    void show(uint64_t id, const Advert::Def& def) override;
    void destroy(uint64_t id) override;
    void openInspector(std::function<void(const std::optional<AdError>&)> done) override;

    /// What a test or a log line needs to see.
    int loads() const { return loads_; }
    int shows() const { return shows_; }

    // Error codes, as the mobile SDK numbers them.
    static constexpr int kInternalError = 0;
    static constexpr int kInvalidRequest = 1;
    static constexpr int kNoFill = 3;

private:
    void failShow(uint64_t id, int code, std::string message);
    OfflineNetworkSettings settings_;
    struct Slot {
        bool loaded = false;
        bool shown = false;
        Ref<GameObject> screen;  // the house advert or banner on screen
    };
    std::unordered_map<uint64_t, Slot> slots_;
    int loads_ = 0, shows_ = 0;
};

}  // namespace eng::ads
