// The launch scene as shipped: the cover for 3 s, then the bonus popup for the launch count,
// its claims and its "later", and the rating prompt every few launches; all by input events.
#include <gtest/gtest.h>

#include "frontend/launch_bonus.h"
#include "tests/frontend/frontend_fixture.h"

namespace fetest {
namespace {

// Runs the launch scene from its cover to the main page and checks which popup comes, what its
// claims pay and when the rating prompt may be closed. The saved "sessioncount" steers it: it
// holds the launches made so far and loading the scene adds the new one, so a test sets it before
// loading. An empty store gives the first launch's welcome, and a saved 1 already gives the
// welcome-back popup.
TEST_F(FrontendTest, TheCoverStaysThreeSecondsThenTheWelcomeComes) {
    eng::log::Capture cap;
    ASSERT_TRUE(eng::SceneRuntime::loadNow("Launch"));
    frames(1, kDt);
    EXPECT_EQ(cap.errors(), 0) << cap.text();
    // With the first frame this makes 2.92 s, just short of the three seconds; the 0.2 s below
    // brings it to 3.12 s, just past them.
    run(2.9f);
    EXPECT_TRUE(shown("SplashCover"));
    EXPECT_FALSE(shown("WelcomePopup"));
    run(0.2f);
    EXPECT_FALSE(shown("SplashCover"));
    EXPECT_TRUE(shown("WelcomePopup"));
    EXPECT_FALSE(shown("WelcomeBackPopup"));
    run(5);
    EXPECT_TRUE(shown("WelcomePopup")) << "the popup waits for the player";
    EXPECT_TRUE(inScene("Launch"));
}

TEST_F(FrontendTest, TheWelcomeBackVideoPaysThenGoesToTheMenu) {
    eng::Store::setInt("sessioncount", 1);
    ASSERT_TRUE(eng::SceneRuntime::loadNow("Launch"));
    ASSERT_TRUE(waitFor([] { return shown("WelcomeBackPopup/PopUp/VideoButton"); }, 4));
    click("WelcomeBackPopup/PopUp/VideoButton");
    // The rewarded video is left running far longer than the 4 s given to an interstitial, as the
    // coins depend on it being watched.
    watchAdvert(16);
    EXPECT_EQ(coins(), 2500);
    ASSERT_TRUE(waitFor([] { return inScene("MainMenu"); }, 5));
    frames(2, kDt);
    EXPECT_FALSE(shown("MainPage/WelcomeBackPopup")) << "a bonus taken is not offered again";
}

TEST_F(FrontendTest, ThePlainWelcomeBackClaimPaysFifteenHundred) {
    // This launch is the fifth, so the helper takes the plain welcome-back claim and closes the
    // interstitial that follows; no rating prompt is due.
    eng::Store::setInt("sessioncount", 4);
    launchToMainPage();
    EXPECT_EQ(coins(), 1500);
}

TEST_F(FrontendTest, TheRatingPromptComesEveryThirdLaunchUntilThePlayerRates) {
    struct Case {
        int launches;
        bool rateClicked, rated, due;
    };
    for (const Case& c : {Case{1, false, false, false}, Case{3, false, false, true}, Case{4, false, false, false},
                          Case{6, false, false, true}, Case{6, true, false, false}, Case{9, false, true, false}}) {
        // A fresh store for each case; otherwise the "Rateclick" of the fifth would remain in the
        // sixth, and launch 9 would no longer show that "IsRated" alone stops the prompt.
        eng::Store::openInMemory();
        if (c.rateClicked) eng::Store::setInt("Rateclick", 1);
        if (c.rated) eng::Store::setString("IsRated", "true");
        EXPECT_EQ(LaunchBonus::ratePromptDue(c.launches, 3), c.due) << "launch " << c.launches;
    }
    EXPECT_FALSE(LaunchBonus::ratePromptDue(3, 0)) << "0: never";
}

TEST_F(FrontendTest, TheRatingPromptWaitsFiveSecondsBeforeItCanBeClosed) {
    eng::Store::setInt("sessioncount", 2);  // this launch is the third
    launchToMainPage();
    ASSERT_TRUE(shown("RatePopup/PopUp/RateButton")) << "the prompt is up on the main page";
    EXPECT_FALSE(shown("RatePopup/PopUp/CloseButton"));
    press("back");
    EXPECT_TRUE(shown("RatePopup")) << "not before its close button";
    // The helper has already spent 1.6 s on the page's entrance and the back key two frames: 1.6 +
    // 0.04 + 3.5 = 5.14 s.
    run(3.5f);  // 5 s after it first showed
    ASSERT_TRUE(shown("RatePopup/PopUp/CloseButton"));
    click("RatePopup/PopUp/RateButton");
    EXPECT_FALSE(shown("RatePopup"));
    EXPECT_EQ(eng::Store::getInt("Rateclick", 0), 1);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(eng::Url::opened().empty());
    EXPECT_EQ(eng::Url::opened().back(), "market://details?id=com.truckrace.game");
}

}  // namespace
}  // namespace fetest
