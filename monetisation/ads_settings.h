#pragma once
// The advert and store settings of the game, from the content's config/ads.json: advert
// units, the request keyword and test device, and the store addresses for rating and the
// publisher's page. The advert units live only in the file (its defaults are the network's
// test units); missing values keep the defaults below.

#include <string>

struct AdsSettings {
    std::string interstitialUnit;
    std::string rewardedUnit;
    std::string bannerUnit;
    std::string appOpenUnit;
    std::string rewardedInterstitialUnit;
    std::string keyword = "truck racing game";
    std::string testDeviceId;
    /// Store addresses; "{id}" is replaced by the query value (package name, publisher id).
    std::string appDetailsAddress = "market://details?id={id}";
    std::string developerPageAddress = "market://dev?id={id}";
    std::string publisherId;

    /// The settings read now from the content folder (defaults, with an error line naming
    /// the file and field, for what is missing or malformed).
    static AdsSettings load();
    /// `address` with its "{id}" replaced by `id`, percent-encoded so the id cannot change
    /// the address beyond its query value.
    static std::string withId(const std::string& address, const std::string& id);
};
