// The race sound manager: listener volume from "MasterVolume", cues and named effects on its
// source, positional one-shots and the race music playlist (on the null device, which runs
// clips out at their length and records every voice's gain).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/sound_manager.h"
#include "platform/log.h"
#include "tests/audio/game_audio_fixture.h"

namespace {

using race::SoundManager;
using MusicStart = SoundManager::MusicStart;
using PlayMode = SoundManager::PlayMode;

// Drives a race sound manager without a race, by calling it directly and stepping frames at 60 per
// second. Each test builds a manager with make(), fills its clip tables or playlist, and then
// checks its source or the voices on the null device. Music tests follow the playlist by watching
// the device's play counts next to the manager's last index. Objects passed to destroy go only
// when a frame runs, so tests that build several managers step a frame between them.
SoundManager::Clip clipRef(std::shared_ptr<eng::AudioClip> c) {
    SoundManager::Clip r;
    r.asset = std::move(c);
    return r;
}

class RaceSoundManagerTest : public test::NullGameAudioTest {
protected:
    // The source is added before the manager so that the manager finds it on creation; play on
    // awake is off to keep it from starting a voice. Without a source, the manager has to provide
    // its own.
    SoundManager* make(bool withSource = true) {
        eng::GameObject* g = eng::createObject("RaceSound");
        if (withSource) g->addComponent<eng::AudioSource>()->setPlayOnAwake(false);
        return g->addComponent<SoundManager>();
    }
    int playing() const { return static_cast<int>(device->playingVoices().size()); }
    /// Gain the device was last given for the only playing voice (-1 when not exactly one).
    float soleGain() const {
        // No real gain is negative, so -1 fails any comparison when there are no voices or
        // several.
        auto v = device->playingVoices();
        return v.size() == 1 ? device->voiceInfo(v[0]).params.gain : -1.0f;
    }
    /// Playlist of `n` tones lasting 0.2, 0.3, 0.4 ... s.
    static std::vector<SoundManager::Clip> playlist(int n) {
        std::vector<SoundManager::Clip> out;
        for (int i = 0; i < n; ++i) out.push_back(clipRef(test::sineClip(300.0f + 100.0f * i, 0.2f + 0.1f * i)));
        return out;
    }
    /// The playlist indices started over `seconds`, in order: a start is a play from the
    /// beginning on the device (only the music plays in these tests).
    std::vector<int> tracksOver(SoundManager* sm, float seconds) {
        // The track already playing comes first, since its start happened before the counting
        // begins.
        std::vector<int> started{sm->lastIndex};
        int plays = totalPlays();
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frames(1);
            // Watching the play count instead of the index also catches a track that follows
            // itself, which the random test depends on.
            if (int now = totalPlays(); now != plays) {
                started.push_back(sm->lastIndex);
                plays = now;
            }
        }
        return started;
    }
    int totalPlays() const {
        int n = 0;
        // Voice ids start at 1. Voices that have finished still count, so the total does not drop
        // when a track ends.
        for (eng::audio::VoiceId v = 1; v <= device->voiceCount(); ++v) n += device->voiceInfo(v).plays;
        return n;
    }
};

TEST_F(RaceSoundManagerTest, ListenerVolumeComesFromMasterVolume) {
    struct Case {
        bool saved;
        float value, expected;
    };
    // An unsaved volume means full, a saved 0 stays silent instead of counting as missing, and 1.7
    // is held to 1.
    for (Case c : {Case{false, 0, 1.0f}, Case{true, 0.3f, 0.3f}, Case{true, 0.0f, 0.0f}, Case{true, 1.7f, 1.0f}}) {
        eng::Store::openInMemory();
        if (c.saved) eng::Store::setFloat("MasterVolume", c.value);
        // Differs from every expected value, so the check passes only if creating the manager sets
        // the volume.
        eng::AudioListener::setVolume(0.5f);
        SoundManager* sm = make();  // on create applies it
        EXPECT_FLOAT_EQ(eng::AudioListener::volume(), c.expected) << "saved " << c.saved << " " << c.value;
        sm->SetListenerVolume(0);
        sm->SetVolume();
        EXPECT_FLOAT_EQ(eng::AudioListener::volume(), c.expected);
        eng::destroy(&sm->gameObject());
        frames(1);
    }
}

TEST_F(RaceSoundManagerTest, NamedEffectsPlayEveryEntryOfExactlyThatName) {
    SoundManager* sm = make();
    sm->additionalGameSounds = {{"Button", clipRef(test::sineClip(500))},
                                {"Win", clipRef(test::sineClip(600))},
                                {"Button", clipRef(test::sineClip(700))}};
    struct Case {
        const char* name;
        int voices;
    };
    // Two entries share the name Button and both sound; the lower-case spelling matches neither.
    for (Case c : {Case{"Button", 2}, Case{"Win", 1}, Case{"button", 0}, Case{"Missing", 0}, Case{"", 0}}) {
        // Voices from the previous case would otherwise be counted in this one.
        sm->audioSource->stop();
        frames(1);
        sm->PlaySound(c.name, true);
        frames(1);
        EXPECT_EQ(playing(), c.voices) << c.name;
    }
    EXPECT_EQ(sm->audioSource->spatialBlend(), 0);
    // The second argument chooses 2D sound; false makes the shared source fully positional, and
    // that stays until a later call changes it.
    sm->PlaySound("Win", false);
    EXPECT_EQ(sm->audioSource->spatialBlend(), 1);
    sm->PlayDefaultSound(sm->defaultSounds.countdownSound);  // no clip: nothing, but back to 2D
    EXPECT_EQ(sm->audioSource->spatialBlend(), 0);
}

TEST_F(RaceSoundManagerTest, DefaultCuesOverlapOnTheManagersSource) {
    SoundManager* sm = make();
    sm->defaultSounds.countdownSound = clipRef(test::sineClip(440, 0.5f));
    sm->PlayDefaultSound(sm->defaultSounds.countdownSound);
    // The second cue starts 0.1 s into the first, which lasts 0.5 s, so both must sound at once on
    // the one source.
    frames(6);
    sm->PlayDefaultSound(sm->defaultSounds.countdownSound);
    frames(1);
    EXPECT_EQ(playing(), 2);
    // Frame 37 in all: the first cue ends near frame 30 and the second near frame 36.
    frames(30);
    EXPECT_EQ(playing(), 0);
    EXPECT_THAT(sm->played, ::testing::ElementsAre("countdown", "countdown"));
}

TEST_F(RaceSoundManagerTest, PositionalOneShotLivesForTheClipsLength) {
    SoundManager* sm = make();
    sm->PlayClip(test::sineClip(440, 0.5f), {10, 0, 5}, 0.7f, 3);
    eng::GameObject* g = eng::findObject("One shot audio");
    ASSERT_TRUE(g);
    auto* s = g->getComponent<eng::AudioSource>();
    EXPECT_EQ(g->transform().position(), (eng::Vec3{10, 0, 5}));
    EXPECT_EQ(s->spatialBlend(), 1);
    EXPECT_FLOAT_EQ(s->volume(), 0.7f);
    EXPECT_FLOAT_EQ(s->minDistance(), 3);
    EXPECT_TRUE(s->isPlaying());
    // The clip's 0.5 s is 30 frames, so the object must still exist at frame 27 and be gone by
    // frame 33.
    frames(27);
    EXPECT_TRUE(eng::findObject("One shot audio"));
    frames(6);
    EXPECT_FALSE(eng::findObject("One shot audio"));
    sm->PlayClip(nullptr, {}, 1, 1);
    EXPECT_FALSE(eng::findObject("One shot audio"));
}

TEST_F(RaceSoundManagerTest, ManagerWithoutItsOwnSourceGetsOneAndStillPlays) {
    // Capturing starts before the manager is made, because the warning comes during its creation.
    eng::log::Capture log;
    SoundManager* sm = make(false);
    EXPECT_TRUE(log.contains("no AudioSource")) << log.text();
    ASSERT_TRUE(sm->audioSource);
    sm->additionalGameSounds = {{"Button", clipRef(test::sineClip(500))}};
    sm->PlaySound("Button", true);
    frames(1);
    EXPECT_EQ(playing(), 1);
}

TEST_F(RaceSoundManagerTest, EmptyPlaylistMakesNoMusic) {
    SoundManager* sm = make();
    frames(1);  // Immediate by default
    sm->StartMusic();
    EXPECT_FALSE(sm->bgmAudio);
    EXPECT_FALSE(eng::findObject("Background Music"));
}

TEST_F(RaceSoundManagerTest, MusicStartsAtFullVolumeThenPlaysAtMusicVolume) {
    SoundManager* sm = make();
    sm->musicStart = MusicStart::AfterCountdown;
    sm->backgroundMusic = playlist(2);
    frames(1);
    EXPECT_FALSE(sm->bgmAudio) << "only Immediate starts on the first frame";
    sm->StartMusic();
    ASSERT_TRUE(sm->bgmAudio);
    EXPECT_EQ(sm->bgmAudio->gameObject().name(), "Background Music");
    EXPECT_EQ(sm->bgmAudio->spatialBlend(), 0);
    EXPECT_FALSE(sm->bgmAudio->loop());
    EXPECT_FLOAT_EQ(sm->bgmAudio->volume(), 1.0f);
    // Passes the source settings to the device without running a frame, so the manager has not yet
    // lowered the volume.
    eng::audio::AudioSystem::get().update(0, 0);  // what the device hears before the next frame
    EXPECT_FLOAT_EQ(soleGain(), 1.0f);
    frames(1);
    EXPECT_FLOAT_EQ(sm->bgmAudio->volume(), 0.25f);
    EXPECT_FLOAT_EQ(soleGain(), 0.25f);
    // The manager applies this field again each frame, so a change reaches music that is already
    // playing.
    sm->musicVolume = 0.6f;
    frames(1);
    EXPECT_FLOAT_EQ(soleGain(), 0.6f);
}

TEST_F(RaceSoundManagerTest, PlaylistOrderAdvancesAndWraps) {
    SoundManager* sm = make();
    sm->backgroundMusic = playlist(3);  // 0.2 + 0.3 + 0.4 s
    frames(1);
    ASSERT_TRUE(sm->bgmAudio);
    // One round lasts 0.9 s, so the seventh start falls at about 1.8 s, well within the 2.5 s
    // watched. Later starts are cut off before comparing.
    std::vector<int> order = tracksOver(sm, 2.5f);
    ASSERT_GE(order.size(), 7u);
    order.resize(7);
    EXPECT_THAT(order, ::testing::ElementsAre(0, 1, 2, 0, 1, 2, 0));
}

TEST_F(RaceSoundManagerTest, RandomPlaylistNeverRepeatsATrackBackToBack) {
    for (int n : {2, 3}) {
        // A fixed seed makes the order repeatable. With two tracks, the no-repeat rule leaves
        // strict alternation.
        eng::Random::seed(7 + n);
        SoundManager* sm = make();
        sm->playMode = PlayMode::Random;
        sm->backgroundMusic = playlist(n);
        frames(1);
        ASSERT_TRUE(sm->bgmAudio);
        std::vector<int> order = tracksOver(sm, 12.0f);
        ASSERT_GE(order.size(), 20u);
        for (size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]) << "n " << n << " at " << i;
        for (int k = 0; k < n; ++k) EXPECT_NE(std::count(order.begin(), order.end(), k), 0) << k;
        eng::destroy(&sm->gameObject());
        // The music plays on an object of its own, which has to go too before the next round. The
        // manager can still be read here because its object lasts until the frame runs.
        eng::destroy(&sm->bgmAudio->gameObject());
        frames(1);
    }
}

TEST_F(RaceSoundManagerTest, SingleTrackLoopsAndIsNeverReplaced) {
    SoundManager* sm = make();
    sm->backgroundMusic = playlist(1);
    frames(1);
    ASSERT_TRUE(sm->bgmAudio);
    EXPECT_TRUE(sm->bgmAudio->loop());
    // The 0.2 s track passes its end several times, yet no new start may appear: the source loops
    // by itself.
    EXPECT_THAT(tracksOver(sm, 1.5f), ::testing::Each(0));
    EXPECT_TRUE(sm->bgmAudio->isPlaying());
    EXPECT_EQ(device->voiceInfo(device->playingVoices().at(0)).plays, 1) << "looped, not restarted";
}

TEST_F(RaceSoundManagerTest, CompletedRaceSilencesTheMusicButNotTheCues) {
    SoundManager* sm = make();
    sm->backgroundMusic = playlist(2);
    sm->additionalGameSounds = {{"Win", clipRef(test::sineClip(600))}};
    frames(1);
    VehicleCamera::raceCompleted = true;
    frames(1);
    EXPECT_EQ(sm->bgmAudio->volume(), 0);
    EXPECT_EQ(soleGain(), 0);
    int before = sm->lastIndex;
    // One second is far more than the first track's 0.2 s, so the playlist had its chance to move
    // on.
    frames(60);  // the first track ends; no next one
    EXPECT_EQ(sm->lastIndex, before);
    EXPECT_EQ(sm->bgmAudio->volume(), 0);
    sm->PlaySound("Win", true);
    frames(1);
    auto voices = device->playingVoices();
    // The music voice has ended by now, so the single voice is the cue, at full gain while the
    // music stays muted.
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(device->voiceInfo(voices[0]).params.gain, 1.0f);
}

}  // namespace
