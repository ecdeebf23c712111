#pragma once
// What the audio system asks of a sound backend: buffers, voices and the listener's gain.
//
// The audio system works out every voice's final gain, pitch and position itself (volume,
// mute, distance roll-off, spatial blend, Doppler), so a device only plays what it is told.
// Positions are in the listener's frame with the engine's axes (x right, y up, z forward);
// a voice that is not positional plays centred, as recorded.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math.h"

namespace eng {
class AudioClip;
}

namespace eng::audio {

using VoiceId = uint32_t;
constexpr VoiceId kNoVoice = 0;

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceParams {
    float gain = 1;   // 0..1 after everything is applied
    float pitch = 1;  // playback-rate factor, > 0
    bool loop = false;
    bool positional = false;
    Vec3 position{};  // listener frame, metres; used when positional
    bool operator==(const VoiceParams&) const = default;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// "OpenAL", "OpenAL loopback", "null" (shown in the start-up log line).
    virtual std::string name() const = 0;
    /// Whether it plays the clips' samples; while it does not, loaded clips drop theirs.
    virtual bool readsSamples() const { return true; }
    /// Whether anyone hears it. While nobody does, a voice is told only what its clock needs
    /// (pitch, with the Doppler shift, and looping): no gain, no position.
    virtual bool heard() const { return true; }

    /// A new voice, or kNoVoice when the backend has no more.
    virtual VoiceId createVoice() = 0;
    /// Stops the voice and detaches its clip.
    virtual void releaseClip(VoiceId v) = 0;
    /// Attaches a clip (the device keeps its own copy per clip id). Stops the voice.
    virtual void setClip(VoiceId v, const AudioClip& clip) = 0;
    virtual void setParams(VoiceId v, const VoiceParams& p) = 0;
    /// From the start when stopped, from where it was when paused.
    virtual void play(VoiceId v) = 0;
    virtual void pause(VoiceId v) = 0;
    virtual void stop(VoiceId v) = 0;
    virtual VoiceState state(VoiceId v) const = 0;
    /// Playback position in seconds of the clip (0 when stopped).
    virtual float offsetSeconds(VoiceId v) const = 0;
    /// A clip is gone: free the device's copy of it (no voice uses it any more).
    virtual void forgetClip(uint64_t clipId) = 0;
    /// Overall gain of what the listener hears, 0..1.
    virtual void setListenerGain(float g) = 0;

    /// Brackets one frame of changes so they are heard together.
    virtual void beginUpdate() {}
    virtual void endUpdate() {}
    /// Real time that passed (seconds); lets a device without a mixer run its clips out.
    virtual void advance(float /*seconds*/) {}
};

}  // namespace eng::audio
