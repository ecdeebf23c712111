// The race sound manager inside a race: when the music starts, what a pause does to the
// listener, and a whole race start rendered through the loopback device to a WAV file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/bg_sound_manager.h"
#include "audio/sound_manager.h"
#include "engine/audio/wav_io.h"
#include "race/race_manager.h"
#include "support/race_fixture.h"
#include "tests/audio/game_audio_fixture.h"

namespace {

using race::SoundManager;
using MusicStart = SoundManager::MusicStart;

// Runs race scenes against a loopback device, so the checks can read both the sound manager's
// state and the samples a player would hear. The fixture hands the device to the audio system and
// keeps a plain pointer for rendering. A test loads a track with its music settings, starts the
// countdown, then moves game and sound forward together in listen(), whose interleaved stereo
// samples are measured for loudness. The music settings have to be in place before the first
// frame, because immediate music starts there.
SoundManager::Clip clipRef(std::shared_ptr<eng::AudioClip> c) {
    SoundManager::Clip r;
    r.asset = std::move(c);
    return r;
}

class RaceAudioTest : public test::RaceTest {
protected:
    static constexpr int kRate = 44100;
    void SetUp() override {
        RaceTest::SetUp();
        eng::registerAudioComponents();
        std::string why;
        auto d = eng::audio::OpenAlDevice::openLoopback(kRate, &why);
        ASSERT_TRUE(d) << why;
        device = d.get();
        // Ownership moves to the audio system here; the device pointer stays usable until TearDown
        // sets a null device.
        eng::audio::AudioSystem::get().setDevice(std::move(d));
        eng::AudioListener::setVolume(1);
        registerGameAudioComponents();
        // A completed race mutes the music, and a static flag left true by an earlier test would
        // carry over into this one.
        VehicleCamera::raceCompleted = false;
    }
    void TearDown() override {
        // The race is torn down while the device still exists; only then is the device taken away.
        RaceTest::TearDown();
        eng::audio::AudioSystem::get().setDevice(nullptr);
        eng::AudioListener::setVolume(1);
    }
    /// Loads the test track and gives its race sound manager a source, `music` and `start`,
    /// before the first frame.
    SoundManager* loadTrackWith(MusicStart start, std::vector<SoundManager::Clip> music) {
        // Failure comes back as null because gtest's ASSERT macros need a void function; the
        // callers assert on the result.
        if (!loadScene(test::raceSceneJson({}), "Track")) return nullptr;
        SoundManager* sm = SoundManager::instance.get();
        if (!sm) return nullptr;
        sm->musicStart = start;
        sm->backgroundMusic = std::move(music);
        frames(1);
        return sm;
    }
    RaceManager* rm() { return RaceManager::instance.get(); }
    void startCountdown() { rm()->startSequence(rm()->Countdown(rm()->countdownDelay)); }
    std::vector<float> listen(float seconds) {
        std::vector<float> out;
        // A frame is 1/60 s and 44100 / 60 = 735 sample frames, so game time and rendered sound
        // stay in step. Adding 0.5 rounds to the nearest frame count: 0.3 s gives 18.
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) {
            frames(1);
            std::vector<float> part = device->render(kRate / 60);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    eng::audio::OpenAlDevice* device = nullptr;
};

TEST_F(RaceAudioTest, MusicStartsAtTheMomentItsSettingNames) {
    struct Case {
        MusicStart start;
        bool atFirstFrame, atCountdown;
    };
    // AfterCountdown is false in both columns because the second look comes one frame into the
    // countdown; its music is expected only once the race has started.
    for (Case c : {Case{MusicStart::Immediate, true, true}, Case{MusicStart::BeforeCountdown, false, true},
                   Case{MusicStart::AfterCountdown, false, false}}) {
        SCOPED_TRACE(eng::enumName(c.start));
        SoundManager* sm = loadTrackWith(c.start, {clipRef(test::sineClip(330, 20.0f))});
        ASSERT_TRUE(sm);
        EXPECT_EQ(static_cast<bool>(sm->bgmAudio), c.atFirstFrame);
        startCountdown();
        frames(1);
        EXPECT_EQ(static_cast<bool>(sm->bgmAudio), c.atCountdown);
        ASSERT_TRUE(runUntil([&] { return rm()->raceStarted; }, 10));
        ASSERT_TRUE(sm->bgmAudio) << "playing once the race is on";
        EXPECT_TRUE(sm->bgmAudio->isPlaying());
        EXPECT_EQ(eng::findObjectsOfType<eng::AudioSource>().size(), 2u) << "one music object only";
    }
}

TEST_F(RaceAudioTest, PauseSilencesTheListenerAndResumeRestoresMasterVolume) {
    SoundManager* sm = loadTrackWith(MusicStart::Immediate, {clipRef(test::sineClip(330, 20.0f))});
    ASSERT_TRUE(sm);
    // Full music volume gives a strong reference level for the ratio taken at the end.
    sm->musicVolume = 1.0f;
    startCountdown();
    ASSERT_TRUE(runUntil([&] { return rm()->raceStarted; }, 10));
    // Three frames are thrown away before each measurement, so the measured window holds only the
    // settled level.
    listen(0.05f);
    const float racing = test::rms(listen(0.3f));
    ASSERT_GT(racing, 0.05f);

    rm()->PauseRace();
    ASSERT_EQ(rm()->_raceState, RaceState::Paused);
    EXPECT_EQ(eng::AudioListener::volume(), 0);
    listen(0.05f);
    EXPECT_EQ(test::rms(listen(0.3f)), 0.0f);

    // Changed while paused: resuming has to read the stored setting again, not bring back the
    // volume from before the pause. The same PauseRace call both pauses and resumes.
    eng::Store::setFloat("MasterVolume", 0.5f);
    rm()->PauseRace();
    ASSERT_EQ(rm()->_raceState, RaceState::Racing);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.5f);
    listen(0.05f);
    EXPECT_NEAR(test::rms(listen(0.3f)) / racing, 0.5f, 0.02f);
}

TEST_F(RaceAudioTest, ARaceSceneStopsTheMenuMusicButTheMainPagesBackgroundRaceDoesNot) {
    struct Case {
        const char* scene;
        bool musicPlays;
    };
    for (Case c : {Case{"MainMenu", true}, Case{"Track", false}}) {
        BGSoundManager* bg = BGSoundManager::Instance();
        // Played afresh in each round and 30 s long, so the clip cannot run out by itself before
        // the check.
        bg->PlayAudioClip(test::sineClip(220, 30.0f));
        ASSERT_TRUE(loadScene(test::raceSceneJson({}), c.scene));
        frames(1);
        EXPECT_EQ(bg->source()->isPlaying(), c.musicPlays) << c.scene;
    }
}

// The race start with the game's own clips: countdown cues at about 1, 3 and 5 s after the
// countdown begins, the start cue at about 7 s, the music underneath from the first second
// at a quarter volume. Written to race_start.wav in the test's build folder for listening.
TEST_F(RaceAudioTest, RaceStartRendersCuesOverTheMusic) {
    const std::string old = eng::Resources::contentRoot();
    eng::Resources::setContentRoot(GAME_CONTENT_DIR);
    auto load = [](const char* p) { return clipRef(eng::AudioClip::load(p)); };
    SoundManager::Clip countdown = load("sounds/race/countdown.wav"), start = load("sounds/race/start.wav"),
                       music = load("sounds/music/race_1.wav");
    // Put back before the assertion, so that a failed load does not leave the changed root to
    // later tests.
    eng::Resources::setContentRoot(old);
    ASSERT_TRUE(countdown && start && music);

    SoundManager* sm = loadTrackWith(MusicStart::BeforeCountdown, {music});
    ASSERT_TRUE(sm);
    sm->defaultSounds.countdownSound = countdown;
    sm->defaultSounds.startRaceSound = start;
    startCountdown();
    std::vector<float> mix = listen(9.0f);

    eng::audio::Pcm pcm;
    pcm.channels = 2;
    pcm.frequency = kRate;
    // Clamping keeps the scaled value within 16 bits: 1.0 becomes 32767 and anything louder stays
    // there.
    for (float s : mix) pcm.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)));
    EXPECT_TRUE(eng::audio::writeWavFile(std::string(AUDIO_TEST_OUT) + "/race_start.wav", pcm));

    auto level = [&](float from, float to) {
        // The doubling comes after the cast, so the index is even and starts on a whole stereo
        // pair: 0.3 s is sample frame 13230, element 26460.
        auto a = mix.begin() + static_cast<std::ptrdiff_t>(from * kRate) * 2;
        auto b = mix.begin() + static_cast<std::ptrdiff_t>(to * kRate) * 2;
        return test::rms(std::vector<float>(a, b));
    };
    // Taken from the unclamped mix, so the clamp used for the WAV file cannot hide an overload.
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 1.0f) << "no clipping";
    const float bed = level(0.3f, 0.9f);
    EXPECT_GT(bed, 0.005f) << "the music is under the countdown";
    // For the cue at 1 s, the level over 1.02 to 1.15 s must be more than twice that over 0.4 to
    // 0.9 s, where only the music plays.
    for (float cue : {1.0f, 3.0f, 5.0f, 7.0f}) {
        EXPECT_GT(level(cue + 0.02f, cue + 0.15f), 2 * level(cue - 0.6f, cue - 0.1f)) << "cue at " << cue << " s";
    }
}

}  // namespace
