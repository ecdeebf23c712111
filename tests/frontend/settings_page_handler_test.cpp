// The settings popup of the main page: opened and closed by the player, its switches saved
// and applied, the interstitial when it closes.
#include <gtest/gtest.h>

#include "state/settingutils.h"
#include "tests/frontend/frontend_fixture.h"

namespace fetest {
namespace {

TEST_F(FrontendTest, TheSettingsSwitchesSaveMusicAndSound) {
    launchToMainPage();
    EXPECT_FALSE(shown("SettingsPopup")) << "hidden until asked for";
    click("SettingsBtn");
    ASSERT_TRUE(shown("SettingsPopup"));
    run(0.8f);  // its entrance
    auto* music = object("SettingsPopup/PopUp/Music/Switch")->getComponent<eng::Toggle>();
    EXPECT_TRUE(music->isOn()) << "music is on on a fresh install";
    click("SettingsPopup/PopUp/Music/Switch");
    EXPECT_FALSE(music->isOn());
    EXPECT_EQ(eng::Store::getInt("mkey", -1), 0);
    EXPECT_FALSE(SETTINGUTILS::music);
    click("SettingsPopup/PopUp/Sound/Switch");
    EXPECT_EQ(eng::Store::getInt("skey", -1), 0);
    click("SettingsPopup/PopUp/Sound/Switch");
    EXPECT_EQ(eng::Store::getInt("skey", -1), 1);
    // Shown again, the switches say what is saved.
    click("SettingsPopup/PopUp/CloseBtn");
    EXPECT_FALSE(shown("SettingsPopup"));
    watchAdvert(4);
    click("SettingsBtn");
    EXPECT_FALSE(object("SettingsPopup/PopUp/Music/Switch")->getComponent<eng::Toggle>()->isOn());
}

TEST_F(FrontendTest, ClosingTheSettingsTwiceInTenSecondsShowsOneInterstitial) {
    launchToMainPage();
    AdManager& ads = *AdManager::Get();
    const int before = ads.interstitialsAsked;
    click("SettingsBtn");
    run(1);
    click("SettingsPopup/PopUp/CloseBtn");
    watchAdvert(3.5f);
    click("SettingsBtn");
    run(1);
    click("SettingsPopup/PopUp/CloseBtn");
    frames(5, kDt);
    EXPECT_EQ(ads.interstitialsAsked, before + 2) << "each close asks";
    EXPECT_FALSE(eng::ads::HouseAdvert::current) << "the second falls in the 10 s after the first";
    EXPECT_TRUE(inScene("MainMenu"));
}

}  // namespace
}  // namespace fetest
