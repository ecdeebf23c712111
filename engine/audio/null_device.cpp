/*
 * Gives each voice a clock instead of sound. A voice needs a clip before play() starts it;
 * advance() then moves its position and either wraps or stops it at the clip's end. Voices are
 * never removed, so ids stay valid for the device's lifetime.
 */
#include "engine/audio/null_device.h"

#include <cmath>

#include "platform/audio.h"

namespace eng::audio {

VoiceId NullDevice::createVoice() {
    voices_.emplace_back();
    // The size after adding is the index plus one, so the first id is 1 and 0 stays free for
    // kNoVoice.
    return static_cast<VoiceId>(voices_.size());
}

void NullDevice::releaseClip(VoiceId v) {
    Voice& x = voice(v);
    x.state = VoiceState::Stopped;
    x.position = 0;
    x.clip = nullptr;
    x.clipLength = 0;
}

void NullDevice::setClip(VoiceId v, const AudioClip& clip) {
    Voice& x = voice(v);
    x.state = VoiceState::Stopped;
    x.position = 0;
    x.clip = &clip;
    x.clipLength = clip.length();
}

void NullDevice::play(VoiceId v) {
    Voice& x = voice(v);
    if (!x.clip) return;
    // A paused voice keeps its position; a stopped or playing one starts from 0.
    if (x.state != VoiceState::Paused) {
        x.position = 0;
        ++x.plays;
    }
    x.state = VoiceState::Playing;
}

void NullDevice::pause(VoiceId v) {
    Voice& x = voice(v);
    if (x.state == VoiceState::Playing) x.state = VoiceState::Paused;
}

void NullDevice::stop(VoiceId v) {
    Voice& x = voice(v);
    x.state = VoiceState::Stopped;
    x.position = 0;
}

void NullDevice::advance(float seconds) {
    for (Voice& x : voices_) {
        if (x.state != VoiceState::Playing || x.clipLength <= 0) continue;
        // At pitch 2, half a second of real time moves the clip on by one second.
        x.position += seconds * x.params.pitch;
        if (x.position < x.clipLength) continue;
        if (x.params.loop) {
            // Keeps the overshoot: 2.3 s into a 2 s clip goes on at 0.3 s, even if one step spans
            // several rounds.
            x.position = std::fmod(x.position, x.clipLength);
        } else {
            x.state = VoiceState::Stopped;
            x.position = 0;
        }
    }
}

std::vector<VoiceId> NullDevice::playingVoices() const {
    std::vector<VoiceId> out;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].state == VoiceState::Playing) out.push_back(static_cast<VoiceId>(i + 1));
    return out;
}

}  // namespace eng::audio
