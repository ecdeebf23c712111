/*
 * Holds a source's settings and leaves playback to the audio system, which owns the voices.
 * Setters clamp what code assigns, and starting a sound clamps some of the fields again, because
 * reflected data goes straight into them. Enabling a source may start its clip, disabling it stops
 * everything it plays, and destroying it takes it out of the system. The components and the clip
 * loader are registered here as well.
 */
#include <algorithm>

#include "engine/audio/audio_system.h"
#include "platform/audio.h"

namespace eng {
namespace {
audio::AudioSystem& sys() { return audio::AudioSystem::get(); }
}  // namespace

AudioSource::AudioSource() = default;

// The system keeps plain pointers to sources that hold voices, so it must drop this one before the
// object is gone.
AudioSource::~AudioSource() { sys().sourceDestroyed(*this); }

void AudioSource::reflect(FieldList<AudioSource>& r) {
    r.field("clip", &AudioSource::clip_);
    r.field("loop", &AudioSource::loop_);
    r.field("volume", &AudioSource::volume_);
    r.field("pitch", &AudioSource::pitch_);
    r.field("mute", &AudioSource::mute_);
    r.field("spatialBlend", &AudioSource::spatialBlend_);
    r.field("minDistance", &AudioSource::minDistance_);
    r.field("maxDistance", &AudioSource::maxDistance_);
    r.field("rolloffMode", &AudioSource::rolloffMode_);
    r.field("rolloffCurve", &AudioSource::rolloffCurve_);
    r.field("dopplerLevel", &AudioSource::dopplerLevel_);
    r.field("playOnAwake", &AudioSource::playOnAwake_);
    r.method("Play", &AudioSource::play);
    r.method("Pause", &AudioSource::pause);
    r.method("Stop", &AudioSource::stop);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
    // Setting the same clip again leaves it playing.
    if (c == clip_.asset) return;
    // Only the main voice ends; one-shots play on, since their voices hold their own clips.
    sys().sourceStopMain(*this);
    // The path is read before the next line moves c away.
    clip_.path = c ? c->path() : std::string();
    clip_.asset = std::move(c);
}

void AudioSource::setLoop(bool on) { loop_ = on; }
void AudioSource::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
// 0 is allowed here; the audio system raises the final rate to its own minimum.
void AudioSource::setPitch(float p) { pitch_ = std::clamp(p, 0.0f, 3.0f); }
void AudioSource::setSpatialBlend(float b) { spatialBlend_ = std::clamp(b, 0.0f, 1.0f); }
void AudioSource::setMinDistance(float metres) { minDistance_ = std::max(metres, 0.0f); }
void AudioSource::setMaxDistance(float metres) { maxDistance_ = std::max(metres, 0.0f); }
void AudioSource::setDopplerLevel(float level) { dopplerLevel_ = std::clamp(level, 0.0f, 5.0f); }

void AudioSource::play() {
    // Values read from scene data have not passed the setters.
    setVolume(volume_);
    setPitch(pitch_);
    setSpatialBlend(spatialBlend_);
    setDopplerLevel(dopplerLevel_);
    sys().sourcePlay(*this);
}

void AudioSource::pause() { sys().sourcePause(*this); }
void AudioSource::stop() { sys().sourceStop(*this); }
bool AudioSource::isPlaying() const { return sys().sourcePlaying(*this); }
float AudioSource::time() const { return sys().sourceTime(*this); }

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    // The audio system dereferences the clip, so null has to end here.
    if (!c) return;
    setVolume(volume_);
    setPitch(pitch_);
    sys().sourceOneShot(*this, c, volumeScale);
}

void AudioSource::onEnable() {
    if (playOnAwake_ && clip_.asset) play();
}

// Stopping gives the voices back, so a source enabled again starts its clip from the beginning
// instead of resuming.
void AudioSource::onDisable() { stop(); }

void registerAudioComponents() {
    registerComponent<AudioSource>();
    registerComponent<AudioListener>();
    Assets::registerLoader<AudioClip>([](const std::string& path) { return AudioClip::load(path); });
    audio::AudioSystem::get().install();
}

}  // namespace eng
