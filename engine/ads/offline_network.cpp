/*
 * Answers the ads facility's requests without an ad server, by posting events and putting house
 * adverts on screen. Each advert id has a Slot, which load creates or renews, show checks and
 * marks, and destroy erases. A full-screen advert needs a new load before it can be shown again,
 * while a banner goes up as part of its load. Once a full-screen advert is up, HouseAdvert posts
 * its further events itself.
 */
#include "engine/ads/offline_network.h"

#include "engine/ads/ads_facility.h"
#include "engine/ads/house_advert.h"
#include "platform/log.h"

namespace eng::ads {

OfflineNetwork::OfflineNetwork(OfflineNetworkSettings settings) : settings_(std::move(settings)) {}

void OfflineNetwork::initialize(std::function<void()> done) {
    log::info("ads: offline network ready (house adverts only)");
    // There is nothing to wait for, so the callback runs before initialize returns.
    if (done) done();
}

void OfflineNetwork::load(uint64_t id, const Advert::Def& def, const AdRequest&) {
    ++loads_;
    Slot& s = slots_[id];
    // Loading an id again makes it showable again. The slot's screen is left as it is, so a banner
    // already up is not built twice.
    s.shown = false;
    auto& f = AdsFacility::get();
    if (settings_.rule(def.format).fill == Fill::FailToLoad) {
        s.loaded = false;
        f.post(AdEventRecord{.advert = id, .kind = AdEventRecord::Kind::FailedToLoad,
                             .error = {kNoFill, "No fill."}});
        return;
    }
    s.loaded = true;
    f.post(AdEventRecord{.advert = id, .kind = AdEventRecord::Kind::Loaded});
    if (def.format == AdFormat::Banner) show(id, def);  // a loaded banner is on screen
}

void OfflineNetwork::failShow(uint64_t id, int code, std::string message) {
    log::info("ads: house advert ", id, " not shown: ", message);
    AdsFacility::get().post(AdEventRecord{.advert = id, .kind = AdEventRecord::Kind::FailedToShow,
                                          .error = {code, std::move(message)}});
}

void OfflineNetwork::show(uint64_t id, const Advert::Def& def) {
    auto it = slots_.find(id);
    // An id that was never loaded and one whose last load failed get the same answer.
    if (it == slots_.end() || !it->second.loaded) return failShow(id, kInvalidRequest, "The ad is not ready.");
    Slot& s = it->second;
    if (def.format == AdFormat::Banner) {
        if (s.screen) return;  // already on screen
        GameObject* g = makeHouseAdvertObject(true);
        g->addComponent<HouseBanner>()->begin(id, def.position, settings_.title);
        s.screen = g;
        ++shows_;
        return;
    }
    if (s.shown) return failShow(id, kInternalError, "The ad has already been shown.");
    const FormatRule& rule = settings_.rule(def.format);
    if (rule.fill == Fill::FailToShow) return failShow(id, kInternalError, "The house advert could not be shown.");
    if (HouseAdvert::current) return failShow(id, kInternalError, "Another advert is on screen.");
    // Set only after the refusals above, so an advert turned away because another was on screen
    // can be shown later without a new load.
    s.shown = true;
    ++shows_;
    GameObject* g = makeHouseAdvertObject(false);
    auto* advert = g->addComponent<HouseAdvert>();
    s.screen = g;
    // closeAfterSeconds is capped at the advert's length, so closing is allowed by the end at the
    // latest: a rule of 2 s with closing after 5 s allows it at 2 s.
    advert->begin({.advert = id,
                   .format = def.format,
                   .seconds = rule.seconds,
                   .closeAfterSeconds = std::min(rule.closeAfterSeconds, rule.seconds),
                   .autoClose = settings_.autoClose,
                   .reward = settings_.reward,
                   .title = settings_.title,
                   .tagline = settings_.tagline});
}

void OfflineNetwork::destroy(uint64_t id) {
    auto it = slots_.find(id);
    if (it == slots_.end()) return;
    if (GameObject* g = it->second.screen.get()) {
        // takeDown also releases HouseAdvert::current, which the next show tests. The qualified
        // eng::destroy is needed because this method's own name hides the free function.
        if (auto* a = g->getComponent<HouseAdvert>()) a->takeDown();
        else eng::destroy(g);
    }
    slots_.erase(it);
}

void OfflineNetwork::openInspector(std::function<void(const std::optional<AdError>&)> done) {
    // loads_ includes loads that were refused, whereas shows_ counts only adverts put on screen,
    // banners among them.
    log::info("ads: offline network inspector: ", slots_.size(), " adverts, ", loads_, " loads, ", shows_, " shows");
    if (done) done(std::nullopt);
}

}  // namespace eng::ads
