// Single instances across scene loads: the background music player and the effects player
// outlive their scene and a duplicate brought by a later scene destroys itself; the
// looping-sound player, the sound table and the race sound manager end with their scene.

#include <gtest/gtest.h>

#include "audio/audio_clip_manager.h"
#include "audio/bg_sound_manager.h"
#include "audio/fx/sound_manager.h"
#include "audio/loop_sound_manager.h"
#include "audio/sound_manager.h"
#include "tests/audio/game_audio_fixture.h"

namespace {

// A scene with every audio object, as a menu scene holds them.
const char* kMenu = R"({"objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "BGSoundManager"}]},
  {"name": "Effects", "components": [{"type": "fx::SoundManager"}]},
  {"name": "Loops", "components": [{"type": "LoopSoundManager"}]},
  {"name": "Table", "components": [{"type": "AudioClipManager"}]},
  {"name": "RaceSound", "components": [{"type": "AudioSource"}, {"type": "SoundManager"}]}
]})";

class SingleInstanceTest : public test::NullGameAudioTest {};

TEST_F(SingleInstanceTest, PersistentPlayersSurviveALoadAndDuplicatesDestroyThemselves) {
    ASSERT_TRUE(loadScene(kMenu, "Menu"));
    frames(1);
    BGSoundManager* bg = BGSoundManager::_instance.get();
    fx::SoundManager* fxp = fx::SoundManager::_instance.get();
    ASSERT_TRUE(bg && fxp && LoopSoundManager::_instance && AudioClipManager::_instance && race::SoundManager::instance);
    EXPECT_EQ(bg->gameObject().name(), "Music");
    EXPECT_EQ(BGSoundManager::Instance(), bg);
    EXPECT_EQ(fx::SoundManager::Instance(), fxp);
    bg->PlayAudioClip(test::sineClip(440, 1.0f));
    fxp->PlayAudioClip(test::sineClip(500, 0.2f), 1.0f);

    ASSERT_TRUE(loadScene(kMenu, "Menu2"));  // the same objects again
    EXPECT_EQ(BGSoundManager::_instance.get(), bg);
    EXPECT_EQ(fx::SoundManager::_instance.get(), fxp);
    frames(1);  // the duplicates go at the end of the frame
    EXPECT_EQ(eng::findObjectsOfType<BGSoundManager>().size(), 1u);
    EXPECT_EQ(eng::findObjectsOfType<fx::SoundManager>().size(), 1u);
    EXPECT_EQ(eng::findObjectsOfType<fx::PlaySound>().size(), 1u) << "the pool came along";
    EXPECT_TRUE(bg->source()->isPlaying()) << "the menu music plays on through the load";
    EXPECT_EQ(eng::findObjectsOfType<LoopSoundManager>().size(), 1u);
    EXPECT_EQ(eng::findObjectsOfType<race::SoundManager>().size(), 1u);

    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Empty"}]})", "Empty"));
    frames(1);
    EXPECT_EQ(BGSoundManager::_instance.get(), bg);
    EXPECT_EQ(fx::SoundManager::_instance.get(), fxp);
    EXPECT_FALSE(LoopSoundManager::_instance) << "the loop player belongs to its scene";
    EXPECT_FALSE(AudioClipManager::Instance()) << "the table is only searched for, never made";
    EXPECT_FALSE(race::SoundManager::instance);
}

TEST_F(SingleInstanceTest, InstanceFindsOrMakesTheNamedPlayer) {
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Loops", "components": [{"type": "LoopSoundManager"}]}]})", "A"));
    LoopSoundManager::_instance = nullptr;  // not cached: found in the scene
    LoopSoundManager* found = LoopSoundManager::Instance();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->gameObject().name(), "Loops");

    struct Case {
        const char* name;
        std::function<eng::Component*()> instance;
    };
    const Case cases[] = {{"BGSoundManager", [] { return BGSoundManager::Instance(); }},
                          {"SoundManager", [] { return fx::SoundManager::Instance(); }}};
    for (const Case& c : cases) {
        eng::Component* made = c.instance();
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(made->gameObject().name(), c.name);
        EXPECT_EQ(c.instance(), made) << "cached";
        EXPECT_TRUE(made->gameObject().persistent()) << c.name;
    }
    ASSERT_TRUE(loadScene(R"({"objects": []})", "B"));
    LoopSoundManager* fresh = LoopSoundManager::Instance();
    EXPECT_EQ(fresh->gameObject().name(), "LoopSoundManager");
    EXPECT_TRUE(fresh->source()->loop());
}

}  // namespace
