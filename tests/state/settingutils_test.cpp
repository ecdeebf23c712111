// Music, sound, hint and notification settings.
#include "state/settingutils.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/store.h"
#include "tests/state/saved_state_fixture.h"

namespace {

// Checks how the settings move between the static flags, the store and the audio, with a mute hook
// that records its calls in place of real players. The base SetUp has to run first because it
// opens the store. The hook captures this fixture, and the base TearDown removes it before the
// fixture is destroyed. reopen() resets the flags but leaves the hook and the recorded calls
// alone.
class SettingsTest : public state_test::SavedStateTest {
  protected:
    void SetUp() override {
        SavedStateTest::SetUp();
        SETTINGUTILS::setMuteHook([this](bool m, bool s) { calls.emplace_back(m, s); });
    }
    std::vector<std::pair<bool, bool>> calls;  // (music muted, sound muted)
};

TEST_F(SettingsTest, FreshInstallTurnsMusicAndSoundOnAndWritesThem) {
    SETTINGUTILS::GetSaved_MusicStatus();
    SETTINGUTILS::GetSaved_SoundStatus();
    EXPECT_TRUE(SETTINGUTILS::music);
    EXPECT_TRUE(SETTINGUTILS::sound);
    reopen();
    // Reading a missing music or sound key saves 1, so the fallback of -1 must not appear.
    EXPECT_EQ(eng::Store::getInt("mkey", -1), 1);
    EXPECT_EQ(eng::Store::getInt("skey", -1), 1);
    ASSERT_FALSE(calls.empty());
    // The hook receives mute flags, the opposite of the settings: both on gives false, false.
    EXPECT_EQ(calls.back(), std::make_pair(false, false));
}

TEST_F(SettingsTest, SavedOffMutesThePlayers) {
    eng::Store::setInt("mkey", 0);
    eng::Store::setInt("skey", 1);
    SETTINGUTILS::GetSaved_MusicStatus();
    SETTINGUTILS::GetSaved_SoundStatus();
    EXPECT_FALSE(SETTINGUTILS::music);
    EXPECT_TRUE(SETTINGUTILS::sound);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair(true, false));
}

TEST_F(SettingsTest, AnyValueOtherThanOneIsOff) {
    eng::Store::setInt("skey", 2);
    SETTINGUTILS::GetSaved_SoundStatus();
    EXPECT_FALSE(SETTINGUTILS::sound);
}

TEST_F(SettingsTest, SavingATogglePersistsItAndTellsTheAudio) {
    SETTINGUTILS::music = true;
    SETTINGUTILS::sound = false;
    SETTINGUTILS::saveSoundKey();
    // Only the sound was saved, yet the hook is told both states.
    EXPECT_EQ(calls.back(), std::make_pair(false, true));
    reopen();
    EXPECT_EQ(eng::Store::getInt("skey", -1), 0);
}

TEST_F(SettingsTest, NoHookIsFine) {
    SETTINGUTILS::setMuteHook(nullptr);
    SETTINGUTILS::GetSaved_MusicStatus();
    EXPECT_TRUE(SETTINGUTILS::music);
}

TEST_F(SettingsTest, HintAndNotificationDefaultOnWithoutWriting) {
    SETTINGUTILS::GetSaved_HintStatus();
    EXPECT_TRUE(SETTINGUTILS::Hint);
    EXPECT_TRUE(SETTINGUTILS::GetSaved_Notificationtatus());
    // Unlike music and sound, these two defaults are not saved when read.
    EXPECT_EQ(writes(), 0);
    EXPECT_FALSE(eng::Store::hasKey("Hintkey"));
    EXPECT_FALSE(eng::Store::hasKey("NotifKey"));
}

TEST_F(SettingsTest, HintAndNotificationSavedOff) {
    SETTINGUTILS::Hint = false;
    SETTINGUTILS::Notification = false;
    SETTINGUTILS::saveHintKey();
    SETTINGUTILS::saveNotifytKey();
    reopen();
    SETTINGUTILS::GetSaved_HintStatus();
    // A missing key would read as on, so false here proves that the saved value was used.
    EXPECT_FALSE(SETTINGUTILS::Hint);
    EXPECT_FALSE(SETTINGUTILS::GetSaved_Notificationtatus());
}

TEST_F(SettingsTest, KeyNames) {
    EXPECT_EQ(SETTINGUTILS::musicKEY, "mkey");
    EXPECT_EQ(SETTINGUTILS::soundKEY, "skey");
    EXPECT_EQ(SETTINGUTILS::NotifKey, "NotifKey");
    EXPECT_EQ(SETTINGUTILS::HintKEY, "Hintkey");
    EXPECT_EQ(SETTINGUTILS::LIVES_KEY, "GameLifes");
}

}  // namespace
