/*
 * Passes listener changes, the overall volume and clips played at a point on to the audio system,
 * which keeps all the state.
 */
#include "engine/audio/audio_system.h"
#include "platform/audio.h"

namespace eng {

// Repeats what onDisable() does; erasing a listener that is already gone changes nothing.
AudioListener::~AudioListener() { audio::AudioSystem::get().listenerDisabled(*this); }
void AudioListener::setVolume(float v) { audio::AudioSystem::get().setListenerVolume(v); }
float AudioListener::volume() { return audio::AudioSystem::get().listenerVolume(); }
void AudioListener::onEnable() { audio::AudioSystem::get().listenerEnabled(*this); }
void AudioListener::onDisable() { audio::AudioSystem::get().listenerDisabled(*this); }

void playClipAtPoint(const std::shared_ptr<AudioClip>& c, Vec3 position, float volume) {
    if (c) audio::AudioSystem::get().playAtPoint(c, position, volume);
}

}  // namespace eng
