// The main page as a player meets it: from the launch scene, through the bonus popups, to
// the "MainMenu" scene, by clicks at the widgets' places on screen and the back key.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "frontend/back_key.h"
#include "frontend/menu_page_handler.h"
#include "platform/audio.h"
#include "platform/tween.h"
#include "tests/frontend/frontend_fixture.h"

namespace fetest {
namespace {

// Plays the main menu through clicks at widget paths and presses of the back key, then checks
// coins, saved values, visible widgets and the active scene. launchToMainPage() goes through the
// launch scene first and claims the 1000 welcome coins unless told "later", so tests that use it
// start from 1000 or 0. Tests that need the very start of the entrance load "MainMenu" directly.
// Adverts lie over the page and are watched or closed with watchAdvert() before play goes on.
// coinText() gives an empty string when the label is not there, so a check on it fails instead of
// crashing.
std::string coinText() {
    auto* t = FrontendTest::object("MainPage/Coins/Amount");
    return t ? t->getComponent<eng::Text>()->text : "";
}

TEST_F(FrontendTest, AfterTheWelcomeClaimTheMainPageTakesTheClicks) {
    ASSERT_TRUE(eng::SceneRuntime::loadNow("Launch"));
    ASSERT_TRUE(waitFor([] { return shown("WelcomePopup/PopUp/ClaimButton"); }, 4));
    click("WelcomePopup/PopUp/ClaimButton");
    EXPECT_EQ(coins(), 1000);
    EXPECT_TRUE(shown("AdObject/AdCanvas/LoadingOverlay")) << "the cover hides the wait for the menu";
    // The claim waits four seconds before it loads the menu, so a limit of 5 leaves one second to
    // spare.
    ASSERT_TRUE(waitFor([] { return inScene("MainMenu"); }, 5));
    run(1.6f);  // the play button's entrance
    EXPECT_FALSE(shown("AdObject/AdCanvas/LoadingOverlay")) << "the cover is gone once the menu is up";
    EXPECT_EQ(coinText(), "1,000");
    // under() gives the object that would take a click at the button's place, so an invisible
    // leftover lying on top is caught as well.
    eng::GameObject* hit = under("StartBtn");
    EXPECT_EQ(hit, object("StartBtn")) << "nothing lies over the play button, but " << (hit ? hit->name() : "nothing")
                                       << " takes the click";
    // Play leaves behind the loading cover.
    const std::string target = MenuPageHandler::Instance->playScene;
    // The scene name was copied beforehand because the click can replace the scene, and the
    // handler that owns playScene along with it.
    click("StartBtn");
    // The load may already be done when click() returns, so either the cover or the new scene is
    // accepted.
    EXPECT_TRUE(shown("LoadingCover") || inScene(target));
    ASSERT_TRUE(waitFor([&] { return inScene(target); }, 1));
}

TEST_F(FrontendTest, TheTitleAndPlayButtonComeInThenThePlayButtonPulses) {
    launchToMainPage();
    eng::GameObject& start = *object("StartBtn");
    // launchToMainPage waited out the 1.6 s entrance: the pulse (0.9 to 1 and back, 0.5 s a
    // leg) runs from here on, for good.
    EXPECT_EQ(eng::Tween::count(start), 1);
    // Both start outside the 0.9 to 1 range, so the first sample replaces them.
    float low = 2, high = 0;
    // 50 frames of 0.02 s make 1 s, a full pulse of two 0.5 s legs, so both ends are met wherever
    // in the pulse the sampling begins.
    for (int i = 0; i < 50; ++i) {
        frames(1, kDt);
        low = std::min(low, start.transform().localScale().x);
        high = std::max(high, start.transform().localScale().x);
    }
    EXPECT_NEAR(low, 0.9f, 0.02f);
    EXPECT_NEAR(high, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(object("TitlePatch")->getComponent<eng::Image>()->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(object("TitlePatch/Title")->transform().localScale().x, 1.0f);
    EXPECT_EQ(eng::Tween::count(*object("MenuBG")), 1) << "the background breathes";
}

TEST_F(FrontendTest, ThePulseWaitsForThePlayButtonsEntrance) {
    // Loading the menu directly makes this the start of the entrance; launchToMainPage() would
    // return after it is over.
    ASSERT_TRUE(eng::SceneRuntime::loadNow("MainMenu"));
    frames(1, kDt);
    eng::GameObject& start = *object("StartBtn");
    run(1.5f);
    EXPECT_NEAR(start.transform().localScale().x, 1.0f, 0.03f) << "grown in by 1.5 s";
    run(0.05f);
    EXPECT_NEAR(start.transform().localScale().x, 1.0f, 0.03f) << "no pulse before 1.6 s";
    // This reaches about 1.87 s, some 0.27 s into a 0.5 s leg, so the scale is near 0.95 whichever
    // way the leg runs.
    run(0.3f);
    EXPECT_LT(start.transform().localScale().x, 0.97f) << "pulsing after 1.6 s";
}

TEST_F(FrontendTest, TheVolumeSliderWritesAndAppliesTheMasterVolumeAtOnce) {
    launchToMainPage();
    auto* slider = object("Volume/VolumeSlider")->getComponent<eng::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "no saved volume: 1";
    click("Volume/VolumeSlider", 0.25f);
    // The fallback of -1 lies outside the slider's range, so a volume that was not saved can't
    // pass for a saved 0.
    const float v = eng::Store::getFloat("MasterVolume", -1);
    // The click lands near a quarter of the way along, so only the rough value is checked here;
    // the saved, shown and heard volumes must then agree with each other.
    EXPECT_NEAR(v, 0.25f, 0.1f);
    EXPECT_FLOAT_EQ(v, slider->value());
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), v) << "applied to what is heard at once";
    click("Volume/VolumeSlider", 0.9f);
    EXPECT_GT(eng::Store::getFloat("MasterVolume", -1), 0.8f);
    // The next visit shows the saved volume.
    ASSERT_TRUE(eng::SceneRuntime::loadNow("MainMenu"));
    frames(2, kDt);
    // The reload built a new slider, so it is looked up again; the pointer above belongs to the
    // scene that is gone.
    EXPECT_FLOAT_EQ(object("Volume/VolumeSlider")->getComponent<eng::Slider>()->value(),
                    eng::Store::getFloat("MasterVolume", -1));
}

TEST_F(FrontendTest, TheCoinVideoPaysTwentyFiveHundredWhenWatchedToTheEnd) {
    launchToMainPage();
    click("WatchVideoBtn");
    watchAdvert(5.5f);  // closed before its end: nothing
    EXPECT_EQ(coins(), 1000);
    click("WatchVideoBtn");
    watchAdvert(16);
    // 1000 from the welcome claim plus 2500 for the video; the label must follow without a reload
    // of the page.
    EXPECT_EQ(coins(), 3500);
    EXPECT_EQ(coinText(), "3,500");
    EXPECT_EQ(AdManager::Get()->rewardnum, 0);
}

TEST_F(FrontendTest, ABonusPutOffAtLaunchIsOfferedOnTheMainPage) {
    // First launch: "later" on the welcome popup; the main page offers the 1000 again.
    launchToMainPage(/*later=*/true);
    EXPECT_EQ(coins(), 0);
    ASSERT_TRUE(shown("MainPage/WelcomePopup"));
    click("MainPage/WelcomePopup/PopUp/ClaimButton");
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(coinText(), "1,000");
    EXPECT_FALSE(shown("MainPage/WelcomePopup"));

    // Second launch, put off with the back key: the welcome-back video, closable after 2 s.
    eng::World::get().clearAll();
    // Clearing the world also removes the ad manager that outlives scene loads, so this load
    // counts as a new launch. The store keeps its values, so the count goes from 1 to 2 and the
    // welcome-back popup comes up.
    ASSERT_TRUE(eng::SceneRuntime::loadNow("Launch"));
    ASSERT_TRUE(waitFor([] { return shown("WelcomeBackPopup/PopUp/ClaimButton"); }, 4));
    press("back");
    ASSERT_TRUE(waitFor([] { return inScene("MainMenu"); }, 6));
    frames(2, kDt);
    ASSERT_TRUE(shown("MainPage/WelcomeBackPopup"));
    EXPECT_FALSE(shown("MainPage/WelcomeBackPopup/PopUp/CloseButton")) << "the close button comes late";
    press("back");
    EXPECT_TRUE(shown("MainPage/WelcomeBackPopup")) << "no way out before the close button";
    // The close button appears 2 s after the popup does; until then the back key has nothing to
    // close it with.
    run(2.1f);
    ASSERT_TRUE(shown("MainPage/WelcomeBackPopup/PopUp/CloseButton"));
    click("MainPage/WelcomeBackPopup/PopUp/VideoButton");
    watchAdvert(16);
    // The 1000 already held plus 2500 for the video.
    EXPECT_EQ(coins(), 3500);
    EXPECT_EQ(coinText(), "3,500");
    EXPECT_FALSE(shown("MainPage/WelcomeBackPopup")) << "the video claim closes the popup";
}

TEST_F(FrontendTest, TheBackKeyAsksBeforeQuittingAndPopupsTakeItFirst) {
    launchToMainPage();
    click("SettingsBtn");
    ASSERT_TRUE(shown("SettingsPopup"));
    press("back");
    EXPECT_FALSE(shown("SettingsPopup")) << "the popup takes the back key";
    EXPECT_FALSE(shown("QuitPopup")) << "and only the popup";
    // The advert has to be off the screen before the next back press, which is meant for the page.
    watchAdvert(4);  // closing the settings asks for an interstitial
    press("back");
    ASSERT_TRUE(shown("QuitPopup"));
    press("back");
    EXPECT_FALSE(shown("QuitPopup"));
    EXPECT_FALSE(eng::Application::quitRequested());
    press("back");
    click("QuitPopup/PopUp/StayButton");
    EXPECT_FALSE(shown("QuitPopup"));
    EXPECT_FALSE(eng::Application::quitRequested());
    press("back");
    click("QuitPopup/PopUp/QuitButton");
    EXPECT_TRUE(eng::Application::quitRequested()) << "the main loop ends after this frame";
    // The request is held by eng::Application, not by the scene, so it is withdrawn here to keep
    // it from reaching later tests.
    eng::Application::cancelQuit();
}

// A popup or page added later without a back key would trap an Escape or Android-back player.
TEST_F(FrontendTest, EveryFrontEndSceneAndPopupAnswersTheBackKey) {
    // The list is kept by hand: a new front-end scene is checked only once its name is added here.
    for (const char* scene : {"Launch", "MainMenu", "Menu", "GameMode", "CarSelection", "LevelSelection"}) {
        ASSERT_TRUE(eng::SceneRuntime::loadNow(scene));
        frames(2, kDt);
        int keys = 0;
        auto look = [&](eng::GameObject& g) {
            const bool answers = g.getComponent<BackKey>() != nullptr;
            keys += answers;
            // Only objects whose name ends in "Popup" must have a back key; others merely add to
            // the count if they have one.
            EXPECT_TRUE(answers || !g.name().ends_with("Popup")) << scene << ": " << g.name() << " has no back key";
        };
        for (eng::GameObject* g : eng::World::get().sceneObjectsView()) look(*g);
        // A std::function, because the lambda has to call itself by name to go down through the
        // children. The persistent objects are given as roots only, unlike the scene's objects
        // above.
        std::function<void(eng::Transform&)> walk = [&](eng::Transform& t) {
            look(t.gameObject());
            for (int c = 0; c < t.childCount(); ++c) walk(*t.child(c));
        };
        for (const auto& root : eng::World::get().persistentRoots()) walk(root->transform());  // the ad object's popups
        EXPECT_GT(keys, 0) << scene << ": nothing answers the back key";
    }
}

TEST_F(FrontendTest, AMissingSceneLeavesThePageUsable) {
    launchToMainPage();
    // Changes the live handler only, so the next load of the menu has its own scene name again.
    MenuPageHandler::Instance->playScene = "NoSuchScene";
    eng::log::Capture cap;
    click("StartBtn");
    EXPECT_NE(cap.text().find("\"NoSuchScene\", which is not in content/build.json"), std::string::npos) << cap.text();
    // The handler must find out that the scene can't be loaded before it leaves a cover up, since
    // no scene change would come to take it away.
    EXPECT_FALSE(shown("LoadingCover")) << "no cover over a page that stays";
    frames(2, kDt);
    EXPECT_TRUE(inScene("MainMenu"));
    click("SettingsBtn");
    EXPECT_TRUE(shown("SettingsPopup")) << "the page still answers";
}

}  // namespace
}  // namespace fetest
