// The main page as a player meets it: from the launch scene, through the welcome claim, to
// the "MainMenu" scene, by clicks at the widgets' places on screen.
#include <gtest/gtest.h>

#include "tests/frontend/frontend_fixture.h"

namespace fetest {
namespace {

TEST_F(FrontendTest, AfterTheWelcomeClaimTheMainPageTakesTheClicks) {
    ASSERT_TRUE(eng::SceneRuntime::loadNow("Launch"));
    ASSERT_TRUE(waitFor([] { return shown("WelcomePopup/ClaimButton"); }, 4));
    click("WelcomePopup/ClaimButton");
    EXPECT_EQ(coins(), 1000);
    EXPECT_TRUE(shown("LoadingOverlay")) << "the cover hides the wait for the menu";
    ASSERT_TRUE(waitFor([] { return inScene("MainMenu"); }, 5));
    frames(2, kDt);
    EXPECT_FALSE(shown("LoadingOverlay")) << "the cover is gone once the menu is up";
    EXPECT_EQ(under("StartBtn"), object("StartBtn")) << "nothing lies over the play button";
}

}  // namespace
}  // namespace fetest
