#pragma once
// The silent device: no sound library at all. Clips run out at their length (scaled by
// pitch) so game code that waits for "not playing" behaves as with sound, and tests can read
// what each voice was last told.

#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace eng::audio {

class NullDevice : public AudioDevice {
public:
    struct Voice {
        const AudioClip* clip = nullptr;
        float clipLength = 0;  // seconds
        VoiceParams params;
        VoiceState state = VoiceState::Stopped;
        float position = 0;  // seconds into the clip
        int plays = 0;       // times play() started it from the start
    };

    /// `heard` false: the game's own silent device (no sound device, or headless), whose
    /// voices' gains and positions nobody reads; tests that look at them keep the default.
    explicit NullDevice(bool heard = true) : heard_(heard) {}
    std::string name() const override { return "null"; }
    bool readsSamples() const override { return false; }
    bool heard() const override { return heard_; }
    VoiceId createVoice() override;
    void releaseClip(VoiceId v) override;
    void setClip(VoiceId v, const AudioClip& clip) override;
    void setParams(VoiceId v, const VoiceParams& p) override { voice(v).params = p; }
    void play(VoiceId v) override;
    void pause(VoiceId v) override;
    void stop(VoiceId v) override;
    VoiceState state(VoiceId v) const override { return voices_.at(v - 1).state; }
    float offsetSeconds(VoiceId v) const override { return voices_.at(v - 1).position; }
    void forgetClip(uint64_t) override {}
    void setListenerGain(float g) override { listenerGain_ = g; }
    void advance(float seconds) override;

    /// What each voice was last told (ids start at 1).
    const Voice& voiceInfo(VoiceId v) const { return voices_.at(v - 1); }
    size_t voiceCount() const { return voices_.size(); }
    float listenerGain() const { return listenerGain_; }
    /// Voices that are playing now.
    std::vector<VoiceId> playingVoices() const;

private:
    Voice& voice(VoiceId v) { return voices_.at(v - 1); }
    std::vector<Voice> voices_;
    float listenerGain_ = 1;
    bool heard_ = true;
};

}  // namespace eng::audio
