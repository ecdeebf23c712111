/*
 * Runs the adverts, the rewards paid for watching them, the launch bonuses and the rating and
 * more-games links, from one object kept across scene loads. A rewarded video starts with a reward
 * number in `rewardnum`; the earned callback pays that number through `RewardHandlers`, or here
 * for the welcome-back bonus, while the unpaid paths clear it and tell `rewardNotPaid`. Claimed
 * bonuses lead to `CallMenu`, which raises the loading overlay and loads the menu after a delay.
 * Calls to show adverts reach the ads adapter through a lookup that may find none.
 */
#include "monetisation/ad_manager.h"

#include "monetisation/ads_settings.h"
#include "monetisation/google_admob_controller.h"
#include "monetisation/reward_handlers.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/url.h"
#include "state/clamped_add.h"
#include "state/store_manager.h"

eng::Ref<AdManager> AdManager::Instance;

namespace {
// These strings are keys in the player's saved store. Renaming the first would make an existing
// count read as 0, so a returning player would be greeted as a new one.
constexpr const char* kSessionCount = "sessioncount";
constexpr const char* kRateClick = "Rateclick";

// May return null after logging what was skipped, so callers must test the result.
GoogleAdMobController* adapter(const char* forWhat) {
    GoogleAdMobController* a = GoogleAdMobController::_instance.get();
    if (!a) eng::log::warning("AdManager: no ads adapter is running; ", forWhat, " skipped");
    return a;
}

// A reference left unset is skipped silently, so a scene without one of the popups or the overlay
// still works.
void setShown(const eng::Ref<eng::GameObject>& g, bool on) {
    if (g) g->setActive(on);
}
}  // namespace

void AdManager::reflect(eng::FieldList<AdManager>& r) {
    r.field("PackageName", &AdManager::PackageName)
        .field("rewardnum", &AdManager::rewardnum)
        .field("Ratepopup", &AdManager::Ratepopup)
        .field("Welcomepopup", &AdManager::Welcomepopup)
        .field("Welcomebackpoup", &AdManager::Welcomebackpoup)
        .field("loadingimage", &AdManager::loadingimage)
        .field("videoStatusText", &AdManager::videoStatusText);
    // These names are looked up as strings: `ShowRewarded` invokes "DropRewardNumber" by name, so
    // both spellings must change together. "ShowRewardedVideo" is bound to the overload taking a
    // plain int.
    r.method("ShowInterstitial", &AdManager::ShowInterstitial)
        .method("ShowRewarded", &AdManager::ShowRewarded)
        .method("ShowRewardedVideo", &AdManager::showRewardedVideoNumbered)
        .method("ShowBanner", &AdManager::ShowBanner)
        .method("HideBanner", &AdManager::HideBanner)
        .method("OnRewardedEarned", &AdManager::OnRewardedEarned)
        .method("callbonus", &AdManager::callbonus)
        .method("welcomeclaim", &AdManager::welcomeclaim)
        .method("welcomebackclaim", &AdManager::welcomebackclaim)
        .method("welcomebackvideo", &AdManager::welcomebackvideo)
        .method("RateUS", &AdManager::RateUS)
        .method("ShowMoregames", &AdManager::ShowMoregames)
        .method("CallMenu", &AdManager::CallMenu)
        .method("InterstitialCooldown", &AdManager::InterstitialCooldown)
        .method("LoadMenu", &AdManager::LoadMenu)
        .method("DropRewardNumber", &AdManager::DropRewardNumber);
}

// Searches the scene only while `Instance` is empty, and still returns null if no manager is
// found.
AdManager* AdManager::Get() {
    if (!Instance) Instance = eng::findObjectOfType<AdManager>();
    return Instance.get();
}

void AdManager::onCreate() {
    // `Get` may have stored this very object before its `onCreate` ran, hence the test against
    // `this`. A duplicate leaves before the session count below, so one launch is not counted
    // twice.
    if (Instance && Instance != this) {
        eng::destroy(&gameObject());  // the first one lives on
        return;
    }
    Instance = this;
    eng::dontDestroyOnLoad(gameObject());
    if (eng::Store::getInt(kSessionCount, 0) == 0) eng::Store::setInt(kSessionCount, 0);
    if (eng::Store::getInt(kRateClick, 0) == 0) eng::Store::setInt(kRateClick, 0);
    // The first launch goes from 0 to 1 and the second to 2; `callbonus` picks its popup from this
    // number.
    eng::Store::setInt(kSessionCount, state_detail::clampedAdd(eng::Store::getInt(kSessionCount, 0), 1));
    Showmainad = true;
}

void AdManager::onDestroy() {
    // A duplicate being destroyed must not clear the reference to the manager that stays.
    if (Instance == this) Instance.reset();
}

// The overlay lives on the kept ad object, over every later scene: left up once the menu is
// there, it would take every click meant for the page below.
void AdManager::onSceneLoaded() { setShown(loadingimage, false); }

// ---------------------------------------------------------------- adverts

void AdManager::ShowInterstitial() {
    // Counts requests, including those the cooldown turns away on the next line.
    ++interstitialsAsked;
    if (!Showmainad) return;
    if (auto* a = adapter("the interstitial")) a->ShowInterstitialAd();
    // The cooldown starts even if no adapter was running, so the next attempt also waits.
    startSequence(InterstitialCooldown());
    Showmainad = false;
    eng::log::warning("Show Ad");
}

eng::Sequence AdManager::InterstitialCooldown() {
    co_await eng::waitSeconds(kInterstitialCooldownSeconds);
    Showmainad = true;
    if (auto* a = adapter("the interstitial reload")) a->RequestAndLoadInterstitialAd();
}

void AdManager::ShowRewarded() {
    ++rewardedAsked;
    // The next video is requested whether or not this one started. The drop is deferred through
    // `invoke` because `ShowRewardedVideo` stores its number only after this method returns;
    // dropping it directly would clear the old number and leave the new one behind.
    auto* a = adapter("the rewarded video");
    bool started = a && a->ShowRewardedAd();
    if (a) a->RequestAndLoadRewardedAd();
    // No video means no reward: the number the caller sets next is dropped at once.
    if (!started) invoke("DropRewardNumber", 0);
}

void AdManager::ShowRewardedVideo(RewardNumber rewardNumber) {
    ShowRewarded();
    rewardnum = toInt(rewardNumber);
}

void AdManager::showRewardedVideoNumbered(int rewardNumber) {
    const RewardNumber n = rewardNumberFromInt(rewardNumber);
    if (n == RewardNumber::None)
        eng::log::error("AdManager on \"", name(), "\": ShowRewardedVideo(", rewardNumber,
                        ") names no reward; the video is shown and pays nothing");
    ShowRewardedVideo(n);
}

void AdManager::DropRewardNumber() {
    auto* a = GoogleAdMobController::_instance.get();
    if (a && a->isShowingRewardedAd()) return;  // that video's number
    notPaid("no rewarded video could start");
}

void AdManager::ShowBanner() {
    if (auto* a = adapter("the banner")) a->RequestBannerAd();
}

void AdManager::HideBanner() {
    if (auto* a = adapter("hiding the banner")) a->DestroyBannerAd();
}

// Serves only the warning about a reward whose handler is not open. `WelcomeBackMenu` names this
// class because `OnRewardedEarned` pays it itself.
const char* AdManager::rewardHandlerName(RewardNumber number) {
    switch (number) {
        case RewardNumber::TimeTrialMode: return "GameModeSelectionHandler.videomode2reward";
        case RewardNumber::EliminationMode: return "GameModeSelectionHandler.videomode3reward";
        case RewardNumber::LevelPageCoins: return "LvlSelectionHandler.videocoinreward";
        case RewardNumber::TruckPageCoins: return "UpgradePageHandler.videocoinreward";
        case RewardNumber::ShownTruck: return "MenuManager.videotruckreward";
        case RewardNumber::DoubleRaceReward: return "RaceUI.video2xreward";
        case RewardNumber::WelcomeBackVideo: return "MenuPageHandler.videoclaimreward";
        case RewardNumber::MainPageCoins: return "MenuPageHandler.Videocoinsclaim";
        case RewardNumber::LockedLevel: return "LvlSelectionHandler.watchtounlock";
        case RewardNumber::WelcomeBackMenu: return "AdManager";
        case RewardNumber::None: break;
    }
    return "";
}

void AdManager::OnRewardedEarned() {
    // Kept so that the end of the method can tell whether a handler has set a new number
    // meanwhile; only an unchanged one is cleared.
    const int stored = rewardnum;
    const RewardNumber number = rewardNumberFromInt(stored);
    if (number == RewardNumber::WelcomeBackMenu) {
        setShown(Welcomebackpoup, false);
        StoreManager::AddCoins(kVideoCoins);
        rewardnum = toInt(RewardNumber::None);
        CallMenu();
    } else if (number != RewardNumber::None) {
        // A failed payment is not retried: the number is still cleared below.
        if (!RewardHandlers::pay(number))
            eng::log::warning("AdManager: reward ", stored, " earned but ", rewardHandlerName(number),
                              " is not open; nothing paid");
    } else if (stored != 0) {
        eng::log::warning("AdManager: reward number ", stored, " is not used; nothing paid");
    }
    // A number is paid by its own video once; a later video never pays it again.
    if (rewardnum == stored) rewardnum = toInt(RewardNumber::None);
    // Runs for every earned video, whichever branch was taken, even with no number set.
    RewardHandlers::payNitro();
}

void AdManager::OnRewardedNotPaid() { notPaid("the rewarded video ended before its reward"); }

void AdManager::notPaid(const char* why) {
    const int number = rewardnum;
    // Cleared before the listeners run, so a number set by a listener that starts another video
    // survives.
    rewardnum = toInt(RewardNumber::None);
    eng::log::info("AdManager: ", why, ": nothing paid", number ? " for reward " + std::to_string(number) : std::string());
    if (videoStatusText) videoStatusText->text = "The video did not finish, so no coins were paid.";
    rewardNotPaid.invoke(rewardNumberFromInt(number));
}

// ---------------------------------------------------------------- launch bonuses

void AdManager::callbonus() {
    // A count of 1 gets the welcome popup, 2 or more the welcome-back one, and 0 neither.
    int count = eng::Store::getInt(kSessionCount, 0);
    if (count == 1) setShown(Welcomepopup, true);
    else if (count >= 2) setShown(Welcomebackpoup, true);
}

void AdManager::welcomeclaim() {
    setShown(Welcomepopup, false);
    StoreManager::AddCoins(kWelcomeCoins);
    CallMenu();
}

void AdManager::welcomebackclaim() {
    setShown(Welcomebackpoup, false);
    StoreManager::AddCoins(kWelcomeBackCoins);
    ShowInterstitial();
    CallMenu();
}

void AdManager::welcomebackvideo() {
    // Removes the message of an earlier unpaid try. The popup stays open until the reward is
    // earned, so the player can choose again after a failure.
    if (videoStatusText) videoStatusText->text.clear();
    ShowRewardedVideo(RewardNumber::WelcomeBackMenu);
}

void AdManager::CallMenu() {
    setShown(loadingimage, true);
    if (menuRequested_) return;  // one trip to the menu, however many bonuses ask
    menuRequested_ = true;
    startSequence(LoadMenu());
}

eng::Sequence AdManager::LoadMenu() {
    co_await eng::waitSeconds(kMenuDelaySeconds);
    // This object outlives the scene change, so a flag left set would block every later trip to
    // the menu.
    menuRequested_ = false;
    // The list must be longer than the index: for index 2, a list of two scenes fails and one of
    // three passes.
    if (static_cast<int>(eng::SceneManager::buildList().size()) <= kMenuBuildIndex) {
        eng::log::error("AdManager on \"", name(), "\": content/build.json has no scene at index ", kMenuBuildIndex,
                        " (the menu); the player stays here");
        setShown(loadingimage, false);
        co_return;
    }
    eng::SceneManager::loadScene(kMenuBuildIndex);
}

// ---------------------------------------------------------------- store links

void AdManager::RateUS() {
    std::string id = PackageName;
    if (id.empty()) {
        id = eng::Application::identifier();
        eng::log::error("AdManager on \"", name(), "\": PackageName is empty; rating opens the page of ", id);
    }
    eng::Url::open(AdsSettings::withId(AdsSettings::load().appDetailsAddress, id));
    // Recorded once the address has been handed over; it does not show that a rating was given.
    eng::Store::setInt(kRateClick, 1);
}

void AdManager::ShowMoregames() {
    AdsSettings s = AdsSettings::load();
    if (s.publisherId.empty()) {
        eng::log::error("ads: store.publisherId is missing from config/ads.json; the publisher's page cannot open");
        return;
    }
    eng::Url::open(AdsSettings::withId(s.developerPageAddress, s.publisherId));
}
