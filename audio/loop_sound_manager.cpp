/*
 * Drives one looping audio source for the scene. onCreate claims the shared instance if it is free
 * and finds or adds the source; the other methods work through source_ and leave the sound alone
 * when it is gone. isPauseCalled links Pause to Playclip: Pause sets it, while Resume, Stop and a
 * resuming Playclip clear it, so it decides whether Playclip continues the old clip or starts the
 * new one.
 */
#include "audio/loop_sound_manager.h"

eng::Ref<LoopSoundManager> LoopSoundManager::_instance;

LoopSoundManager* LoopSoundManager::Instance() {
    if (_instance) return _instance.get();
    if (LoopSoundManager* found = eng::findObjectOfType<LoopSoundManager>(); found && !found->destroying()) {
        _instance = found;
        return found;
    }
    // Relies on onCreate of the new component to fill _instance.
    eng::createObject("LoopSoundManager")->addComponent<LoopSoundManager>();
    return _instance.get();
}

void LoopSoundManager::reflect(eng::FieldList<LoopSoundManager>& r) {
    r.field("isPauseCalled", &LoopSoundManager::isPauseCalled);
    r.method("Pause", &LoopSoundManager::Pause);
    r.method("Resume", &LoopSoundManager::Resume);
    r.method("Stop", &LoopSoundManager::Stop);
    r.method("SetVolume", &LoopSoundManager::SetVolume);
}

void LoopSoundManager::onCreate() {
    if (!_instance) _instance = this;
    eng::AudioSource* s = getComponent<eng::AudioSource>();
    if (!s) {
        s = gameObject().addComponent<eng::AudioSource>();
        s->setPlayOnAwake(false);
    }
    s->setLoop(true);
    source_ = s;
}

void LoopSoundManager::Playclip(const std::shared_ptr<eng::AudioClip>& clip) {
    eng::AudioSource* s = source_.get();
    if (!s) return;
    if (isPauseCalled && s->clip()) {
        isPauseCalled = false;
        s->play();
        return;
    }
    // Stopping comes before the null check, so a null clip still silences the current one.
    if (s->isPlaying()) s->stop();
    if (!clip) return;
    s->setClip(clip);
    s->play();
}

void LoopSoundManager::Pause() {
    eng::AudioSource* s = source_.get();
    // A source that is already silent leaves the flag unset, so the next Playclip starts its own
    // clip.
    if (!s || !s->isPlaying()) return;
    isPauseCalled = true;
    s->pause();
}

void LoopSoundManager::Resume() {
    isPauseCalled = false;
    if (eng::AudioSource* s = source_.get(); s && !s->isPlaying()) s->play();
}

void LoopSoundManager::Stop() {
    isPauseCalled = false;
    if (eng::AudioSource* s = source_.get(); s && s->isPlaying()) s->stop();
}

void LoopSoundManager::SetVolume(float percent) {
    if (eng::AudioSource* s = source_.get()) s->setVolume(percent / 100.0f);
}

bool LoopSoundManager::IsMute() const { return source_ && source_->mute(); }

void LoopSoundManager::IsMute(bool mute) {
    if (eng::AudioSource* s = source_.get()) s->setMute(mute);
}
