/*
 * Plays one-shot effects through a pool of PlaySound children. The PlayAudioClip overloads end in
 * the one taking a clip and a volume, which reuses an idle source or has CreateAudioSource add
 * one, then runs its PlayClip as a sequence of this player. Mute and volume changes reach the
 * sources through the two static broadcasts.
 */
#include "audio/fx/sound_manager.h"

#include <string>

#include "platform/log.h"

namespace fx {

eng::Ref<SoundManager> SoundManager::_instance;
Broadcast<float> SoundManager::SetVolumeEvent;
Broadcast<bool> SoundManager::MuteEvent;

SoundManager* SoundManager::Instance() {
    if (_instance) return _instance.get();
    if (SoundManager* found = eng::findObjectOfType<SoundManager>(); found && !found->destroying()) {
        _instance = found;
        return found;
    }
    eng::createObject("SoundManager")->addComponent<SoundManager>();
    return _instance.get();
}

void SoundManager::reflect(eng::FieldList<SoundManager>& r) {
    r.field("CustomAudioSourceTemplate", &SoundManager::CustomAudioSourceTemplate);
    r.field("Clips", &SoundManager::Clips);
    r.field("isMute", &SoundManager::isMute);
    r.method("PlayAudioClip", static_cast<void (SoundManager::*)(int)>(&SoundManager::PlayAudioClip));
    r.method("SetVolume", &SoundManager::SetVolume);
}

void SoundManager::onCreate() {
    // A second player removes itself, so the pool and its running sequences stay with the first.
    if (_instance && _instance.get() != this) {
        eng::destroy(&gameObject());
        return;
    }
    _instance = this;
    eng::dontDestroyOnLoad(*gameObject().root());
}

// The pool outlives the scene along with its player, so effects left from before the load are cut
// off here.
void SoundManager::onSceneLoaded() {
    for (const eng::Ref<PlaySound>& p : AudioSources)
        if (p) p->StopPlaying();
}

PlaySound* SoundManager::CreateAudioSource() {
    eng::GameObject* g = nullptr;
    eng::AudioSource* source = nullptr;
    // An empty template, or one that yields no object, falls through to a bare object with a new
    // source.
    if (CustomAudioSourceTemplate) {
        g = eng::instantiate(CustomAudioSourceTemplate);
        if (g) source = g->getComponent<eng::AudioSource>();
        if (g && !source)
            eng::log::warning("fx::SoundManager on \"", name(), "\": CustomAudioSourceTemplate \"",
                              CustomAudioSourceTemplate->path(), "\" has no AudioSource; adding one");
    }
    if (!g) g = eng::createObject("");
    if (!source) {
        source = g->addComponent<eng::AudioSource>();
        source->setPlayOnAwake(false);
    }
    g->transform().setParent(&transform(), true);
    PlaySound* p = g->addComponent<PlaySound>();
    // A new source has missed earlier mute broadcasts, so it takes the stored flag.
    source->setMute(isMute);
    source->setVolume(1.0f);
    AudioSources.emplace_back(p);
    // Named after its place in the pool: the first source is "0".
    g->setName(std::to_string(AudioSources.size() - 1));
    return p;
}

void SoundManager::PlayAudioClip(const std::shared_ptr<eng::AudioClip>& clip, float volume) {
    if (!clip) return;
    PlaySound* free = nullptr;
    for (const eng::Ref<PlaySound>& p : AudioSources)
        if (p && !p->isPlayingClip) {
            free = p.get();
            break;
        }
    // The pool grows only when no source is idle: with three busy, a fourth is made.
    if (!free) free = CreateAudioSource();
    startSequence(free->PlayClip(clip, volume));
}

// Returns a pointer so that a bad number (null) differs from an empty entry, which PlayAudioClip
// skips without an error.
const std::shared_ptr<eng::AudioClip>* SoundManager::clipNumber(int clipNo) const {
    if (clipNo >= 0 && clipNo < static_cast<int>(Clips.size())) return &Clips[static_cast<size_t>(clipNo)].asset;
    eng::log::error("fx::SoundManager on \"", name(), "\": clip number ", clipNo, " is outside Clips (",
                    Clips.size(), " clips); nothing plays");
    return nullptr;
}

void SoundManager::PlayAudioClip(int clipNo) {
    if (const auto* c = clipNumber(clipNo)) PlayAudioClip(*c, 1.0f);
}

void SoundManager::PlayAudioClip(const eng::TemplateRef& sourceTemplate, const std::shared_ptr<eng::AudioClip>& clip) {
    // The template stays set for later calls and is used when the pool next grows.
    CustomAudioSourceTemplate = sourceTemplate;
    PlayAudioClip(clip, 1.0f);
}

void SoundManager::PlayAudioClip(const eng::TemplateRef& sourceTemplate, int clipNo) {
    CustomAudioSourceTemplate = sourceTemplate;
    PlayAudioClip(clipNo);
}

void SoundManager::SetVolume(float percent) {
    if (!SetVolumeEvent.empty()) SetVolumeEvent.raise(percent * 0.01f);
}

void SoundManager::IsMute(bool mute) {
    // Stored as well as broadcast, so that sources created later start with the same mute state.
    isMute = mute;
    if (!MuteEvent.empty()) MuteEvent.raise(mute);
}

}  // namespace fx
