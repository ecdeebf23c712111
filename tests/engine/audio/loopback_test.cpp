// What the listener hears, measured on sound mixed by OpenAL into memory.

#include "tests/engine/audio/audio_fixture.h"

namespace {

using test::frequencyOf;
using test::rms;

// Sound exists only when hear() is called: it runs one audio update and then mixes the requested
// time. A change made on a source therefore reaches the mixer at the next hear().
class Loopback : public test::LoopbackAudioTest {
protected:
    // Looping is on so that a measurement cannot run past the end of the clip; tests about clips
    // ending turn it off. The default tone holds 440 whole cycles in its 1 s, so it repeats
    // without a break.
    eng::AudioSource* source(eng::Vec3 at = {}, std::shared_ptr<eng::AudioClip> c = test::sineClip(440)) {
        auto* g = eng::createObject("speaker");
        g->transform().setPosition(at);
        auto* s = g->addComponent<eng::AudioSource>();
        s->setClip(std::move(c));
        s->setLoop(true);
        return s;
    }
    void listenerAt(eng::Vec3 at) {
        auto* g = eng::createObject("ears");
        g->transform().setPosition(at);
        g->addComponent<eng::AudioListener>();
    }
};

TEST_F(Loopback, PitchScalesTheFrequency) {
    struct Case {
        float pitch, hz;
    };
    for (Case c : {Case{1.0f, 440}, Case{1.5f, 660}, Case{0.5f, 220}, Case{2.0f, 880}}) {
        auto* s = source();
        s->setPitch(c.pitch);
        s->play();
        hear(0.05f);  // let the resampler settle
        EXPECT_NEAR(frequencyOf(hear(0.5f), kRate), c.hz, c.hz * 0.005f) << "pitch " << c.pitch;
        // Removing the speaker and running a frame silences it before the next case. Two tones
        // mixed together would spoil the count of zero crossings.
        eng::destroy(&s->gameObject());
        frames(1);
    }
}

TEST_F(Loopback, ListenerVolumeZeroIsSilentAndVolumeScalesLoudness) {
    auto* s = source();
    s->play();
    float full = rms(hear(0.2f));
    ASSERT_GT(full, 0.05f);
    eng::AudioListener::setVolume(0.5f);
    hear(0.02f);  // the mixer fades gain changes over a few milliseconds
    EXPECT_NEAR(rms(hear(0.2f)) / full, 0.5f, 0.02f);
    eng::AudioListener::setVolume(0);
    // Without this short wait the tail of the fade would fall into the measurement, which must be
    // exactly 0.
    hear(0.02f);
    EXPECT_EQ(rms(hear(0.2f)), 0.0f);
    eng::AudioListener::setVolume(1);
    hear(0.02f);
    EXPECT_NEAR(rms(hear(0.2f)), full, full * 0.02f);
}

TEST_F(Loopback, FartherThanMaxDistanceIsQuieterThanAtMinDistance) {
    listenerAt({0, 0, 0});
    for (auto mode : {eng::AudioRolloffMode::Logarithmic, eng::AudioRolloffMode::Linear,
                      eng::AudioRolloffMode::Custom}) {
        auto* near = source({0, 0, 3});
        // 80 is beyond the maximum of 50, while the other source sits right at the minimum of 3.
        // Plain 1/d fading from 3 to 80 would leave about 0.04 of the level, well under the 0.1
        // allowed.
        auto* far = source({0, 0, 80});
        for (auto* s : {near, far}) {
            s->setSpatialBlend(1);
            s->setMinDistance(3);
            s->setMaxDistance(50);
            s->setRolloffMode(mode);
        }
        near->play();
        hear(0.05f);
        float atMin = rms(hear(0.2f));
        // Each source is stopped before the other is measured, as the mix holds everything that is
        // playing.
        near->stop();
        far->play();
        hear(0.05f);
        float beyondMax = rms(hear(0.2f));
        far->stop();
        EXPECT_GT(atMin, 0.05f) << eng::enumName(mode);
        EXPECT_LT(beyondMax, atMin * 0.1f) << eng::enumName(mode);
        eng::destroy(&near->gameObject());
        eng::destroy(&far->gameObject());
        frames(1);
    }
}

TEST_F(Loopback, PositionPansAndBlendZeroIsCentred) {
    listenerAt({0, 0, 0});
    auto* s = source({5, 0, 0});  // to the listener's right
    s->setSpatialBlend(1);
    s->play();
    hear(0.05f);
    auto sound = hear(0.2f);
    // Channel 1 is the right ear and 0 the left.
    EXPECT_GT(rms(sound, 1), rms(sound, 0) * 2) << "right louder than left";
    s->setSpatialBlend(0);
    hear(0.05f);
    sound = hear(0.2f);
    EXPECT_NEAR(rms(sound, 0), rms(sound, 1), rms(sound) * 0.05f);
}

TEST_F(Loopback, OneShotsOverlapOnOneSource) {
    auto* s = source();
    s->setLoop(false);
    auto tone = test::sineClip(440, 0.5f, 0.25f);
    s->playOneShot(tone);
    float one = rms(hear(0.1f));
    s->playOneShot(tone);  // a second copy, not a restart
    // Mixes no sound but still runs an audio update, so the second copy is passed on before
    // measuring begins.
    hear(0.0f);
    float two = rms(hear(0.1f));
    EXPECT_GT(one, 0.05f);
    // The second copy starts about 0.1 s after the first, which is 44 whole cycles at 440 Hz, so
    // the two nearly add up in phase. A restart would leave the level unchanged, and a factor of
    // 1.2 is enough to tell them apart.
    EXPECT_GT(two, one * 1.2f) << "both copies sound";
    EXPECT_FALSE(s->isPlaying()) << "one-shots are not the main clip";
}

TEST_F(Loopback, PauseHoldsThePlaceAndPlayResumes) {
    auto* s = source(eng::Vec3{}, test::sineClip(440, 2.0f));
    s->setLoop(false);
    s->play();
    hear(0.3f);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    float at = s->time();
    EXPECT_NEAR(at, 0.3f, 0.03f);
    // Lets the mixer finish fading out, so that the next stretch can be compared with exactly 0.
    hear(0.02f);
    EXPECT_EQ(rms(hear(0.2f)), 0.0f);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), at, 0.01f) << "resumed where it stopped";
}

TEST_F(Loopback, ClipRunsOutAndTheSourceStopsPlaying) {
    auto* s = source(eng::Vec3{}, test::sineClip(440, 0.1f));
    s->setLoop(false);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    hear(0.2f);
    // hear() updates first and mixes afterwards, so the clip ended after the last update.
    // isPlaying() must already be false here, while the voice is returned only by the update that
    // the empty hear() below runs.
    EXPECT_FALSE(s->isPlaying());
    hear(0.0f);
    EXPECT_EQ(eng::audio::AudioSystem::get().voicesInUse(), 0) << "its voice went back to the pool";
}

TEST_F(Loopback, EngineLoopRisesInPitchWithoutClicksAcrossItsLoopPoint) {
    auto clip = eng::AudioClip::load("sounds/vehicle/engine_low.wav");
    ASSERT_TRUE(clip);
    auto* s = source(eng::Vec3{}, clip);
    s->play();
    // Stops 0.2 s before the loop point. The 20 frames below last 0.33 s, and at their rising
    // pitch they use about 0.51 s of the clip, so the loop point falls inside the rise.
    hear(clip->length() - 0.2f);
    // The truck's engine: pitch steps of 0.05 a frame, from 1 to 2, across the loop point.
    float biggestStep = 0;
    std::vector<float> heard;
    for (int frame = 1; frame <= 20; ++frame) {
        s->setPitch(1.0f + 0.05f * static_cast<float>(frame));
        auto chunk = hear(1.0f / 60);
        // The chunks are joined into one signal, so a jump between two of them, where the pitch
        // changes, is measured as well.
        heard.insert(heard.end(), chunk.begin(), chunk.end());
    }
    // Moving by 2 stays on the left channel. The largest difference between neighbouring samples
    // is how a click would show.
    for (size_t i = 2; i < heard.size(); i += 2) biggestStep = std::max(biggestStep, std::fabs(heard[i] - heard[i - 2]));
    // Steady at the top pitch: the largest step the sound itself makes.
    float steadyStep = 0;
    auto steady = hear(2.0f);
    for (size_t i = 2; i < steady.size(); i += 2) steadyStep = std::max(steadyStep, std::fabs(steady[i] - steady[i - 2]));
    EXPECT_GT(rms(heard), 0.05f);
    // A higher pitch makes larger steps by itself, so the limit is taken from the sound at its top
    // pitch of 2, with a tenth to spare.
    EXPECT_LE(biggestStep, steadyStep * 1.1f) << "a click while the pitch rose";
    EXPECT_NEAR(s->pitch(), 2.0f, 1e-5f);
}

}  // namespace
