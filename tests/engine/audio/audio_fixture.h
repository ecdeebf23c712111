#pragma once
// A clean engine with the audio system on a given device, plus measurements of rendered sound.

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_device.h"
#include "engine/audio/openal_device.h"
#include "platform/audio.h"
#include "tests/support/engine_fixture.h"

namespace test {

/// A pure tone, mono, `seconds` long.
inline std::shared_ptr<eng::AudioClip> sineClip(float hz, float seconds = 1.0f, float amplitude = 0.5f,
                                                int rate = 44100) {
    std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / static_cast<float>(rate));
    return eng::AudioClip::create("sine", s, 1, rate);
}

/// Root mean square of one channel (0 left, 1 right) or both (-1) of interleaved stereo.
inline float rms(const std::vector<float>& stereo, int channel = -1) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < stereo.size(); ++i) {
        if (channel >= 0 && static_cast<int>(i % 2) != channel) continue;
        sum += static_cast<double>(stereo[i]) * stereo[i];
        ++n;
    }
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

/// Frequency in Hz of the left channel from its rising zero crossings (interpolated).
inline float frequencyOf(const std::vector<float>& stereo, int rate) {
    double first = -1, last = -1;
    int periods = -1;
    for (size_t i = 2; i + 2 < stereo.size(); i += 2) {
        float a = stereo[i - 2], b = stereo[i];
        if (a < 0 && b >= 0) {
            double t = static_cast<double>(i / 2 - 1) + a / (a - b);
            if (first < 0) first = t;
            last = t;
            ++periods;
        }
    }
    return periods > 0 ? static_cast<float>(periods * rate / (last - first)) : 0.0f;
}

/// The engine with the audio system on the silent null device.
class NullAudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::registerAudioComponents();
        auto d = std::make_unique<eng::audio::NullDevice>();
        device = d.get();
        eng::audio::AudioSystem::get().setDevice(std::move(d));
        eng::AudioListener::setVolume(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::audio::AudioSystem::get().setDevice(nullptr);
    }
    eng::audio::NullDevice* device = nullptr;
};

/// The engine with the audio system on an OpenAL loopback device at 44100 Hz.
class LoopbackAudioTest : public EngineTest {
protected:
    static constexpr int kRate = 44100;
    void SetUp() override {
        EngineTest::SetUp();
        eng::registerAudioComponents();
        std::string why;
        auto d = eng::audio::OpenAlDevice::openLoopback(kRate, &why);
        ASSERT_TRUE(d) << why;
        device = d.get();
        eng::audio::AudioSystem::get().setDevice(std::move(d));
        eng::AudioListener::setVolume(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::audio::AudioSystem::get().setDevice(nullptr);
    }
    /// Runs one audio update, then mixes `seconds` of sound.
    std::vector<float> hear(float seconds) {
        eng::audio::AudioSystem::get().update(0, 0);
        return device->render(static_cast<int>(seconds * kRate));
    }
    eng::audio::OpenAlDevice* device = nullptr;
};

}  // namespace test
