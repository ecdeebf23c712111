// The background music player, the looping-sound player, the sound table, and what the
// music and sound settings ("mkey", "skey") do to them, heard through the loopback device.

#include <gtest/gtest.h>

#include "audio/audio_clip_manager.h"
#include "audio/bg_sound_manager.h"
#include "audio/fx/sound_manager.h"
#include "audio/loop_sound_manager.h"
#include "audio/sound_manager.h"
#include "tests/audio/game_audio_fixture.h"

namespace {

using test::rms;

// Wraps a clip made in memory in the reference type that the sound fields hold, so no asset file
// is needed.
eng::AssetRef<eng::AudioClip> clipRef(std::shared_ptr<eng::AudioClip> c) {
    eng::AssetRef<eng::AudioClip> r;
    r.asset = std::move(c);
    return r;
}

class PlayersTest : public test::NullGameAudioTest {};

// Follows the music player through start, loop, pause, resume, change of clip, volume and stop.
// The order matters, since each step starts from the state the one before it left.
TEST_F(PlayersTest, BackgroundPlayerLoopsAtThreeQuartersAndResumesWhereItPaused) {
    BGSoundManager* bg = BGSoundManager::Instance();
    ASSERT_TRUE(bg && bg->source());
    EXPECT_FLOAT_EQ(bg->source()->volume(), 0.75f);
    bg->PlayAudioClip(test::sineClip(440, 0.5f));
    EXPECT_TRUE(bg->source()->loop());
    // 40 frames are about 0.67 s, longer than the 0.5 s clip, so a source that did not loop would
    // have stopped.
    frames(40);  // past the clip's length: it loops
    EXPECT_TRUE(bg->source()->isPlaying());
    bg->PauseSound();
    // Noted after the pause; the 10 frames that follow must not move the position.
    const float at = bg->source()->time();
    frames(10);
    bg->ResumeSound();
    EXPECT_TRUE(bg->source()->isPlaying());
    EXPECT_NEAR(bg->source()->time(), at, 1e-4f);
    auto other = test::sineClip(660, 0.5f);
    // Another clip replaces the current one and starts from its beginning, not from the old
    // position.
    bg->PlayAudioClip(other);
    EXPECT_EQ(bg->source()->clip(), other);
    EXPECT_NEAR(bg->source()->time(), 0, 1e-4f);
    bg->SetVolume(40);
    EXPECT_FLOAT_EQ(bg->source()->volume(), 0.4f);
    bg->StopPlaying();
    EXPECT_FALSE(bg->source()->isPlaying());
}

// After a pause, the next Playclip() means resume: it ignores the clip it is given and clears the
// mark. The same call made once more then switches clips. A caller that wants a new sound right
// after a pause has to allow for this.
TEST_F(PlayersTest, LoopPlayerResumesThePausedClipWhateverItIsGivenNext) {
    LoopSoundManager* lp = LoopSoundManager::Instance();
    auto engine = test::sineClip(100, 0.5f), nitro = test::sineClip(900, 0.5f);
    lp->Playclip(engine);
    EXPECT_TRUE(lp->source()->loop());
    frames(10);
    lp->Pause();
    EXPECT_TRUE(lp->isPauseCalled);
    const float at = lp->source()->time();
    lp->Playclip(nitro);  // resumes the paused engine clip
    EXPECT_FALSE(lp->isPauseCalled);
    EXPECT_EQ(lp->source()->clip(), engine);
    EXPECT_TRUE(lp->source()->isPlaying());
    EXPECT_NEAR(lp->source()->time(), at, 1e-4f);
    lp->Playclip(nitro);  // not paused: switches
    EXPECT_EQ(lp->source()->clip(), nitro);
    // A null clip silences the player.
    lp->Playclip(nullptr);
    EXPECT_FALSE(lp->source()->isPlaying());
    lp->Pause();  // not playing: not marked
    EXPECT_FALSE(lp->isPauseCalled);
    // Resume() does not depend on the mark: it is false here, and the source plays again.
    lp->Resume();
    EXPECT_TRUE(lp->source()->isPlaying());
    lp->SetVolume(30);
    EXPECT_FLOAT_EQ(lp->source()->volume(), 0.3f);
    lp->Stop();
    EXPECT_FALSE(lp->source()->isPlaying());
}

// A table of eight sounds with a gap at index 6, plus helpers that look at the effects pool to see
// what a call has played.
class SoundTableTest : public test::NullGameAudioTest {
protected:
    void SetUp() override {
        test::NullGameAudioTest::SetUp();
        eng::GameObject* g = eng::createObject("SoundTable");
        table = g->addComponent<AudioClipManager>();
        // The pitches run from 200 to 550 Hz in steps of 50, so every entry is a clip of its own.
        for (int i = 0; i < 8; ++i) table->Sounds.push_back(clipRef(test::sineClip(200.0f + 50.0f * i, 0.5f)));
        table->Sounds[6] = {};  // an empty entry
    }
    /// Volume of the newest effects source, or -1 when the pool is empty.
    static float lastEffectVolume() {
        // New sources are added at the end, so back() is the newest one only while no idle source
        // has been reused. Tests that call this must keep the earlier effects busy.
        auto& pool = fx::SoundManager::Instance()->AudioSources;
        return pool.empty() ? -1.0f : pool.back()->source()->volume();
    }
    static size_t poolSize() { return fx::SoundManager::Instance()->AudioSources.size(); }
    AudioClipManager* table = nullptr;
};

TEST_F(SoundTableTest, EachEntryGoesToItsPlayerAtItsVolume) {
    struct Case {
        const char* what;
        // A callable instead of an index, because Play() takes either of two enums or an int and
        // each row has to pick its overload.
        std::function<void(AudioClipManager&)> play;
        float volume;
    };
    const Case cases[] = {
        {"MenuSounds::Button", [](AudioClipManager& t) { t.Play(MenuSounds::Button); }, 1.0f},
        {"MenuSounds::LoadingIn", [](AudioClipManager& t) { t.Play(MenuSounds::LoadingIn); }, 0.6f},
        {"MenuSounds::LoadingOut", [](AudioClipManager& t) { t.Play(MenuSounds::LoadingOut); }, 0.6f},
        {"MenuSounds::VSSound", [](AudioClipManager& t) { t.Play(MenuSounds::VSSound); }, 1.0f},
        {"InGameSounds::LevelComplete", [](AudioClipManager& t) { t.Play(InGameSounds::LevelComplete); }, 0.8f},
        {"InGameSounds::Shoot", [](AudioClipManager& t) { t.Play(InGameSounds::Shoot); }, 1.0f},
        {"index 3", [](AudioClipManager& t) { t.Play(3); }, 1.0f},
    };
    for (const Case& c : cases) {
        // No frame runs inside this loop, so no effect can finish. Each call must therefore add
        // exactly one source, which also keeps lastEffectVolume() pointing at the right one.
        const size_t before = poolSize();
        c.play(*table);
        EXPECT_EQ(poolSize(), before + 1) << c.what << ": every earlier effect is still busy";
        EXPECT_FLOAT_EQ(lastEffectVolume(), c.volume) << c.what;
    }
    EXPECT_FALSE(BGSoundManager::Instance()->source()->isPlaying()) << "no effect reaches the music player";
}

TEST_F(SoundTableTest, BackgroundEntryLoopsOnTheMusicPlayer) {
    // The unary plus turns each lambda into a plain function pointer. All three then share one
    // type, which the braced list needs.
    for (auto play : {+[](AudioClipManager& t) { t.Play(MenuSounds::BG); },
                      +[](AudioClipManager& t) { t.Play(InGameSounds::BG); }, +[](AudioClipManager& t) { t.Play(0); }}) {
        // Stopped first, so that each round has to start the music itself and cannot pass on what
        // the round before left playing.
        BGSoundManager::Instance()->StopPlaying();
        play(*table);
        eng::AudioSource* s = BGSoundManager::Instance()->source();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_TRUE(s->loop());
        EXPECT_EQ(s->clip(), table->Sounds[0].asset);
    }
    // The background entry must take no source from the effects pool.
    EXPECT_EQ(poolSize(), 0u);
}

// With eight entries, 7 is the last valid index, 8 is one past the end and -1 lies below the
// start; 6 is in range but has no clip. Each play call on a missing entry must leave the pool
// empty.
TEST_F(SoundTableTest, MissingEntriesPlayNothing) {
    EXPECT_FALSE(table->canPlay(6));
    EXPECT_FALSE(table->canPlay(8));
    EXPECT_FALSE(table->canPlay(-1));
    EXPECT_TRUE(table->canPlay(7));
    table->Play(6);
    table->Play(8);
    table->Play(InGameSounds::LevelFail);  // index 6: empty
    table->startSequence(table->PlaywithDelay(6));
    // The delayed play acts after one frame, so two frames are enough to show that it stays
    // silent.
    frames(2);
    EXPECT_EQ(poolSize(), 0u);
}

// The sequence reaches its wait without playing, so the pool is still empty before the first frame
// and has one source after it.
TEST_F(SoundTableTest, DelayedPlayWaitsAFrameAtHalfVolume) {
    table->startSequence(table->PlaywithDelay(2));
    EXPECT_EQ(poolSize(), 0u);
    frames(1);
    ASSERT_EQ(poolSize(), 1u);
    EXPECT_FLOAT_EQ(lastEffectVolume(), 0.5f);
}

TEST_F(SoundTableTest, MusicVolumeChangerRaisesTheMusicToFullAfterItsWait) {
    EXPECT_FLOAT_EQ(BGSoundManager::Instance()->source()->volume(), 0.75f);
    EXPECT_TRUE(table->call("BGvolumeChanger", 1.0f));
    // 50 frames are about 0.83 s, still inside the 1 s wait. The 12 frames after the next check
    // bring the total to 62, about 1.03 s, just past it.
    frames(50);
    EXPECT_FLOAT_EQ(BGSoundManager::Instance()->source()->volume(), 0.75f);
    frames(12);
    EXPECT_FLOAT_EQ(BGSoundManager::Instance()->source()->volume(), 1.0f);
}

TEST_F(SoundTableTest, ScenesReachTheTableByName) {
    // Calls by name pass the sound as a plain int, hence the casts. The expected volumes match
    // those of the direct calls, which shows that the names lead to the same entries.
    EXPECT_TRUE(table->call("PlayMenuSound", static_cast<int>(MenuSounds::LoadingIn)));
    EXPECT_FLOAT_EQ(lastEffectVolume(), 0.6f);
    EXPECT_TRUE(table->call("PlayInGameSound", static_cast<int>(InGameSounds::LevelComplete)));
    EXPECT_FLOAT_EQ(lastEffectVolume(), 0.8f);
    EXPECT_TRUE(table->call("Play", 0));
    EXPECT_TRUE(BGSoundManager::Instance()->source()->isPlaying());
    EXPECT_EQ(AudioClipManager::Instance(), table);
}

// ---- the music and sound settings, heard ----

class SettingsHeard : public test::LoopbackGameAudioTest {
protected:
    /// A race sound manager whose music (one looping tone at volume 1) is playing.
    race::SoundManager* raceMusic(float hz) {
        eng::GameObject* g = eng::createObject("RaceSound");
        // Play on awake is off, so that this source does not start by itself.
        g->addComponent<eng::AudioSource>()->setPlayOnAwake(false);
        auto* sm = g->addComponent<race::SoundManager>();
        sm->musicVolume = 1.0f;
        // A list of one, so whichever track the manager picks has the pitch the test listens for.
        sm->backgroundMusic = {clipRef(test::sineClip(hz, 1.0f))};
        sm->defaultSounds.countdownSound = clipRef(test::sineClip(hz, 1.0f));
        return sm;
    }
};

// Measures the menu music, turns music off, and checks that it falls silent while the race music
// is still heard. Turning music on again must bring back the level measured first.
TEST_F(SettingsHeard, MusicOffMutesTheBackgroundPlayerButNotTheRaceSoundManager) {
    BGSoundManager* bg = BGSoundManager::Instance();
    bg->PlayAudioClip(test::sineClip(440, 1.0f));
    listen(0.1f);
    const float menuMusic = rms(listen(0.3f));
    ASSERT_GT(menuMusic, 0.05f);

    SETTINGUTILS::music = false;
    // Changing the flag alone reaches no player. The save writes it and then passes the mute state
    // on through the hook.
    SETTINGUTILS::saveMusicKey();
    EXPECT_EQ(eng::Store::getInt("mkey", -1), 0);
    EXPECT_TRUE(bg->IsMute());
    listen(0.05f);
    EXPECT_EQ(rms(listen(0.3f)), 0.0f) << "the muted menu music is silent";

    // Created while music is off, so this also covers a manager that starts under the setting.
    race::SoundManager* sm = raceMusic(660);
    listen(0.1f);  // first frame: the race music starts
    std::vector<float> heard = listen(0.3f);
    EXPECT_GT(rms(heard), 0.05f) << "music off leaves the race music alone";
    // The menu music is a 440 Hz tone, so a reading near 660 shows that the sound comes from the
    // race manager.
    EXPECT_NEAR(test::frequencyOf(heard, kRate), 660, 5);

    SETTINGUTILS::music = true;
    SETTINGUTILS::saveMusicKey();
    EXPECT_EQ(eng::Store::getInt("mkey", -1), 1);
    EXPECT_FALSE(bg->IsMute());
    // The race music is removed before the last measurement, because it would add to the level of
    // the menu music.
    sm->bgmAudio->stop();
    eng::destroy(&sm->bgmAudio->gameObject());
    listen(0.1f);
    // The player must return to within 3 percent of its earlier level, not merely be audible.
    EXPECT_NEAR(rms(listen(0.3f)), menuMusic, menuMusic * 0.03f);
}

TEST_F(SettingsHeard, SoundOffMutesEffectsAndLoopsButNotTheRaceCues) {
    LoopSoundManager* lp = LoopSoundManager::Instance();
    lp->Playclip(test::sineClip(300, 1.0f));
    // The variable has the same name as the namespace. This compiles because a name in front of ::
    // is looked up among namespaces and types, not variables.
    fx::SoundManager* fx = fx::SoundManager::Instance();
    // At 2 s this clip is still running when the next one starts after 0.3 s, so the second clip
    // needs a source of its own. It also outlasts the silence check, so that silence comes from
    // the mute.
    fx->PlayAudioClip(test::sineClip(500, 2.0f), 1.0f);
    listen(0.1f);
    ASSERT_GT(rms(listen(0.2f)), 0.05f);

    SETTINGUTILS::sound = false;
    SETTINGUTILS::saveSoundKey();
    EXPECT_EQ(eng::Store::getInt("skey", -1), 0);
    EXPECT_TRUE(lp->IsMute());
    EXPECT_TRUE(fx->IsMute());
    // The hook receives both states at once. With music still on it gets (false, true), so the
    // music player stays unmuted.
    EXPECT_FALSE(BGSoundManager::Instance()->IsMute()) << "sound off leaves the music setting alone";
    fx->PlayAudioClip(test::sineClip(700, 2.0f), 1.0f);  // a new source, made muted
    EXPECT_EQ(fx->AudioSources.size(), 2u);
    listen(0.05f);
    EXPECT_EQ(rms(listen(0.3f)), 0.0f);

    race::SoundManager* sm = raceMusic(660);
    // Starts the countdown cue while sound is off; the race manager must still be heard.
    sm->PlayDefaultSound(sm->defaultSounds.countdownSound);
    listen(0.05f);
    EXPECT_GT(rms(listen(0.3f)), 0.05f) << "sound off leaves the race sound manager alone";
}

}  // namespace
