// Sources, the listener and one-shots as game code sees them, on the null device (which
// records what each voice was told).

#include "platform/log.h"
#include "tests/engine/audio/audio_fixture.h"

namespace {

using eng::audio::AudioSystem;
using eng::audio::VoiceState;

// Sources are built on fresh objects and judged by what the null device recorded for their voices.
// Time moves only through frames(), so positions and clip ends can be worked out from the number
// of frames run.
class Source : public test::NullAudioTest {
protected:
    // The clip length decides how many frames a test may run before a clip that does not loop
    // ends. The default 0.5 s is about 30 frames.
    eng::AudioSource* make(eng::Vec3 at = {}, float clipSeconds = 0.5f) {
        auto* g = eng::createObject("speaker");
        g->transform().setPosition(at);
        auto* s = g->addComponent<eng::AudioSource>();
        s->setClip(test::sineClip(440, clipSeconds, 0.5f, 22050));
        return s;
    }
    const eng::audio::NullDevice::Voice& onlyPlaying() {
        auto v = device->playingVoices();
        EXPECT_EQ(v.size(), 1u);
        // With nothing playing, front() on the empty list would be undefined, so voice 1 is looked
        // up instead and the failed size check above reports the problem.
        return device->voiceInfo(v.empty() ? 1 : v.front());
    }
};

TEST_F(Source, VolumeAndPitchAreClampedWhenSet) {
    struct Case {
        float in, volume, pitch;
    };
    auto* s = make();
    // One input drives both setters because their ranges differ: volume stops at 1 while pitch
    // goes on to 3. So 1.3 reads back as 1.0 and 1.3, and 10 as 1 and 3.
    for (Case c : {Case{1.3f, 1.0f, 1.3f}, Case{-0.2f, 0.0f, 0.0f}, Case{0.4f, 0.4f, 0.4f}, Case{10, 1, 3}}) {
        s->setVolume(c.in);
        s->setPitch(c.in);
        EXPECT_EQ(s->volume(), c.volume) << c.in;
        EXPECT_EQ(s->pitch(), c.pitch) << c.in;
    }
    // A skid fade that goes below zero reads back 0, so the next rise starts from silence.
    s->setVolume(0.1f);
    // Works out as 0.1 - 0.5 = -0.4, which must be stored as 0. Keeping the negative value would
    // delay the next fade-in by the amount it lies below zero.
    s->setVolume(s->volume() - 0.5f);
    EXPECT_EQ(s->volume(), 0.0f);
}

TEST_F(Source, MainClipRunsOutUnlessLooping) {
    auto* once = make();
    once->play();
    auto* looped = make();
    looped->setLoop(true);
    looped->play();
    frames(20);  // 0.33 s of a 0.5 s clip
    EXPECT_TRUE(once->isPlaying());
    // 35 frames in all, about 0.58 s, are past the end of the 0.5 s clip. The looping source
    // started at the same moment and must still hold its voice.
    frames(15);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_EQ(AudioSystem::get().voicesInUse(), 1) << "the finished clip gave its voice back";
}

TEST_F(Source, PlayRestartsPauseHoldsAndPlayResumes) {
    auto* s = make(eng::Vec3{}, 2.0f);
    s->play();
    frames(30);
    s->play();  // again while playing: from the start
    // The second play() must reach the device as a new start on the same voice, so the voice
    // counts two plays while only one voice is sounding.
    EXPECT_EQ(onlyPlaying().plays, 2);
    EXPECT_NEAR(s->time(), 0.0f, 1e-6f);
    frames(30);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // A full second passes here. If the pause let time run on, the position would be near 1.5 s
    // instead of the 0.5 s reached by the 30 frames before it.
    frames(60);
    EXPECT_NEAR(s->time(), 0.5f, 0.02f) << "paused clips hold their place";
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    // Unlike pause(), stop() gives up the position, so time() goes back to exactly 0.
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(Source, NewClipStopsTheOldOneAndNoClipPlaysNothing) {
    auto* s = make();
    s->setLoop(true);
    s->play();
    auto keep = s->clip();
    s->setClip(keep);  // the same clip: nothing changes
    EXPECT_TRUE(s->isPlaying());
    // A different clip ends playback even on a looping source, and the new clip does not start
    // until play() is called.
    s->setClip(test::sineClip(220));
    EXPECT_FALSE(s->isPlaying());
    s->setClip(nullptr);
    // With no clip, play() must take no voice, otherwise the count below would not be 0.
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioSystem::get().voicesInUse(), 0);
}

TEST_F(Source, OneShotsOverlapAndFinishedVoicesAreReused) {
    auto* s = make();
    auto clip = test::sineClip(440, 0.2f, 0.5f, 22050);
    // Each call takes its own voice, and the second argument scales that shot's gain. None of them
    // counts as the source's main clip, so isPlaying() stays false.
    for (int i = 0; i < 3; ++i) s->playOneShot(clip, 0.5f);
    EXPECT_EQ(device->playingVoices().size(), 3u);
    EXPECT_FALSE(s->isPlaying());
    for (auto v : device->playingVoices()) EXPECT_FLOAT_EQ(device->voiceInfo(v).params.gain, 0.5f);
    // 20 frames, about 0.33 s, outlast the 0.2 s clip, so all three voices are free again before
    // the next shot.
    frames(20);
    EXPECT_EQ(AudioSystem::get().voicesInUse(), 0);
    s->playOneShot(clip);
    // voiceCount() counts voices the device has made, not those playing. It stays at 3 because the
    // fourth shot takes a freed voice.
    EXPECT_EQ(device->voiceCount(), 3u) << "no new voice was made";
    // A null clip is ignored, so the one shot started just before is still the only voice playing.
    s->playOneShot(nullptr);
    EXPECT_EQ(device->playingVoices().size(), 1u);
}

TEST_F(Source, StopAndDisableSilenceOneShotsToo) {
    auto* s = make();
    s->setLoop(true);
    s->play();
    s->playOneShot(s->clip());
    // The main clip and the one-shot hold separate voices, and a single stop() must silence both.
    s->stop();
    EXPECT_TRUE(device->playingVoices().empty());
    s->play();
    s->playOneShot(s->clip());
    s->setEnabled(false);
    EXPECT_TRUE(device->playingVoices().empty());
    s->play();
    s->playOneShot(s->clip());
    eng::destroy(&s->gameObject());
    frames(1);
    EXPECT_TRUE(device->playingVoices().empty());
    EXPECT_EQ(AudioSystem::get().voicesInUse(), 0);
}

TEST_F(Source, GainFollowsMuteBlendDistanceAndListenerVolume) {
    auto* ears = eng::createObject("ears");
    ears->addComponent<eng::AudioListener>();
    auto* s = make({0, 0, 10});
    s->setLoop(true);
    s->setVolume(0.8f);
    s->play();
    frames(1);
    EXPECT_FLOAT_EQ(onlyPlaying().params.gain, 0.8f) << "2D: no distance fade";
    EXPECT_FALSE(onlyPlaying().params.positional);
    s->setSpatialBlend(1);
    s->setMinDistance(1);
    frames(1);
    // At distance 10 with a minimum of 1 the fade is 1/10, so the gain is 0.8 * 0.1 = 0.08.
    EXPECT_NEAR(onlyPlaying().params.gain, 0.08f, 1e-5f) << "1/d beyond the minimum distance";
    s->setSpatialBlend(0.5f);
    frames(1);
    // The blend mixes the unfaded and faded gains: 0.5 * 1 + 0.5 * 0.1 = 0.55, times the volume
    // 0.8 gives 0.44.
    EXPECT_NEAR(onlyPlaying().params.gain, 0.8f * 0.55f, 1e-5f);
    s->setMute(true);
    frames(1);
    // Muting sets the gain to 0 but keeps the voice running, which onlyPlaying() also checks, so
    // unmuting can carry on from the current place.
    EXPECT_EQ(onlyPlaying().params.gain, 0.0f);
    eng::AudioListener::setVolume(2);
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
    eng::AudioListener::setVolume(0.25f);
    frames(1);
    // The listener's volume is handed to the device as one overall gain and is not multiplied into
    // each voice. The 2 set earlier was clamped to 1.
    EXPECT_EQ(device->listenerGain(), 0.25f);
}

TEST_F(Source, PositionIsGivenInTheListenersFrame) {
    auto* ears = eng::createObject("ears");
    ears->transform().setPosition({2, 0, 0});
    ears->transform().setEulerAngles({0, 90, 0});  // facing world +x
    ears->addComponent<eng::AudioListener>();
    auto* s = make({7, 0, 0});
    s->setSpatialBlend(1);
    s->setLoop(true);
    s->play();
    frames(1);
    eng::Vec3 p = onlyPlaying().params.position;
    EXPECT_NEAR(p.x, 0, 1e-4f);
    // The source lies 5 units along world +x from the listener, and the listener faces that way,
    // so in its frame the offset is (0, 0, 5).
    EXPECT_NEAR(p.z, 5, 1e-4f) << "straight ahead";
    // The source follows its object every frame.
    s->transform().setPosition({2, 0, -3});
    frames(1);
    p = onlyPlaying().params.position;
    EXPECT_NEAR(p.x, 3, 1e-3f) << "world -z is the listener's right";
}

TEST_F(Source, MotionShiftsPitchByTheDopplerLevel) {
    auto* ears = eng::createObject("ears");
    ears->addComponent<eng::AudioListener>();
    auto* s = make({0, 0, 100});
    s->setSpatialBlend(1);
    s->setLoop(true);
    s->setDopplerLevel(1);
    s->play();
    // One frame with the source at rest comes first, so the speed measured afterwards comes from
    // the steps below and not from placing the object.
    frames(1);
    for (int i = 0; i < 3; ++i) {  // closing in at 30 m/s
        // Half a unit in 1/60 s is 30 m/s. With sound at 343.3 m/s the expected pitch is 343.3 /
        // 313.3, about 1.096.
        s->transform().translate({0, 0, -0.5f});
        frames(1);
    }
    float approaching = onlyPlaying().params.pitch;
    EXPECT_NEAR(approaching, 343.3f / (343.3f - 30), 0.01f);
    s->setDopplerLevel(0);
    // The source keeps moving at the same speed, so a pitch of exactly 1 can come only from the
    // Doppler level of 0.
    s->transform().translate({0, 0, -0.5f});
    frames(1);
    EXPECT_FLOAT_EQ(onlyPlaying().params.pitch, 1.0f);
}

TEST_F(Source, ClipAtAPointPlaysOncePositionallyThenFreesItsVoice) {
    auto* ears = eng::createObject("ears");
    ears->addComponent<eng::AudioListener>();
    eng::playClipAtPoint(test::sineClip(440, 0.1f, 0.5f, 22050), {0, 0, 4}, 0.5f);
    // The null clip must take no voice; a second one playing would fail the check in
    // onlyPlaying().
    eng::playClipAtPoint(nullptr, {0, 0, 4});
    const auto& v = onlyPlaying();
    EXPECT_TRUE(v.params.positional);
    // At distance 4 the 1/d fade gives 0.5 / 4 = 0.125. This is read before the frames below,
    // which let the 0.1 s clip end and its voice be freed.
    EXPECT_NEAR(v.params.gain, 0.5f / 4, 1e-5f);
    frames(10);
    EXPECT_EQ(AudioSystem::get().voicesInUse(), 0);
}

TEST_F(Source, WhenEveryVoiceIsBusyTheOldestOneShotIsCut) {
    auto* s = make();
    auto clip = test::sineClip(440, 5.0f, 0.5f, 22050);
    eng::log::Capture log;
    // No frames run inside the loop, so no clip can finish by itself. The last five shots find
    // every voice taken, and the number in use must stay at the limit.
    for (int i = 0; i < AudioSystem::kMaxVoices + 5; ++i) s->playOneShot(clip);
    EXPECT_EQ(AudioSystem::get().voicesInUse(), AudioSystem::kMaxVoices);
    EXPECT_TRUE(log.contains("voices are busy"));
    // The first and last places where the text is found are the same only if it occurs once. The
    // check above rules out that both searches found nothing.
    EXPECT_EQ(log.text().find("voices are busy"), log.text().rfind("voices are busy")) << "warned once";
    s->stop();
    EXPECT_EQ(AudioSystem::get().voicesInUse(), 0);
}

TEST_F(Source, ANewDeviceSilencesEverythingAndPlayWorksAgain) {
    auto* s = make();
    s->setLoop(true);
    s->play();
    auto fresh = std::make_unique<eng::audio::NullDevice>();
    // The raw pointer is taken before the move, because the unique_ptr is empty once the audio
    // system owns the device.
    auto* next = fresh.get();
    AudioSystem::get().setDevice(std::move(fresh));
    // The fixture's pointer still names the replaced device, so it is moved to the new one before
    // anything reads through it.
    device = next;
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(next->playingVoices().size(), 1u);
}

TEST_F(Source, SceneDataLoadsTheClipByPathAndPlaysOnAwake) {
    eng::log::Capture log;
    // The load must succeed although one clip is missing: that object keeps its AudioSource
    // without a clip and the log names the file. The first object does not set playOnAwake, so its
    // playing shows that the default is on.
    ASSERT_TRUE(loadScene(R"({"objects": [
        {"name": "engine", "components": [{"type": "AudioSource", "clip": "sounds/vehicle/engine_idle.wav",
            "loop": true, "spatialBlend": 1, "minDistance": 3, "maxDistance": 50, "rolloffMode": "Custom"}]},
        {"name": "quiet", "components": [{"type": "AudioSource", "clip": "sounds/vehicle/engine_idle.wav",
            "playOnAwake": false}]},
        {"name": "broken", "components": [{"type": "AudioSource", "clip": "sounds/no_such_clip.wav"}]}]})"));
    auto* engine = eng::findObject("engine")->getComponent<eng::AudioSource>();
    ASSERT_TRUE(engine->clip());
    EXPECT_EQ(engine->clip()->name(), "engine_idle");
    EXPECT_NEAR(engine->clip()->length(), 2.0f, 1e-3f);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_EQ(engine->rolloffMode(), eng::AudioRolloffMode::Custom);
    EXPECT_FALSE(eng::findObject("quiet")->getComponent<eng::AudioSource>()->isPlaying());
    EXPECT_FALSE(eng::findObject("broken")->getComponent<eng::AudioSource>()->clip());
    EXPECT_TRUE(log.contains("no_such_clip.wav")) << log.text();
}

}  // namespace
