// Every page and popup of the launch and main scenes through the UI audit: legible on a
// phone (text 24 px and buttons 96 px at 1280x720), nothing overlapping or off the screen
// at 16:9, 19.5:9 and 4:3.
#include <gtest/gtest.h>

#include "tests/frontend/frontend_fixture.h"
#include "tests/support/ui_audit.h"

namespace fetest {
namespace {

void expectClean(const std::string& what) {
    test::UiAudit a = test::auditUi();
    EXPECT_TRUE(a.ok()) << what << ":\n" << a.report();
}

TEST_F(FrontendTest, LaunchPagesPassTheAudit) {
    ASSERT_TRUE(eng::SceneRuntime::loadNow("Launch"));
    frames(2, kDt);
    expectClean("splash");
    run(3.2f);
    expectClean("welcome popup");
    click("WelcomePopup/PopUp/ClaimButton");
    expectClean("loading cover");
}

TEST_F(FrontendTest, MainPagesPassTheAudit) {
    eng::Store::setInt("sessioncount", 1);
    launchToMainPage(/*later=*/true);
    run(2.5f);
    expectClean("welcome-back popup of the main page");
    click("MainPage/WelcomeBackPopup/PopUp/CloseButton");
    expectClean("main page");
    click("SettingsBtn");
    run(1);
    expectClean("settings popup");
    click("SettingsPopup/PopUp/RateBtn");
    run(1);
    click("RatePopup/PopUp/Star4");
    expectClean("rating popup");
    press("back");
    press("back");
    watchAdvert(4);
    press("back");
    expectClean("quit question");
}

}  // namespace
}  // namespace fetest
