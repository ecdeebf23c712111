#pragma once
// What the offline network does with each advert format: fill it, fail to load it or fail
// to show it, and how long its house advert runs. Read from the "offlineNetwork" section of
// config/ads.json; missing values keep the defaults below.

#include <array>
#include <string>

#include "platform/ads.h"
#include "platform/value.h"

namespace eng::ads {

enum class Fill { Fill, FailToLoad, FailToShow };
/// "fill", "failToLoad", "failToShow"; false when unknown.
bool parseFill(std::string_view text, Fill& out);

struct FormatRule {
    Fill fill = Fill::Fill;
    float seconds = 5;            // length of the house advert (real seconds)
    float closeAfterSeconds = 3;  // the close button appears after this long
};

struct OfflineNetworkSettings {
    std::array<FormatRule, 5> rules{{
        {.fill = Fill::Fill, .seconds = 5, .closeAfterSeconds = 3},    // Interstitial
        {.fill = Fill::Fill, .seconds = 15, .closeAfterSeconds = 5},   // Rewarded
        {.fill = Fill::Fill, .seconds = 0, .closeAfterSeconds = 0},    // Banner
        {.fill = Fill::Fill, .seconds = 5, .closeAfterSeconds = 2},    // AppOpen
        {.fill = Fill::Fill, .seconds = 15, .closeAfterSeconds = 5},   // RewardedInterstitial
    }};
    Reward reward{.type = "coins", .amount = 1};
    /// Close each advert as soon as its rule allows (a rewarded one at its end): windowless
    /// runs have no player to press the button.
    bool autoClose = false;
    std::string title = "TRUCK RACE";
    std::string tagline = "30 levels. 10 trucks. Three ways to race.";

    FormatRule& rule(AdFormat f) { return rules[static_cast<size_t>(f)]; }
    const FormatRule& rule(AdFormat f) const { return rules[static_cast<size_t>(f)]; }
    /// Applies the section's values over these; bad entries are logged naming `file` and
    /// the field, and keep their value.
    void read(const Value& section, const std::string& file);
};

}  // namespace eng::ads
