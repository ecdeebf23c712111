/*
 * Drives the adverts of five formats through the same steps: create, attach listeners, load, show,
 * destroy. Interstitial, rewarded and app-open adverts each have a slot for the next advert and a
 * "showing" slot, so a new one can load while the old is still on screen; replace() moves adverts
 * between the two and retire() drops them by id. Settings are applied on the first frame, before
 * the first requests, which read the unit ids and the keyword. A rewarded video reports to
 * AdManager either that it earned its reward, at most once per advert, or that it ended unpaid.
 */
#include "monetisation/google_admob_controller.h"

#include <charconv>

#include "monetisation/ad_manager.h"
#include "monetisation/ads_settings.h"
#include "platform/log.h"

using eng::ads::AdError;
using eng::ads::AdFormat;
using eng::ads::Advert;
using eng::ads::AdValue;
using eng::ads::AppState;
using eng::ads::MobileAds;
using eng::ads::Reward;

// Set by the controller whose first frame ran last, and emptied only by that same controller.
eng::Ref<GoogleAdMobController> GoogleAdMobController::_instance;

void GoogleAdMobController::reflect(eng::FieldList<GoogleAdMobController>& r) {
    r.field("MainAdId", &GoogleAdMobController::MainAdId)
        .field("RewardAdId", &GoogleAdMobController::RewardAdId)
        .field("AppopenAdId", &GoogleAdMobController::AppopenAdId)
        .field("BannerAdId", &GoogleAdMobController::BannerAdId)
        .field("deltaTime", &GoogleAdMobController::deltaTime)
        .field("OnAdLoadedEvent", &GoogleAdMobController::OnAdLoadedEvent)
        .field("OnAdFailedToLoadEvent", &GoogleAdMobController::OnAdFailedToLoadEvent)
        .field("OnAdOpeningEvent", &GoogleAdMobController::OnAdOpeningEvent)
        .field("OnAdFailedToShowEvent", &GoogleAdMobController::OnAdFailedToShowEvent)
        .field("OnUserEarnedRewardEvent", &GoogleAdMobController::OnUserEarnedRewardEvent)
        .field("OnAdClosedEvent", &GoogleAdMobController::OnAdClosedEvent);
    // RequestAndLoadAppOpenAd is also scheduled and cancelled by its name, so renaming it means
    // changing the strings in ShowAppOpenAd and in the request itself.
    r.method("RequestAndLoadInterstitialAd", &GoogleAdMobController::RequestAndLoadInterstitialAd)
        .method("ShowInterstitialAd", &GoogleAdMobController::ShowInterstitialAd)
        .method("DestroyInterstitialAd", &GoogleAdMobController::DestroyInterstitialAd)
        .method("RequestAndLoadRewardedAd", &GoogleAdMobController::RequestAndLoadRewardedAd)
        .method("ShowRewardedAd", &GoogleAdMobController::ShowRewardedAd)
        .method("RequestBannerAd", &GoogleAdMobController::RequestBannerAd)
        .method("DestroyBannerAd", &GoogleAdMobController::DestroyBannerAd)
        .method("RequestAndLoadAppOpenAd", &GoogleAdMobController::RequestAndLoadAppOpenAd)
        .method("ShowAppOpenAd", &GoogleAdMobController::ShowAppOpenAd)
        .method("RequestAndLoadRewardedInterstitialAd", &GoogleAdMobController::RequestAndLoadRewardedInterstitialAd)
        .method("ShowRewardedInterstitialAd", &GoogleAdMobController::ShowRewardedInterstitialAd)
        .method("OpenAdInspector", &GoogleAdMobController::OpenAdInspector);
}

// Unit ids set in the scene win over config/ads.json, which fills only the empty ones. The
// rewarded interstitial unit, the keyword and the test device have no scene field here and come
// from the settings alone.
void GoogleAdMobController::applySettings() {
    AdsSettings s = AdsSettings::load();
    auto unit = [this](std::string& field, const std::string& fromSettings, const char* name, const char* key) {
        if (!field.empty()) return;
        field = fromSettings;
        if (field.empty())
            eng::log::error("GoogleAdMobController on \"", this->name(), "\": ", name, " is empty in the scene and units.",
                            key, " is missing from config/ads.json; that format cannot fill");
    };
    unit(MainAdId, s.interstitialUnit, "MainAdId", "interstitial");
    unit(RewardAdId, s.rewardedUnit, "RewardAdId", "rewarded");
    unit(AppopenAdId, s.appOpenUnit, "AppopenAdId", "appOpen");
    unit(BannerAdId, s.bannerUnit, "BannerAdId", "banner");
    rewardedInterstitialUnit_ = s.rewardedInterstitialUnit;
    keyword_ = s.keyword;
    testDeviceId_ = s.testDeviceId;
}

void GoogleAdMobController::onFirstFrame() {
    _instance = this;
    // Must come before the requests below and before the test device check, as both use what it
    // stores.
    applySettings();
    MobileAds::setiOSAppPauseOnBackground(true);
    eng::ads::RequestConfiguration config{.tagForChildDirectedTreatment = eng::ads::kChildDirectedUnspecified,
                                          .testDeviceIds = {std::string(eng::ads::kSimulatorTestDevice)}};
    if (!testDeviceId_.empty()) config.testDeviceIds.push_back(testDeviceId_);
    MobileAds::setRequestConfiguration(std::move(config));
    // The callback may run after this component has gone, so it holds a Ref and tests it instead
    // of using a bare `this`. Nothing waits for it: the handler only logs.
    MobileAds::initialize([self = eng::Ref<GoogleAdMobController>(this)] {
        if (self) self->HandleInitCompleteAction();
    });
    appStateSubscription_ = eng::ads::AppStateEventNotifier::subscribe([self = eng::Ref<GoogleAdMobController>(this)](AppState s) {
        if (self) self->OnAppStateChanged(s);
    });
    // Three formats are loaded ahead of need. Banners and rewarded interstitials load only when
    // something asks for them.
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    RequestAndLoadAppOpenAd();
}

void GoogleAdMobController::onDestroy() {
    if (appStateSubscription_) eng::ads::AppStateEventNotifier::unsubscribe(appStateSubscription_);
    // Zero stands for "not subscribed", which the test above relies on.
    appStateSubscription_ = 0;
    // The showing and pending slots can hold adverts that the main slots no longer point to, so
    // they are emptied too. Advert listeners capture a bare `this`, so no advert should outlive
    // the controller; a new slot belongs in this list.
    for (auto* a : {&appOpenAd, &bannerView, &interstitialAd, &rewardedAd, &rewardedInterstitialAd, &showingInterstitial_,
                    &showingRewarded_, &showingAppOpen_, &pendingAppOpen_})
        if (*a) {
            (*a)->destroy();
            a->reset();
        }
    // A later controller may have taken over the instance, and its entry must stay.
    if (_instance == this) _instance.reset();
}

void GoogleAdMobController::HandleInitCompleteAction() {
    eng::log::info("Initialization complete.");
    MobileAds::runOnMainThread([] { eng::log::info("Initialization complete."); });
}

// Reads the keyword stored by applySettings(), so a request built before the first frame would not
// carry the configured one.
eng::ads::AdRequest GoogleAdMobController::CreateAdRequest() const {
    return eng::ads::AdRequest::Builder().addKeyword(keyword_).build();
}

void GoogleAdMobController::PrintStatus(const std::string& message) {
    eng::log::info(message);
    // The message is captured by copy because the queued call can run after the caller's string is
    // gone.
    MobileAds::runOnMainThread([message] { eng::log::info(message); });
}

std::string GoogleAdMobController::paidText(const std::string& message, const AdValue& v) {
    return message + " (currency: " + v.currencyCode + ", value: " + std::to_string(v.value);
}

// Gives the shortest text that reads back as the same number, whatever the locale: 10.0 becomes
// "10" and 0.5 becomes "0.5". The 32 characters are enough for any double in this form.
std::string GoogleAdMobController::amountText(double amount) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, amount);
    return std::string(buf, res.ptr);
}

// Empties `slot` for a new advert without cutting off one that is on screen. If advert 7 is
// playing when the next is requested, 7 moves to `showing` and 8 can take the slot; if 7 is not
// playing, it is destroyed. An empty slot leaves `showing` alone.
void GoogleAdMobController::replace(std::shared_ptr<Advert>& slot, std::shared_ptr<Advert>& showing) {
    if (!slot) return;
    if (slot->isShowing()) {
        // `showing` holds one advert, so an older one is destroyed before being overwritten. The
        // comparison protects the advert being moved when both pointers already hold it.
        if (showing && showing != slot) showing->destroy();
        showing = std::move(slot);
    } else {
        slot->destroy();
    }
    slot.reset();
}

// Drops the advert with this id from whichever slot holds it by now. Matching by id keeps a late
// event of advert 7 from destroying advert 8, which may have taken the slot since.
void GoogleAdMobController::retire(std::shared_ptr<Advert>& slot, std::shared_ptr<Advert>& showing, uint64_t id) {
    if (showing && showing->id() == id) {
        showing->destroy();
        showing.reset();
    }
    if (slot && slot->id() == id) {
        slot->destroy();
        slot.reset();
    }
}

// ---------------------------------------------------------------- interstitial

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
    PrintStatus("Requesting Interstitial ad.");
    replace(interstitialAd, showingInterstitial_);
    interstitialAd = Advert::create(AdFormat::Interstitial, MainAdId);
    // Listeners are attached before load(), so a result reported during that call is not missed.
    subscribeInterstitial(*interstitialAd);
    interstitialAd->load(CreateAdRequest());
}

void GoogleAdMobController::subscribeInterstitial(Advert& ad) {
    // The listeners keep the id and not a shared pointer, because an advert owning a listener that
    // owns the advert would never be freed.
    uint64_t id = ad.id();
    ad.onAdLoaded.add([this] {
        PrintStatus("Interstitial ad loaded.");
        OnAdLoadedEvent.invoke();
    });
    ad.onAdFailedToLoad.add([this](const AdError& e) {
        PrintStatus("Interstitial ad failed to load with error: " + e.message);
        OnAdFailedToLoadEvent.invoke();
    });
    ad.onAdOpening.add([this] {
        PrintStatus("Interstitial ad opening.");
        OnAdOpeningEvent.invoke();
    });
    ad.onAdClosed.add([this, id] {
        PrintStatus("Interstitial ad closed.");
        OnAdClosedEvent.invoke();
        // Retires the advert only if a newer request has moved it to the showing slot. One that
        // closes while still in the main slot stays there until the next request replaces it.
        if (showingInterstitial_ && showingInterstitial_->id() == id) retire(interstitialAd, showingInterstitial_, id);
    });
    ad.onAdImpressionRecorded.add([this] { PrintStatus("Interstitial ad recorded an impression."); });
    ad.onAdFailedToShow.add([this](const AdError&) { PrintStatus("Interstitial ad failed to show."); });
    ad.onAdPaid.add([this](const AdValue& v) { PrintStatus(paidText("Interstitial ad received a paid event.", v)); });
}

// Nothing is queued when the advert is not loaded: the call just logs. Showing does not request a
// successor either; the caller does that.
void GoogleAdMobController::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->isLoaded()) interstitialAd->show();
    else PrintStatus("Interstitial ad is not ready yet.");
}

// Leaves the showing slot alone, so an interstitial that was moved there stays until it closes.
void GoogleAdMobController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd.reset();
}

// ---------------------------------------------------------------- rewarded

void GoogleAdMobController::RequestAndLoadRewardedAd() {
    eng::log::warning("Requesting Rewarded ad.");
    // The video on screen keeps its advert (and its reward) until it closes; any other
    // earlier advert goes now instead of piling up.
    replace(rewardedAd, showingRewarded_);
    // The new advert has its own id, and rewards are recorded by id, so a video still playing and
    // the one now loading are settled separately.
    rewardedAd = Advert::create(AdFormat::Rewarded, RewardAdId);
    subscribeRewarded(*rewardedAd);
    rewardedAd->load(CreateAdRequest());
}

// Settles each video by its id. Watched to the end, advert 7 is added to rewardedPaid_ and
// AdManager pays; its close then finds the 7, removes it and reports nothing more. Closed early,
// it finds no 7 and reports the video as not paid. This relies on the reward event coming before
// the close event.
void GoogleAdMobController::subscribeRewarded(Advert& ad) {
    uint64_t id = ad.id();
    ad.onAdLoaded.add([this] {
        PrintStatus("Reward ad loaded.");
        OnAdLoadedEvent.invoke();
    });
    ad.onAdFailedToLoad.add([this](const AdError&) {
        PrintStatus("Reward ad failed to load.");
        OnAdFailedToLoadEvent.invoke();
    });
    ad.onAdOpening.add([this] {
        PrintStatus("Reward ad opening.");
        OnAdOpeningEvent.invoke();
    });
    ad.onAdFailedToShow.add([this, id](const AdError& e) {
        PrintStatus("Reward ad failed to show with error: " + e.message);
        OnAdFailedToShowEvent.invoke();
        // The advert is released before AdManager hears of the failure, so whatever reacts to the
        // news no longer finds this video in a slot.
        retire(rewardedAd, showingRewarded_, id);
        if (AdManager* m = AdManager::Get()) m->OnRewardedNotPaid();
    });
    ad.onAdClosed.add([this, id] {
        PrintStatus("Reward ad closed.");
        OnAdClosedEvent.invoke();
        // Erasing answers whether the reward was earned and also keeps the set from growing with
        // every video.
        bool paid = rewardedPaid_.erase(id) > 0;
        retire(rewardedAd, showingRewarded_, id);
        if (!paid)
            if (AdManager* m = AdManager::Get()) m->OnRewardedNotPaid();
    });
    ad.onUserEarnedReward.add([this, id](const Reward& r) {
        // insert() returns false in `second` when the id is already there, so a repeated reward
        // event stops here and pays nothing.
        if (!rewardedPaid_.insert(id).second) {
            eng::log::warning("ads: rewarded advert ", id, " reported its reward again; paid once only");
            return;
        }
        PrintStatus("User earned Reward ad reward: " + amountText(r.amount));
        // AdManager is told first, so listeners of OnUserEarnedRewardEvent run after it has
        // handled the reward. The id stays recorded even when there is no manager, and the close
        // then does not report the video as unpaid.
        if (AdManager* m = AdManager::Get()) m->OnRewardedEarned();
        else eng::log::error("GoogleAdMobController: a rewarded video paid but there is no AdManager; nothing paid");
        OnUserEarnedRewardEvent.invoke();
    });
    ad.onAdImpressionRecorded.add([this] { PrintStatus("Reward ad recorded an impression."); });
    ad.onAdPaid.add([this](const AdValue& v) { PrintStatus(paidText("Rewarded ad received a paid event.", v)); });
}

// True means only that show() was called. Whether the video played, failed or earned its reward
// arrives later through the listeners from subscribeRewarded().
bool GoogleAdMobController::ShowRewardedAd() {
    if (!rewardedAd) {
        PrintStatus("Rewarded ad is not ready yet.");
        return false;
    }
    rewardedAd->show();
    return true;
}

// Both slots are checked because requesting the next video during playback moves the playing one
// to showingRewarded_.
bool GoogleAdMobController::isShowingRewardedAd() const {
    return (rewardedAd && rewardedAd->isShowing()) || (showingRewarded_ && showingRewarded_->isShowing());
}

// ---------------------------------------------------------------- banner

void GoogleAdMobController::RequestBannerAd() {
    PrintStatus("Requesting Banner ad.");
    // Banners have no showing slot: the old one is destroyed even when visible, and the new one
    // takes its place once loaded.
    if (bannerView) bannerView->destroy();
    bannerView = Advert::create({.format = AdFormat::Banner,
                                 .unitId = BannerAdId,
                                 .size = eng::ads::AdSize::banner(),
                                 .position = eng::ads::AdPosition::Bottom});
    bannerView->onAdLoaded.add([this] {
        PrintStatus("Banner ad loaded.");
        OnAdLoadedEvent.invoke();
    });
    bannerView->onAdFailedToLoad.add([this](const AdError& e) {
        PrintStatus("Banner ad failed to load with error: " + e.message);
        OnAdFailedToLoadEvent.invoke();
    });
    bannerView->onAdOpening.add([this] {
        PrintStatus("Banner ad opening.");
        OnAdOpeningEvent.invoke();
    });
    bannerView->onAdClosed.add([this] {
        PrintStatus("Banner ad closed.");
        OnAdClosedEvent.invoke();
    });
    bannerView->onAdPaid.add([this](const AdValue& v) { PrintStatus(paidText("Banner ad received a paid event.", v)); });
    bannerView->load(CreateAdRequest());
}

void GoogleAdMobController::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
}

// ---------------------------------------------------------------- app-open

void GoogleAdMobController::RequestAndLoadAppOpenAd() {
    PrintStatus("Requesting App Open ad.");
    // The new advert loads in its own pending slot, so an app-open advert that is already loaded
    // stays usable until the new one arrives. An earlier load still under way is abandoned.
    if (pendingAppOpen_) pendingAppOpen_->destroy();
    pendingAppOpen_ = Advert::create({.format = AdFormat::AppOpen,
                                      .unitId = AppopenAdId,
                                      .orientation = eng::ads::ScreenOrientation::Portrait});
    // The listener is stored inside the advert, so a shared pointer here would keep the advert
    // alive for good. If the advert is gone, lock() gives null, which the handler treats as a
    // failed load.
    std::weak_ptr<Advert> weak = pendingAppOpen_;
    pendingAppOpen_->onAdLoaded.add([this, weak] { OnAppOpenAdLoad(weak.lock(), nullptr); });
    pendingAppOpen_->onAdFailedToLoad.add([this](const AdError& e) { OnAppOpenAdLoad(nullptr, &e); });
    pendingAppOpen_->load(CreateAdRequest());
    // This request does the work of any reload that ShowAppOpenAd() has scheduled. Left in place,
    // that reload would abandon the load just started and begin another.
    cancelInvoke("RequestAndLoadAppOpenAd");
}

// Ends both outcomes of a load. On failure only the pending slot is cleared: an earlier appOpenAd
// stays usable, and no retry is scheduled here.
void GoogleAdMobController::OnAppOpenAdLoad(std::shared_ptr<Advert> ad, const AdError* error) {
    if (error || !ad) {
        PrintStatus("App Open ad failed to load with error: " + (error ? error->message : std::string("no advert")));
        if (pendingAppOpen_) pendingAppOpen_->destroy();
        pendingAppOpen_.reset();
        return;
    }
    PrintStatus("App Open ad loaded. Please background the app and return.");
    ad->onAdLoaded.clear();
    ad->onAdFailedToLoad.clear();
    // The previous advert may still be on screen, since the reload starts 3 seconds after it is
    // shown. It is then moved to the showing slot instead of being destroyed in view.
    replace(appOpenAd, showingAppOpen_);
    appOpenAd = std::move(ad);
    // `ad` is empty after the move, so the comparison uses appOpenAd. Were the pending slot not
    // cleared, the next request would destroy the advert that has just become available.
    if (pendingAppOpen_ == appOpenAd) pendingAppOpen_.reset();
    // The lifetime runs from the moment of loading, not from the request or the showing.
    appOpenExpireTime = now() + APPOPEN_TIMEOUT;
}

// The flag blocks a second advert while one is up, even if a fresh one has loaded meanwhile. At
// exactly the expiry time the advert already counts as expired.
bool GoogleAdMobController::IsAppOpenAdAvailable() const {
    return !isShowingAppOpenAd && appOpenAd && now() < appOpenExpireTime;
}

void GoogleAdMobController::OnAppStateChanged(AppState state) {
    eng::log::info("App State is ", state == AppState::Foreground ? "Foreground" : "Background");
    // Showing is handed to the main thread, and the Ref is tested there because the component may
    // be destroyed in between. Going to the background is only logged.
    MobileAds::runOnMainThread([self = eng::Ref<GoogleAdMobController>(this), state] {
        if (self && state == AppState::Foreground) self->ShowAppOpenAd();
    });
}

void GoogleAdMobController::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable()) return;
    uint64_t id = appOpenAd->id();
    // Shared by closing and failing to show: each must clear the flag, or no later app-open advert
    // could be shown. The id is taken now because the advert may sit in the other slot by the time
    // this runs.
    auto done = [this, id] {
        isShowingAppOpenAd = false;
        retire(appOpenAd, showingAppOpen_, id);
    };
    appOpenAd->onAdClosed.add([this, done] {
        PrintStatus("App Open ad dismissed.");
        done();
    });
    appOpenAd->onAdFailedToShow.add([this, done](const AdError& e) {
        PrintStatus("App Open ad failed to present with error: " + e.message);
        done();
    });
    appOpenAd->onAdOpening.add([this] { PrintStatus("App Open ad opened."); });
    appOpenAd->onAdImpressionRecorded.add([this] { PrintStatus("App Open ad recorded an impression."); });
    appOpenAd->onAdPaid.add([this](const AdValue& v) { PrintStatus(paidText("App Open ad received a paid event.", v)); });
    // Set before show(), so that a failure reported during the call can clear it. Set afterwards,
    // it would stay true with nothing on screen.
    isShowingAppOpenAd = true;
    appOpenAd->show();
    // Loads the successor after 3 seconds, whether or not this advert is still on screen.
    invoke("RequestAndLoadAppOpenAd", 3.0f);
}

// ---------------------------------------------------------------- rewarded interstitial

void GoogleAdMobController::RequestAndLoadRewardedInterstitialAd() {
    PrintStatus("Requesting Rewarded Interstitial ad.");
    auto ad = Advert::create(AdFormat::RewardedInterstitial, rewardedInterstitialUnit_);
    std::weak_ptr<Advert> weak = ad;
    ad->onAdLoaded.add([this, weak] {
        auto loaded = weak.lock();
        if (!loaded) return;
        PrintStatus("Rewarded Interstitial ad loaded.");
        uint64_t id = loaded->id();
        // Removes the advert only while it is still the current one, so a late event of a replaced
        // advert leaves its successor alone.
        auto drop = [this, id] {
            if (rewardedInterstitialAd && rewardedInterstitialAd->id() == id) {
                rewardedInterstitialAd->destroy();
                rewardedInterstitialAd.reset();
            }
        };
        loaded->onAdOpening.add([this] { PrintStatus("Rewarded Interstitial ad presented."); });
        loaded->onAdClosed.add([this, drop] {
            PrintStatus("Rewarded Interstitial ad dismissed.");
            drop();
        });
        loaded->onAdFailedToShow.add([this, drop](const AdError& e) {
            PrintStatus("Rewarded Interstitial ad failed to present with error: " + e.message);
            drop();
        });
        loaded->onAdImpressionRecorded.add([this] { PrintStatus("Rewarded Interstitial ad recorded an impression."); });
        loaded->onAdPaid.add(
            [this](const AdValue& v) { PrintStatus(paidText("Rewarded Interstitial ad received a paid event.", v)); });
    });
    ad->onAdFailedToLoad.add([this, weak](const AdError& e) {
        PrintStatus("Rewarded Interstitial ad load failed with error: " + e.message);
        // The same care on a failed load: if a newer request has taken the slot, nothing is
        // cleared.
        if (auto a = weak.lock(); a && rewardedInterstitialAd == a) {
            a->destroy();
            rewardedInterstitialAd.reset();
        }
    });
    if (rewardedInterstitialAd) rewardedInterstitialAd->destroy();
    // Stored before load(), because the failure listener clears the slot only if it finds this
    // advert there.
    rewardedInterstitialAd = ad;
    ad->load(CreateAdRequest());
}

void GoogleAdMobController::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd || !rewardedInterstitialAd->isLoaded()) {
        PrintStatus("Rewarded Interstitial ad is not ready yet.");
        return;
    }
    // Its reward only logs: nothing in the game pays for it.
    rewardedInterstitialAd->onUserEarnedReward.add(
        [this](const Reward& r) { PrintStatus("Rewarded Interstitial ad Rewarded : " + amountText(r.amount)); });
    rewardedInterstitialAd->show();
}

// ---------------------------------------------------------------- inspector

void GoogleAdMobController::OpenAdInspector() {
    PrintStatus("Open ad Inspector.");
    // An empty error means the inspector opened. The Ref is tested first because the answer may
    // come after this component has gone.
    MobileAds::openAdInspector([self = eng::Ref<GoogleAdMobController>(this)](const std::optional<AdError>& e) {
        if (!self) return;
        if (e) self->PrintStatus("ad Inspector failed to open with error: " + e->message);
        else self->PrintStatus("Ad Inspector opened successfully.");
    });
}
