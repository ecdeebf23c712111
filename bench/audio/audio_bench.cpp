// Per-frame cost of the audio system with 32 playing 3D sources that move and change pitch
// and volume every frame (a full grid of trucks: engine, nitro and wheel sources).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_device.h"
#include "engine/audio/openal_device.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/world.h"
#include "platform/audio.h"
#include "platform/scene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSources = 32;
constexpr int kFrames = 3000;

struct Result {
    double meanMs, p99Ms;
};

// Builds the same scene for whichever device it is given and times only the audio update. The
// system takes ownership of device; loopback is a plain pointer to that same device, or null when
// there is nothing to render.
Result run(std::unique_ptr<eng::audio::AudioDevice> device, eng::audio::OpenAlDevice* loopback) {
    auto& sys = eng::audio::AudioSystem::get();
    sys.setDevice(std::move(device));
    eng::World::get().clearAll();
    // One second of mono sound at 22050 Hz. The sources loop it, because the run simulates 50
    // seconds (3000 frames of 1/60 s).
    std::vector<float> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.06f);
    auto clip = eng::AudioClip::create("hum", samples, 1, 22050);

    auto* ears = eng::createObject("camera");
    ears->addComponent<eng::AudioListener>();
    std::vector<eng::AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        auto* g = eng::createObject("truck");
        auto* s = g->addComponent<eng::AudioSource>();
        s->setClip(clip);
        s->setLoop(true);
        s->setSpatialBlend(1);
        s->setMinDistance(3);
        s->setMaxDistance(50);
        // Mixes the cases: odd and even sources differ in Doppler level, and 11 of the 32 (0, 3,
        // up to 30) take the custom rolloff while 21 take the logarithmic one.
        s->setDopplerLevel(i % 2 ? 5.0f : 1.0f);
        s->setRolloffMode(i % 3 == 0 ? eng::AudioRolloffMode::Custom : eng::AudioRolloffMode::Logarithmic);
        s->play();
        sources.push_back(s);
    }
    std::vector<double> ms;
    ms.reserve(kFrames);
    const float dt = 1.0f / 60;
    for (int f = 0; f < kFrames; ++f) {
        float t = static_cast<float>(f) * dt;
        ears->transform().setPosition({t * 20, 1, 0});
        ears->transform().setEulerAngles({0, t * 10, 0});
        for (int i = 0; i < kSources; ++i) {
            float a = t * 0.5f + static_cast<float>(i);
            // Circles the moving listener at a radius of 30, neighbours one radian apart, so the
            // distance stays between the minimum of 3 and the maximum of 50.
            sources[static_cast<size_t>(i)]->transform().setPosition({t * 20 + 30 * std::cos(a), 0, 30 * std::sin(a)});
            sources[static_cast<size_t>(i)]->setPitch(1 + 0.5f * std::sin(t + static_cast<float>(i)));
            sources[static_cast<size_t>(i)]->setVolume(0.75f + 0.25f * std::cos(t * 3));
        }
        auto start = Clock::now();
        sys.update(dt, dt);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // 44100 Hz / 60 frames per second = 735 samples.
        if (loopback) loopback->render(735);  // the mixer's share of a frame, outside the timing
    }
    // Clears the sources while the device is still set, and only then takes the device away.
    eng::World::get().clearAll();
    sys.setDevice(nullptr);
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double x : ms) sum += x;
    // With ms sorted, index 3000 * 99 / 100 = 2970 leaves 29 entries above it.
    return {sum / kFrames, ms[static_cast<size_t>(kFrames * 99 / 100)]};
}

}  // namespace

int main() {
    eng::SceneRuntime::install();
    eng::registerAudioComponents();
    std::string why;
    auto loop = eng::audio::OpenAlDevice::openLoopback(44100, &why);
    // Without a loopback device the bench ends before the null run too, so no BENCH line is
    // printed.
    if (!loop) {
        std::printf("audio bench: no OpenAL loopback device (%s)\n", why.c_str());
        return 1;
    }
    // Taken before the move, which leaves loop empty; run still needs the pointer to render.
    auto* raw = loop.get();
    Result al = run(std::move(loop), raw);
    Result null = run(std::make_unique<eng::audio::NullDevice>(), nullptr);
    std::printf("audio: %d moving 3D sources, pitch and volume changing, %d frames\n", kSources, kFrames);
    std::printf("  OpenAL (loopback): mean %.4f ms, 99th percentile %.4f ms per frame\n", al.meanMs, al.p99Ms);
    std::printf("  null device:       mean %.4f ms, 99th percentile %.4f ms per frame\n", null.meanMs, null.p99Ms);
    std::printf("BENCH audio_update_32_sources_openal %.4f ms <= 0.1\n", al.meanMs);
    std::printf("BENCH audio_update_32_sources_null %.4f ms <= 0.1\n", null.meanMs);
    return 0;
}
