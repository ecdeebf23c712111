/*
 * Keeps one music source for use across scenes. Instance finds or creates the player, onCreate
 * publishes it, gives it a source and keeps its root object through scene loads, and the remaining
 * methods act on that source. They do nothing while the source reference is empty.
 */
#include "audio/bg_sound_manager.h"

eng::Ref<BGSoundManager> BGSoundManager::_instance;

BGSoundManager* BGSoundManager::Instance() {
    if (_instance) return _instance.get();
    // A player already being destroyed is passed over, such as a duplicate that onCreate has
    // turned away.
    if (BGSoundManager* found = eng::findObjectOfType<BGSoundManager>(); found && !found->destroying()) {
        _instance = found;
        return found;
    }
    // On create publishes the new player.
    eng::createObject("BGSoundManager")->addComponent<BGSoundManager>();
    return _instance.get();
}

void BGSoundManager::reflect(eng::FieldList<BGSoundManager>& r) {
    r.method("StopPlaying", &BGSoundManager::StopPlaying);
    r.method("SetVolume", &BGSoundManager::SetVolume);
    r.method("PauseSound", &BGSoundManager::PauseSound);
    r.method("ResumeSound", &BGSoundManager::ResumeSound);
}

void BGSoundManager::onCreate() {
    // A duplicate leaves before it touches the cache or gets a source, so the first player and its
    // music carry on.
    if (_instance && _instance.get() != this) {
        eng::destroy(&gameObject());
        return;
    }
    _instance = this;
    eng::AudioSource* s = getComponent<eng::AudioSource>();
    if (!s) {
        s = gameObject().addComponent<eng::AudioSource>();
        s->setPlayOnAwake(false);
    }
    source_ = s;
    // Has to follow the assignment of source_, because SetVolume does nothing without it.
    SetVolume(75);
    eng::dontDestroyOnLoad(*gameObject().root());
}

void BGSoundManager::PlayAudioClip(const std::shared_ptr<eng::AudioClip>& clip) {
    eng::AudioSource* s = source_.get();
    if (!s) return;
    if (s->isPlaying()) s->stop();
    s->setClip(clip);
    s->setLoop(true);
    s->play();
}

void BGSoundManager::StopPlaying() {
    if (eng::AudioSource* s = source_.get(); s && s->isPlaying()) s->stop();
}

void BGSoundManager::SetVolume(float percent) {
    if (eng::AudioSource* s = source_.get()) s->setVolume(percent * 0.01f);
}

void BGSoundManager::PauseSound() {
    if (eng::AudioSource* s = source_.get()) s->pause();
}

void BGSoundManager::ResumeSound() {
    if (eng::AudioSource* s = source_.get()) s->play();
}

bool BGSoundManager::IsMute() const { return source_ && source_->mute(); }

void BGSoundManager::IsMute(bool mute) {
    if (eng::AudioSource* s = source_.get()) s->setMute(mute);
}
