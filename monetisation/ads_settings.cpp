/*
 * Loads config/ads.json into an AdsSettings and fills ids into store address templates. load()
 * starts from the struct's defaults and passes each known key to readString, which overwrites a
 * field only when the file holds a string for it.
 */
#include "monetisation/ads_settings.h"

#include "platform/ads.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/url.h"

namespace {

void readString(const eng::Value* section, const char* sectionName, const char* key, std::string& out,
                const std::string& file) {
    // An absent section or key keeps the default and logs nothing; only a value of the wrong type
    // is reported. An empty string in the file counts as a value and replaces the default.
    if (!section) return;
    const eng::Value* v = section->find(key);
    if (!v) return;
    if (!v->isString()) {
        eng::log::error(file, ": ", sectionName, ".", key, " must be a string; keeping \"", out, "\"");
        return;
    }
    out = v->asString();
}

}  // namespace

AdsSettings AdsSettings::load() {
    AdsSettings s;
    std::string err;
    auto doc = eng::Resources::loadData(eng::ads::kSettingsFile, err);
    // Without a readable document the struct goes back untouched, so its advert units are empty.
    if (!doc) {
        eng::log::error("ads: ", err, "; the test advert units and default store addresses are used");
        return s;
    }
    const std::string file = eng::Resources::resolve(eng::ads::kSettingsFile);
    const eng::Value* units = doc->find("units");
    readString(units, "units", "interstitial", s.interstitialUnit, file);
    readString(units, "units", "rewarded", s.rewardedUnit, file);
    readString(units, "units", "banner", s.bannerUnit, file);
    readString(units, "units", "appOpen", s.appOpenUnit, file);
    readString(units, "units", "rewardedInterstitial", s.rewardedInterstitialUnit, file);
    const eng::Value* request = doc->find("request");
    readString(request, "request", "keyword", s.keyword, file);
    readString(request, "request", "testDeviceId", s.testDeviceId, file);
    const eng::Value* store = doc->find("store");
    readString(store, "store", "appDetailsAddress", s.appDetailsAddress, file);
    readString(store, "store", "developerPageAddress", s.developerPageAddress, file);
    readString(store, "store", "publisherId", s.publisherId, file);
    return s;
}

// Replaces only the first "{id}"; an address without one comes back unchanged. For example
// "id={id}" with the id "a&b" gives "id=a%26b", so the "&" cannot start another query parameter.
std::string AdsSettings::withId(const std::string& address, const std::string& id) {
    std::string out = address;
    auto at = out.find("{id}");
    if (at == std::string::npos) return out;
    return out.replace(at, 4, eng::Url::encodeQueryValue(id));
}
