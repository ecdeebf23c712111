// The ads adapter: what it asks of the network on its first frame, the status line of every
// event, the app-open advert's four hours, and one rewarded advert object per video.
#include <gtest/gtest.h>

#include "tests/monetisation/monetisation_fixture.h"

namespace montest {
namespace {

using eng::ads::AdFormat;

// Drives GoogleAdMobController against a simulated network that counts loads and shows, and reads
// its status lines from a log capture. start() runs the first frame, on which the controller sets
// up the network and requests its first adverts. Answers from the network arrive on later frames,
// so tests step frames() or seconds() between a request and its check. The fill rules in
// settings() decide whether a format loads or shows, and must be set before the request or show
// they are to affect. The controller's clock can be replaced, which lets hours pass at once.
TEST_F(MonetisationTest, FirstFrameStartsTheNetworkAndLoadsThreeFormats) {
    eng::log::Capture cap;
    start();
    EXPECT_TRUE(eng::ads::MobileAds::initialized());
    EXPECT_TRUE(eng::ads::MobileAds::iOSAppPauseOnBackground());
    const auto& rc = eng::ads::MobileAds::requestConfiguration();
    EXPECT_EQ(rc.tagForChildDirectedTreatment, -1);
    EXPECT_EQ(rc.testDeviceIds, (std::vector<std::string>{"SIMULATOR", "TRUCKRACE-TEST-DEVICE"}));
    EXPECT_EQ(adapter().MainAdId, "ca-app-pub-3940256099942544/1033173712") << "units come from config/ads.json";
    // Interstitial, rewarded and app open; the banner and the rewarded interstitial are loaded
    // only when asked for.
    EXPECT_EQ(network->loads(), 3);
    for (const char* line : {"Initialization complete.", "Requesting Interstitial ad.", "Requesting Rewarded ad.",
                             "Requesting App Open ad.", "Interstitial ad loaded.", "Reward ad loaded.",
                             "App Open ad loaded. Please background the app and return."})
        EXPECT_TRUE(cap.contains(line)) << line;
    EXPECT_EQ(cap.errors(), 0) << cap.text();
}

TEST_F(MonetisationTest, SceneUnitsWinOverTheSettings) {
    start(R"({"objects": [{"name": "AdObject", "components": [{"type": "AdManager"},
               {"type": "GoogleAdMobController", "MainAdId": "scene-unit"}]}]})");
    EXPECT_EQ(adapter().MainAdId, "scene-unit");
    // The request itself must have used the scene's unit, so the choice between scene and settings
    // is made before the first load.
    EXPECT_EQ(adapter().interstitialAd->unitId(), "scene-unit");
}

TEST_F(MonetisationTest, EveryEventWritesItsStatusAndSceneEvent) {
    start();
    int loaded = 0, opening = 0, closed = 0, earned = 0;
    // The listeners are added after start(), so the three loads of the first frame are not in the
    // counts.
    adapter().OnAdLoadedEvent.addListener([&] { ++loaded; });
    adapter().OnAdOpeningEvent.addListener([&] { ++opening; });
    adapter().OnAdClosedEvent.addListener([&] { ++closed; });
    adapter().OnUserEarnedRewardEvent.addListener([&] { ++earned; });
    eng::log::Capture cap;
    adapter().ShowInterstitialAd();
    seconds(4);
    onScreen()->Close();
    frames(1);
    ads().ShowRewarded();
    watchToTheEnd();
    adapter().RequestBannerAd();
    frames(1);
    for (const char* line : {"Interstitial ad opening.", "Interstitial ad recorded an impression.", "Interstitial ad closed.",
                             "Reward ad opening.", "Reward ad recorded an impression.", "User earned Reward ad reward: 1",
                             "Reward ad closed.", "Requesting Banner ad.", "Banner ad loaded."})
        EXPECT_TRUE(cap.contains(line)) << line;
    // One interstitial and one rewarded video; the banner loads but does not count as opening.
    EXPECT_EQ(opening, 2);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(loaded, 2) << "the next rewarded video and the banner";
}

TEST_F(MonetisationTest, FailuresWriteTheirStatus) {
    settings().rule(AdFormat::Interstitial).fill = eng::ads::Fill::FailToLoad;
    settings().rule(AdFormat::Banner).fill = eng::ads::Fill::FailToLoad;
    settings().rule(AdFormat::AppOpen).fill = eng::ads::Fill::FailToLoad;
    // Started before start(), because the interstitial and app-open failures come with the first
    // frame.
    eng::log::Capture cap;
    start();
    adapter().RequestBannerAd();
    frames(1);
    adapter().ShowInterstitialAd();
    // Set only now: the rewarded advert has already loaded under the normal rule, so it is the
    // showing that fails.
    settings().rule(AdFormat::Rewarded).fill = eng::ads::Fill::FailToShow;
    adapter().ShowRewardedAd();
    frames(1);
    for (const char* line : {"Interstitial ad failed to load with error: No fill.", "Banner ad failed to load with error: No fill.",
                             "App Open ad failed to load with error: No fill.", "Interstitial ad is not ready yet.",
                             "Reward ad failed to show with error: The house advert could not be shown."})
        EXPECT_TRUE(cap.contains(line)) << line;
    EXPECT_FALSE(adapter().appOpenAd) << "a failed app-open load stores nothing";
}

TEST_F(MonetisationTest, AppOpenAdvertShowsOnReturnWithinFourHours) {
    using namespace std::chrono;
    auto t = GoogleAdMobController::Clock::time_point{} + hours(1000);
    // The lambda holds t by reference, so each step added to t below moves the controller's clock
    // at once.
    GoogleAdMobController::now = [&] { return t; };
    start();
    ASSERT_TRUE(adapter().IsAppOpenAdAvailable());
    auto& f = eng::ads::AdsFacility::get();
    // One minute short of the four-hour limit, so the advert from the first frame is still good.
    t += hours(3) + minutes(59);
    f.notifyAppState(eng::ads::AppState::Foreground);
    frames(2);
    ASSERT_TRUE(onScreen());
    EXPECT_EQ(onScreen()->def().format, AdFormat::AppOpen);
    EXPECT_TRUE(adapter().isShowingAppOpenAd);
    int shows = network->shows();
    f.notifyAppState(eng::ads::AppState::Foreground);  // while it is on screen
    frames(2);
    // Coming back to the foreground must not put a second advert over the one on screen.
    EXPECT_EQ(network->shows(), shows);
    // seconds() moves the frames but not t, so the advert reloaded here is stamped 3 h 59 min
    // after the start.
    seconds(3.2f);  // reloaded 3 s after the show
    EXPECT_TRUE(adapter().appOpenAd);
    onScreen()->Close();
    frames(1);
    EXPECT_FALSE(adapter().isShowingAppOpenAd);

    // Age counts from the reload, not from the first load: t moves by 4 h 1 s from that stamp, one
    // second past the limit.
    t += hours(4) + std::chrono::seconds(1);  // the reloaded one has expired
    f.notifyAppState(eng::ads::AppState::Background);
    f.notifyAppState(eng::ads::AppState::Foreground);
    frames(2);
    EXPECT_FALSE(onScreen());
    EXPECT_FALSE(adapter().IsAppOpenAdAvailable());
}

TEST_F(MonetisationTest, OneRewardedAdvertObjectPerVideoAtMost) {
    settings().autoClose = true;
    start();
    // Taken after start(), so the rewarded advert already waiting to be shown is part of the
    // count.
    size_t before = eng::ads::AdsFacility::get().liveAdverts();
    for (int i = 0; i < 5; ++i) {
        ads().ShowRewarded();
        // Long enough for the video to reach its end and close itself; the frames after it let the
        // old advert go and the next one load.
        seconds(16);
        frames(2);
        EXPECT_FALSE(onScreen());
    }
    // Each round removes one advert and loads one. If closed ones were kept, the count would be
    // five higher here.
    EXPECT_EQ(eng::ads::AdsFacility::get().liveAdverts(), before) << "old rewarded adverts are destroyed once closed";
}

TEST_F(MonetisationTest, RewardedInterstitialAndInspectorOnlyLog) {
    settings().autoClose = true;
    start();
    eng::log::Capture cap;
    // Asked for before anything was requested, so this call only logs that the advert is not
    // ready.
    adapter().ShowRewardedInterstitialAd();
    adapter().RequestAndLoadRewardedInterstitialAd();
    frames(1);
    adapter().ShowRewardedInterstitialAd();
    seconds(16);
    adapter().OpenAdInspector();
    frames(2);
    for (const char* line : {"Rewarded Interstitial ad is not ready yet.", "Requesting Rewarded Interstitial ad.",
                             "Rewarded Interstitial ad loaded.", "Rewarded Interstitial ad presented.",
                             "Rewarded Interstitial ad Rewarded : 1", "Rewarded Interstitial ad dismissed.",
                             "Open ad Inspector.", "Ad Inspector opened successfully."})
        EXPECT_TRUE(cap.contains(line)) << line;
    // The reward of this format is written to the log and pays no coins, unlike that of the coin
    // video.
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(adapter().rewardedInterstitialAd);
}

// These functions are static and need neither a scene nor a network, so the test does without the
// fixture.
TEST(GoogleAdMobControllerText, PaidAndAmountTexts) {
    EXPECT_EQ(GoogleAdMobController::paidText("Banner ad received a paid event.", {"USD", 1250}),
              "Banner ad received a paid event. (currency: USD, value: 1250");
    // A whole amount is written without decimals, which is why the reward lines above end in "1";
    // 2.5 keeps its fraction.
    EXPECT_EQ(GoogleAdMobController::amountText(1), "1");
    EXPECT_EQ(GoogleAdMobController::amountText(2.5), "2.5");
}

}  // namespace
}  // namespace montest
