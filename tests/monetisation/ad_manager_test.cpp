// The ad manager: one instance across scene loads, the launch count and the welcome popups,
// the bonuses and the trip to the menu, the interstitial cool-down and the store links.
#include <gtest/gtest.h>

#include "tests/monetisation/monetisation_fixture.h"

namespace montest {
namespace {

// Checks AdManager by calling its methods directly on the scene that start() brings up, then
// stepping time with frames() and seconds(). Launch count, coins and rate clicks are read back
// from the store, so values a test wants found at launch are written before start(). Popups wait
// for callbonus(), and a claim pays at once but changes scene only after its delay. Each
// LaunchCase pairs a saved count with the count and popup expected after one more launch.
struct LaunchCase {
    int savedCount;  // -1: a fresh install
    int count;
    bool welcome, welcomeBack;
};

class LaunchCount : public MonetisationTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchCount, CountsTheLaunchAndPicksThePopup) {
    const LaunchCase& c = GetParam();
    // Must come before start(), which reads and raises the count. For -1 nothing is written, so
    // the key is missing as on a fresh install.
    if (c.savedCount >= 0) eng::Store::setInt("sessioncount", c.savedCount);
    start();
    EXPECT_EQ(eng::Store::getInt("sessioncount", -1), c.count);
    EXPECT_TRUE(eng::Store::hasKey("Rateclick"));
    // Starting only counts the launch; the popup is not up until callbonus() asks for it.
    EXPECT_FALSE(shown("Welcome"));
    ads().callbonus();
    EXPECT_EQ(shown("Welcome"), c.welcome);
    EXPECT_EQ(shown("WelcomeBack"), c.welcomeBack);
}

// The popup follows the raised count: a saved 0 becomes 1 and still gets the welcome, while a
// saved 1 becomes 2 and gets the welcome back.
INSTANTIATE_TEST_SUITE_P(Launches, LaunchCount,
                         ::testing::Values(LaunchCase{-1, 1, true, false}, LaunchCase{0, 1, true, false},
                                           LaunchCase{1, 2, false, true}, LaunchCase{41, 42, false, true}));

TEST_F(MonetisationTest, TheFirstAdManagerLivesOnAndLaterOnesGo) {
    start();
    AdManager* first = &ads();
    // The scene brings a second AdManager, which has to give way to the living one within the next
    // two frames.
    ASSERT_TRUE(loadScene(kAdScene, "Launch"));  // the launch scene again
    frames(2);
    EXPECT_EQ(AdManager::Get(), first);
    EXPECT_EQ(eng::findObjectsOfType<AdManager>().size(), 1u);
    EXPECT_EQ(eng::Store::getInt("sessioncount", 0), 1) << "a duplicate does not count a launch";
    ASSERT_TRUE(loadScene(R"({"objects": []})", "Other"));
    frames(1);
    EXPECT_EQ(AdManager::Get(), first);
    EXPECT_TRUE(GoogleAdMobController::_instance);
}

TEST_F(MonetisationTest, WelcomeClaimPaysThenGoesToTheMenuAfterFourSeconds) {
    start();
    ads().callbonus();
    ads().welcomeclaim();
    EXPECT_EQ(coins(), 1000);
    EXPECT_FALSE(shown("Welcome"));
    EXPECT_TRUE(shown("Loading"));
    seconds(3.8f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Launch");
    // 3.8 s and then 4.2 s in all: the two checks close in on the four-second delay from both
    // sides.
    seconds(0.4f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "EngineTest");
    EXPECT_FALSE(shown("Loading")) << "the overlay covers the wait only, not the menu";
    EXPECT_EQ(eng::Store::getInt("LBScore", 0), 1000);
}

TEST_F(MonetisationTest, WithNoMenuInTheBuildTheOverlayGoesAndTheLaunchSceneStays) {
    // The menu is loaded by its index, 1, so a list with one scene leaves nothing to load. It is
    // set before the claim starts the wait.
    eng::SceneRuntime::setBuildList({"Launch"});
    start();
    eng::log::Capture cap;
    ads().callbonus();
    ads().welcomeclaim();
    seconds(4.2f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Launch");
    EXPECT_FALSE(shown("Loading"));
    EXPECT_NE(cap.text().find("no scene at index 1"), std::string::npos) << cap.text();
}

TEST_F(MonetisationTest, WelcomeBackClaimPaysAndShowsAnInterstitial) {
    // One more launch makes this 4, which brings up the welcome-back popup.
    eng::Store::setInt("sessioncount", 3);
    start();
    ads().callbonus();
    ads().welcomebackclaim();
    EXPECT_EQ(coins(), 1500);
    EXPECT_FALSE(shown("WelcomeBack"));
    frames(1);
    ASSERT_TRUE(onScreen());
    EXPECT_EQ(onScreen()->def().format, eng::ads::AdFormat::Interstitial);
    seconds(4.5f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "EngineTest");
    EXPECT_TRUE(onScreen()) << "the advert stays over the scene change until it is closed";
}

TEST_F(MonetisationTest, OneInterstitialPerTenSeconds) {
    // The first advert must leave the screen by itself, or it would still be there when the third
    // call comes.
    settings().autoClose = true;
    start();
    ads().ShowInterstitial();
    seconds(3);
    ads().ShowInterstitial();  // dropped
    seconds(8);                // 11 s after the first
    // The dropped call came 8 s ago, so this would still be false if a refused request started the
    // ten seconds again.
    EXPECT_TRUE(ads().Showmainad);
    ads().ShowInterstitial();
    frames(2);
    EXPECT_EQ(network->shows(), 2);
}

TEST_F(MonetisationTest, InterstitialCoolDownStartsEvenWithNoAdvertReady) {
    settings().rule(eng::ads::AdFormat::Interstitial).fill = eng::ads::Fill::FailToLoad;
    start();
    eng::log::Capture cap;
    ads().ShowInterstitial();
    EXPECT_TRUE(cap.contains("Interstitial ad is not ready yet."));
    EXPECT_FALSE(ads().Showmainad);
    seconds(10.2f);
    EXPECT_TRUE(ads().Showmainad);
    // Capturing began after start(), so this line is a fresh request and not the one made on the
    // first frame.
    EXPECT_TRUE(cap.contains("Requesting Interstitial ad."));
}

TEST_F(MonetisationTest, StoreLinksComeFromTheSettings) {
    start();
    ads().RateUS();
    EXPECT_EQ(eng::Store::getInt("Rateclick", 0), 1);
    ads().ShowMoregames();
    // The "&" and "=" must come out as %26 and %3D, so that the whole name stays one id value and
    // adds no second parameter to the address.
    ads().PackageName = "com.x&id=evil";
    ads().RateUS();
    EXPECT_EQ(eng::Url::opened(), (std::vector<std::string>{"market://details?id=com.truckrace.game",
                                                            "market://dev?id=TruckRaceGames",
                                                            "market://details?id=com.x%26id%3Devil"}));
}

}  // namespace
}  // namespace montest
