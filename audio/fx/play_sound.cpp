/*
 * One voice of the effects player. It holds an id for each of its subscriptions to the static mute
 * and volume broadcasts, from enable to disable. PlayClip raises the busy flag that SoundManager
 * checks when it looks for a free source, and lowers it after the clip's length.
 */
#include "audio/fx/play_sound.h"

#include "audio/fx/sound_manager.h"

namespace fx {

void PlaySound::reflect(eng::FieldList<PlaySound>& r) {
    r.method("StopPlaying", &PlaySound::StopPlaying);
    r.method("HandleMuteEvent", &PlaySound::HandleMuteEvent);
    r.method("HandleSetVolumeEvent", &PlaySound::HandleSetVolumeEvent);
}

PlaySound::~PlaySound() { unsubscribe(); }

void PlaySound::onCreate() { source_ = getComponent<eng::AudioSource>(); }

void PlaySound::onEnable() {
    // Drops earlier subscriptions first, so enabling twice does not leave two handlers on one
    // source.
    unsubscribe();
    volumeSub_ = SoundManager::SetVolumeEvent.subscribe([this](float f) { HandleSetVolumeEvent(f); });
    muteSub_ = SoundManager::MuteEvent.subscribe([this](bool m) { HandleMuteEvent(m); });
}

void PlaySound::onDisable() { unsubscribe(); }
void PlaySound::onDestroy() { unsubscribe(); }

// May run repeatedly, since the ids return to 0, which Broadcast ignores. The handlers capture
// this, so they must be gone before the object is.
void PlaySound::unsubscribe() {
    SoundManager::SetVolumeEvent.unsubscribe(volumeSub_);
    SoundManager::MuteEvent.unsubscribe(muteSub_);
    volumeSub_ = muteSub_ = 0;
}

void PlaySound::HandleMuteEvent(bool isMute) {
    if (eng::AudioSource* s = source_.get()) s->setMute(isMute);
}

void PlaySound::HandleSetVolumeEvent(float fraction) {
    if (eng::AudioSource* s = source_.get()) s->setVolume(fraction);
}

eng::Sequence PlaySound::PlayClip(std::shared_ptr<eng::AudioClip> clip, float volume) {
    // The sequence belongs to the effects player, so it may outlive this source: after the
    // wait only the checked reference is used.
    eng::Ref<PlaySound> self = this;
    const float length = clip ? clip->length() : 0.0f;
    isPlayingClip = true;
    if (eng::AudioSource* s = source_.get()) {
        s->setVolume(volume);
        s->playOneShot(clip);
    }
    co_await eng::waitSeconds(length);
    if (self) self->isPlayingClip = false;
}

void PlaySound::StopPlaying() {
    if (eng::AudioSource* s = source_.get()) s->stop();
}

}  // namespace fx
