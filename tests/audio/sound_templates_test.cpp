// The audio templates scenes include: every clip they name exists among the generated sounds
// and loads, and the race sound manager's table holds the names the race calls.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "audio/audio_clip_manager.h"
#include "audio/bg_sound_manager.h"
#include "audio/fx/sound_manager.h"
#include "audio/sound_manager.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "tests/audio/game_audio_fixture.h"

namespace {

// Checks the shipped audio templates against the content folder itself. The fixture points the
// resource loader at that folder for each test and puts the old root back afterwards. One test
// compares the clip paths in the template text with the generated index; the others build objects
// from the templates and check that their clips, names and playlists are ready to play.
class SoundTemplatesTest : public test::NullGameAudioTest {
protected:
    void SetUp() override {
        test::NullGameAudioTest::SetUp();
        old_ = eng::Resources::contentRoot();
        eng::Resources::setContentRoot(GAME_CONTENT_DIR);
        // Emptied after the root changes, so nothing loaded under the old root is served for the
        // same path.
        eng::Resources::clearCache();
    }
    void TearDown() override {
        // Objects and audio go before the root and cache that their clips were loaded through.
        test::NullGameAudioTest::TearDown();
        eng::Resources::setContentRoot(old_);
        eng::Resources::clearCache();
    }
    /// Clip paths listed in the generated sounds' index, as content paths.
    static std::set<std::string> generated() {
        std::set<std::string> out;
        std::ifstream in(std::string(GAME_CONTENT_DIR) + "/sounds/index.txt");
        std::string line;
        // Only the part before the first space is kept: a line such as "race/start.wav 1.2" gives
        // "sounds/race/start.wav". Without a space the whole line is used.
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') out.insert("sounds/" + line.substr(0, line.find(' ')));
        return out;
    }
    std::string old_;
};

TEST_F(SoundTemplatesTest, EveryTemplateLoadsWithEveryClipItNames) {
    const std::set<std::string> known = generated();
    // Also fails when the index cannot be opened, since the set is then empty.
    ASSERT_GE(known.size(), 30u);
    for (const char* path : {"Audio/SoundSystem", "Audio/MusicPlayers", "Audio/MenuSoundTable", "Audio/InGameSoundTable"}) {
        // A new capture for each template, so an error is reported against the path that caused
        // it.
        eng::log::Capture log;
        eng::TemplateRef t = eng::Resources::loadTemplate(path);
        ASSERT_TRUE(t) << path;
        EXPECT_EQ(log.errors(), 0) << path << "\n" << log.text();
        std::ifstream in(std::string(GAME_CONTENT_DIR) + "/resources/" + path + ".template.json");
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // The raw text is searched so that a clip counts wherever the template names it. The match
        // begins at the opening quote: with quotes at 10 and 23, the path starts at 11 and is 23 -
        // 10 - 1 = 12 characters long.
        for (size_t p = s.find("\"sounds/"); p != std::string::npos; p = s.find("\"sounds/", p + 1)) {
            const std::string clip = s.substr(p + 1, s.find('"', p + 1) - p - 1);
            EXPECT_TRUE(known.count(clip)) << path << " names " << clip << ", which is not a generated sound";
        }
    }
}

TEST_F(SoundTemplatesTest, SoundSystemHoldsTheRaceCuesNamesAndPlaylist) {
    eng::GameObject* g = eng::instantiate(eng::Resources::loadTemplate("Audio/SoundSystem"));
    ASSERT_TRUE(g);
    auto* sm = g->getComponent<race::SoundManager>();
    ASSERT_TRUE(sm);
    EXPECT_EQ(sm->audioSource.get(), g->getComponent<eng::AudioSource>());
    const auto& d = sm->defaultSounds;
    EXPECT_TRUE(d.countdownSound && d.startRaceSound && d.checkpointSound && d.speedTrapSound);
    std::set<std::string> names;
    for (const auto& e : sm->additionalGameSounds) {
        // An entry whose clip failed to load would still have its name in the set, so the clip is
        // checked separately.
        EXPECT_TRUE(e.sound) << e.soundName;
        names.insert(e.soundName);
    }
    for (const char* n : {"Button", "Win", "WinPage", "FailPage", "BoosterCollect"}) EXPECT_TRUE(names.count(n)) << n;
    ASSERT_EQ(sm->backgroundMusic.size(), 3u);
    for (const auto& m : sm->backgroundMusic) EXPECT_TRUE(m);
    EXPECT_FLOAT_EQ(sm->musicVolume, 0.25f);
}

TEST_F(SoundTemplatesTest, MenuTemplatesGiveThePlayersAndATableOfEveryMenuSound) {
    ASSERT_TRUE(loadScene(R"({"objects": [{"template": "Audio/MusicPlayers"}, {"template": "Audio/MenuSoundTable"}]})",
                          "Menu"));
    ASSERT_TRUE(BGSoundManager::_instance && fx::SoundManager::_instance && AudioClipManager::_instance);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(AudioClipManager::_instance->canPlay(i)) << i;
    // The table sends this sound to the music player, so the check looks at that player's source.
    AudioClipManager::_instance->Play(MenuSounds::BG);
    EXPECT_TRUE(BGSoundManager::_instance->source()->isPlaying());
    EXPECT_EQ(BGSoundManager::_instance->source()->clip()->name(), "menu");
}

}  // namespace
