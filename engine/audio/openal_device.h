#pragma once
// The OpenAL Soft device: the machine's sound output, or a loopback device that mixes into
// memory on request (tests measure what it renders).

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace eng::audio {

class OpenAlDevice : public AudioDevice {
public:
    /// The default output device. Null, with the reason in `why`, when none opens (a machine
    /// without sound hardware or server).
    static std::unique_ptr<OpenAlDevice> openDefault(std::string* why = nullptr);
    /// A device that mixes only when render() is called: stereo 32-bit float at `frequency` Hz.
    /// Null, with the reason in `why`, when the library lacks the loopback extension.
    static std::unique_ptr<OpenAlDevice> openLoopback(int frequency = 44100, std::string* why = nullptr);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    std::string name() const override { return loopback_ ? "OpenAL loopback" : "OpenAL"; }
    VoiceId createVoice() override;
    void releaseClip(VoiceId v) override;
    void setClip(VoiceId v, const AudioClip& clip) override;
    void setParams(VoiceId v, const VoiceParams& p) override;
    void play(VoiceId v) override;
    void pause(VoiceId v) override;
    void stop(VoiceId v) override;
    VoiceState state(VoiceId v) const override;
    float offsetSeconds(VoiceId v) const override;
    void forgetClip(uint64_t clipId) override;
    void setListenerGain(float g) override;
    void beginUpdate() override;
    void endUpdate() override;

    bool isLoopback() const { return loopback_; }
    int frequency() const { return frequency_; }
    /// Loopback only: mixes the next `frames` sample frames; interleaved left, right.
    std::vector<float> render(int frames);

private:
    struct Voice {
        unsigned source = 0;
        VoiceParams last;
        bool haveLast = false;
    };
    struct Impl;
    OpenAlDevice() = default;
    bool init(void* device, bool loopback, int frequency, std::string* why);
    unsigned bufferFor(const AudioClip& clip);
    unsigned source(VoiceId v) const { return voices_.at(v - 1).source; }

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    bool loopback_ = false;
    int frequency_ = 44100;
    std::vector<Voice> voices_;
    std::unordered_map<uint64_t, unsigned> buffers_;  // clip id -> AL buffer
    std::unique_ptr<Impl> fn_;
};

}  // namespace eng::audio
