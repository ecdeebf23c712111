// The launch scene as shipped: the cover for 3 s, then the popup for the launch count, and a
// claim that takes the player on.
#include <gtest/gtest.h>

#include "engine/core/scene_runtime.h"
#include "tests/monetisation/monetisation_fixture.h"

namespace montest {
namespace {

TEST_F(MonetisationTest, LaunchSceneCoverThenWelcomeThenMenu) {
    eng::log::Capture cap;
    ASSERT_TRUE(eng::SceneRuntime::loadNow("Launch"));
    frames(1);
    EXPECT_EQ(cap.errors(), 0) << cap.text();
    ASSERT_TRUE(AdManager::Get());
    EXPECT_EQ(ads().PackageName, "com.truckrace.game");
    auto* welcome = ads().Welcomepopup.get();
    ASSERT_TRUE(welcome);
    seconds(2.8f);
    EXPECT_TRUE(eng::findObject("SplashCover"));
    EXPECT_FALSE(welcome->activeSelf());
    seconds(0.4f);
    EXPECT_FALSE(eng::findObject("SplashCover"));
    EXPECT_TRUE(welcome->activeSelf());
    EXPECT_FALSE(ads().Welcomebackpoup->activeSelf());
    // The claim button is wired to the ad manager.
    auto* claim = welcome->transform().find("ClaimButton");
    ASSERT_TRUE(claim);
    claim->gameObject().getComponent<eng::Button>()->onClick.invoke();
    EXPECT_EQ(coins(), 1000);
    seconds(4.2f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "EngineTest");
    EXPECT_TRUE(AdManager::Get()) << "kept across the load";
}

TEST_F(MonetisationTest, LaunchSceneWelcomeBackVideoButton) {
    eng::Store::setInt("sessioncount", 1);
    ASSERT_TRUE(eng::SceneRuntime::loadNow("Launch"));
    seconds(3.2f);
    auto* back = ads().Welcomebackpoup.get();
    ASSERT_TRUE(back && back->activeSelf());
    back->transform().find("VideoButton")->gameObject().getComponent<eng::Button>()->onClick.invoke();
    EXPECT_EQ(ads().rewardnum, toInt(RewardNumber::WelcomeBackMenu));
    watchToTheEnd();
    EXPECT_EQ(coins(), 2500);
}

}  // namespace
}  // namespace montest
