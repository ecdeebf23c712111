#pragma once
// The only component that talks to the ad network (platform/ads.h): it starts the network,
// loads and shows the five advert formats, logs every advert event with its status message,
// and hands the one event the game pays for, a rewarded video watched to its end, to the ad
// manager. It lives on the ad manager's object, so it is kept across scene loads too.
//
// Every advert event reaches it on the main thread (the ads facility queues them), never
// inside the show or load call that caused it. A rewarded video pays at most once: a second
// "earned" event of the same advert is ignored, and a rewarded advert that was replaced by
// the next load stays alive only until it has closed.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/ads.h"
#include "platform/scene.h"

class GoogleAdMobController : public eng::Component {
    ENG_COMPONENT(GoogleAdMobController)
public:
    using Clock = std::chrono::system_clock;

    static eng::Ref<GoogleAdMobController> _instance;
    /// The local clock the app-open expiry is read from (tests move it).
    static inline std::function<Clock::time_point()> now = [] { return Clock::now(); };

    /// Advert units; empty takes the unit from config/ads.json.
    std::string MainAdId;
    std::string RewardAdId;
    std::string AppopenAdId;
    std::string BannerAdId;

    std::chrono::hours APPOPEN_TIMEOUT{4};
    Clock::time_point appOpenExpireTime{};
    std::shared_ptr<eng::ads::Advert> appOpenAd;
    std::shared_ptr<eng::ads::Advert> bannerView;
    std::shared_ptr<eng::ads::Advert> interstitialAd;
    std::shared_ptr<eng::ads::Advert> rewardedAd;
    std::shared_ptr<eng::ads::Advert> rewardedInterstitialAd;
    float deltaTime = 0;  // kept for scenes that set it; not read
    bool isShowingAppOpenAd = false;

    eng::Action OnAdLoadedEvent;
    eng::Action OnAdFailedToLoadEvent;
    eng::Action OnAdOpeningEvent;
    eng::Action OnAdFailedToShowEvent;
    eng::Action OnUserEarnedRewardEvent;
    eng::Action OnAdClosedEvent;

    static void reflect(eng::FieldList<GoogleAdMobController>& r);

    void onFirstFrame() override;
    void onDestroy() override;

    void HandleInitCompleteAction();
    eng::ads::AdRequest CreateAdRequest() const;

    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();

    void RequestAndLoadRewardedAd();
    /// True when a rewarded video was handed to the network (its events follow); false when
    /// there was none ("Rewarded ad is not ready yet.").
    bool ShowRewardedAd();
    /// A rewarded video is on screen now.
    bool isShowingRewardedAd() const;

    void RequestBannerAd();
    void DestroyBannerAd();

    void RequestAndLoadAppOpenAd();
    void OnAppOpenAdLoad(std::shared_ptr<eng::ads::Advert> ad, const eng::ads::AdError* error);
    bool IsAppOpenAdAvailable() const;
    void OnAppStateChanged(eng::ads::AppState state);
    void ShowAppOpenAd();

    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();

    void OpenAdInspector();

    /// Writes `message` to the log now and once more from the main thread.
    void PrintStatus(const std::string& message);

    /// "Text (currency: C, value: V" as the paid events are logged.
    static std::string paidText(const std::string& message, const eng::ads::AdValue& value);
    /// A reward amount in the shortest text that reads back as the same number ("1", "2.5").
    static std::string amountText(double amount);

private:
    void applySettings();
    void subscribeInterstitial(eng::ads::Advert& ad);
    void subscribeRewarded(eng::ads::Advert& ad);
    /// Destroys the advert `id` held in `slot` or `showing` once it is done with.
    void retire(std::shared_ptr<eng::ads::Advert>& slot, std::shared_ptr<eng::ads::Advert>& showing, uint64_t id);
    /// Takes `slot`'s advert off for a new load: destroyed, or kept in `showing` while on screen.
    static void replace(std::shared_ptr<eng::ads::Advert>& slot, std::shared_ptr<eng::ads::Advert>& showing);

    std::string rewardedInterstitialUnit_, keyword_, testDeviceId_;
    std::shared_ptr<eng::ads::Advert> showingInterstitial_;  // replaced while on screen
    std::shared_ptr<eng::ads::Advert> showingRewarded_;      // replaced while on screen
    std::shared_ptr<eng::ads::Advert> showingAppOpen_;       // replaced while on screen
    std::shared_ptr<eng::ads::Advert> pendingAppOpen_;       // loading
    std::unordered_set<uint64_t> rewardedPaid_;              // rewarded adverts that have paid
    int appStateSubscription_ = 0;
};
