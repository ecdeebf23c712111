// The effects player: its pool of one-shot sources, the broadcast mute and volume, scene
// loads and pauses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "audio/fx/sound_manager.h"
#include "engine/core/scene_runtime.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "tests/audio/game_audio_fixture.h"

namespace {

using fx::PlaySound;
using fx::SoundManager;

// Fetches the effects player after the base SetUp() has prepared the engine, so each test starts
// with the pool of that fresh setup.
class EffectsPlayerTest : public test::NullGameAudioTest {
protected:
    void SetUp() override {
        test::NullGameAudioTest::SetUp();
        fxp = SoundManager::Instance();
    }
    // One flag per pooled source, in pool order, so that a test can compare the state of the whole
    // pool at once.
    std::vector<bool> busy() const {
        std::vector<bool> out;
        for (auto& p : fxp->AudioSources) out.push_back(p->isPlayingClip);
        return out;
    }
    SoundManager* fxp = nullptr;
};

// Three overlapping clips need three sources. Once the 0.5 s clip ends, source 0 is idle and takes
// the next clip; the call after that finds no idle source, so the pool grows to four.
TEST_F(EffectsPlayerTest, OverlappingEffectsGrowThePoolAndAFinishedSourceIsReused) {
    auto shortClip = test::sineClip(400, 0.5f), longClip = test::sineClip(500, 2.0f);
    fxp->PlayAudioClip(shortClip, 1.0f);
    fxp->PlayAudioClip(longClip, 1.0f);
    fxp->PlayAudioClip(longClip, 1.0f);
    ASSERT_EQ(fxp->AudioSources.size(), 3u);
    EXPECT_EQ(busy(), (std::vector<bool>{true, true, true}));
    // A new source is named after its index in the pool and is a child of the player's object.
    for (size_t i = 0; i < 3; ++i) {
        eng::GameObject& g = fxp->AudioSources[i]->gameObject();
        EXPECT_EQ(g.name(), std::to_string(i));
        EXPECT_EQ(g.parent(), &fxp->gameObject());
    }
    frames(1);
    EXPECT_EQ(device->playingVoices().size(), 3u);
    // With the frame before, 37 frames have passed: about 0.62 s, beyond the 0.5 s clip but well
    // within the 2 s ones.
    frames(36);  // 0.6 s: the short one is over
    EXPECT_EQ(busy(), (std::vector<bool>{false, true, true}));
    fxp->PlayAudioClip(shortClip, 0.4f);
    EXPECT_EQ(fxp->AudioSources.size(), 3u) << "the idle source is reused";
    EXPECT_EQ(busy(), (std::vector<bool>{true, true, true}));
    // Reuse must set the volume again, since this source last played at 1.0.
    EXPECT_FLOAT_EQ(fxp->AudioSources[0]->source()->volume(), 0.4f);
    fxp->PlayAudioClip(shortClip, 1.0f);
    EXPECT_EQ(fxp->AudioSources.size(), 4u);
}

TEST_F(EffectsPlayerTest, NoClipTakesNoSourceAndABadNumberIsLogged) {
    fxp->PlayAudioClip(nullptr, 1.0f);
    EXPECT_TRUE(fxp->AudioSources.empty());
    // Two entries without a clip; the next line fills entry 1. Number 5 is past the end and is
    // logged as an error, while entry 0 exists but has nothing to play.
    fxp->Clips = {{}, {}};
    fxp->Clips[1].asset = test::sineClip(300, 0.3f);
    eng::log::Capture log;
    fxp->PlayAudioClip(5);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains("clip number 5")) << log.text();
    fxp->PlayAudioClip(0);  // an empty entry
    EXPECT_TRUE(fxp->AudioSources.empty());
    fxp->PlayAudioClip(1);
    ASSERT_EQ(fxp->AudioSources.size(), 1u);
    // Playing by number without a volume means full volume.
    EXPECT_FLOAT_EQ(fxp->AudioSources[0]->source()->volume(), 1.0f);
}

TEST_F(EffectsPlayerTest, MuteAndVolumeBroadcastsReachEveryEnabledSource) {
    auto clip = test::sineClip(400, 2.0f);
    for (int i = 0; i < 3; ++i) fxp->PlayAudioClip(clip, 1.0f);
    fxp->AudioSources[2]->setEnabled(false);  // unsubscribed while disabled
    fxp->IsMute(true);
    // Without an argument IsMute() reads the state; with one it sets it.
    EXPECT_TRUE(fxp->IsMute());
    // SetVolume() takes a percentage: 40 becomes a source volume of 0.4.
    fxp->SetVolume(40);
    EXPECT_TRUE(fxp->AudioSources[0]->source()->mute());
    EXPECT_TRUE(fxp->AudioSources[1]->source()->mute());
    EXPECT_FALSE(fxp->AudioSources[2]->source()->mute());
    EXPECT_FLOAT_EQ(fxp->AudioSources[0]->source()->volume(), 0.4f);
    EXPECT_FLOAT_EQ(fxp->AudioSources[1]->source()->volume(), 0.4f);
    EXPECT_FLOAT_EQ(fxp->AudioSources[2]->source()->volume(), 1.0f);
    fxp->PlayAudioClip(clip, 1.0f);  // a later source starts muted
    // The three 2 s clips are still busy, so the new clip gets a fourth source. That source missed
    // the broadcast and must take its mute from the player.
    ASSERT_EQ(fxp->AudioSources.size(), 4u);
    EXPECT_TRUE(fxp->AudioSources[3]->source()->mute());
    frames(1);
    int heard = 0;
    // Counts by gain, because a muted source may still have a voice playing on the device.
    for (auto v : device->playingVoices()) {
        if (device->voiceInfo(v).params.gain > 0) ++heard;
    }
    EXPECT_EQ(heard, 1) << "only the disabled source is heard";
    // Enabled again so that it counts as a subscriber below: four sources less the destroyed one
    // leave 3.
    fxp->AudioSources[2]->setEnabled(true);
    fxp->IsMute(false);
    for (auto& p : fxp->AudioSources) EXPECT_FALSE(p->source()->mute());
    eng::destroy(&fxp->AudioSources[0]->gameObject());
    // Gives the destroyed object a frame to go before the subscribers are counted.
    frames(1);
    EXPECT_EQ(SoundManager::MuteEvent.size(), 3u) << "a destroyed source unsubscribes";
    fxp->IsMute(true);  // reaches only the live ones
}

TEST_F(EffectsPlayerTest, PauseKeepsSourcesBusyAndASceneLoadStopsThem) {
    auto clip = test::sineClip(400, 0.5f);
    fxp->PlayAudioClip(clip, 1.0f);
    eng::Time::setScale(0);
    // 120 frames are 2 s, four times the clip's length, yet at time scale 0 the source must stay
    // busy. That is why the next clip needs a second source.
    frames(120);
    EXPECT_TRUE(fxp->AudioSources[0]->isPlayingClip) << "scaled wait: held while paused";
    fxp->PlayAudioClip(clip, 1.0f);
    EXPECT_EQ(fxp->AudioSources.size(), 2u);
    eng::Time::setScale(1);

    // A 5 s clip outlasts the rest of the test, so the silence after the load cannot come from the
    // clip simply ending.
    fxp->PlayAudioClip(test::sineClip(400, 5.0f), 1.0f);
    frames(1);
    ASSERT_FALSE(device->playingVoices().empty());
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Next"}]})", "Next"));
    ASSERT_EQ(SoundManager::_instance.get(), fxp) << "the player outlives the load";
    frames(1);
    EXPECT_TRUE(device->playingVoices().empty()) << "every pooled source is stopped";
}

TEST_F(EffectsPlayerTest, NewSourcesCopyTheCustomTemplate) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that share the temporary directory apart.
    const fs::path dir = fs::temp_directory_path() / ("fx_template_" + std::to_string(::getpid()));
    fs::create_directories(dir / "resources" / "Fx");
    std::ofstream(dir / "resources" / "Fx" / "Source.template.json")
        << R"({"root": {"name": "Src", "components": [{"type": "AudioSource", "pitch": 1.5, "playOnAwake": false}]}})";
    const std::string oldRoot = eng::Resources::contentRoot();
    // The content root is global. The cache is cleared after the switch so that the template is
    // looked up in the new directory, and both steps are repeated at the end with the old root.
    eng::Resources::setContentRoot(dir.string());
    eng::Resources::clearCache();
    eng::TemplateRef t = eng::Resources::loadTemplate("Fx/Source");
    ASSERT_TRUE(t);
    auto clip = test::sineClip(400, 1.0f);
    fxp->PlayAudioClip(clip, 1.0f);
    // Source 0 exists before the template is given and keeps pitch 1. This call makes source 1
    // from the template, which the player then keeps, so source 2 gets pitch 1.5 without naming
    // it. No frame runs in between, so no source is reused.
    fxp->PlayAudioClip(t, clip);
    fxp->PlayAudioClip(clip, 1.0f);
    ASSERT_EQ(fxp->AudioSources.size(), 3u);
    EXPECT_FLOAT_EQ(fxp->AudioSources[0]->source()->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(fxp->AudioSources[1]->source()->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(fxp->AudioSources[2]->source()->pitch(), 1.5f) << "the template stays for later sources";
    EXPECT_EQ(fxp->AudioSources[1]->gameObject().name(), "1");
    eng::Resources::setContentRoot(oldRoot);
    eng::Resources::clearCache();
    fs::remove_all(dir);
}

// Uses the loopback device, whose mixed output can be measured.
class EffectsHeard : public test::LoopbackGameAudioTest {};

TEST_F(EffectsHeard, MutedPoolIsSilentAndUnmutedPoolIsHeard) {
    fx::SoundManager* fxp = fx::SoundManager::Instance();
    // The clips last 3 s and the test listens for 1.05 s in all, so none ends during a
    // measurement.
    for (float hz : {300.0f, 450.0f, 600.0f}) fxp->PlayAudioClip(test::sineClip(hz, 3.0f, 0.2f), 1.0f);
    // Discarded: the level is measured only after the start, and later after each change, has had
    // time to settle.
    listen(0.05f);
    const float all = test::rms(listen(0.3f));
    ASSERT_GT(all, 0.1f);
    fxp->IsMute(true);
    listen(0.05f);
    EXPECT_EQ(test::rms(listen(0.3f)), 0.0f);
    fxp->IsMute(false);
    fxp->SetVolume(50);
    listen(0.05f);
    // Half volume on each source halves the whole mix, so the ratio to the first measurement must
    // be near 0.5.
    EXPECT_NEAR(test::rms(listen(0.3f)) / all, 0.5f, 0.03f);
}

}  // namespace
