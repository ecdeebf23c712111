#include "audio/sound_manager.h"

#include "platform/store.h"

namespace race {

eng::Ref<SoundManager> SoundManager::instance;

void SoundManager::reflect(eng::FieldList<SoundManager>& r) {
    r.field("defaultSounds", &SoundManager::defaultSounds);
    r.field("musicStart", &SoundManager::musicStart);
}

void SoundManager::onCreate() { instance = this; }

void SoundManager::PlaySound(const std::string& name, bool) {
    played.push_back(name);
    if (played.size() > 256) played.erase(played.begin(), played.begin() + 128);
}

void SoundManager::PlayDefaultSound(const std::string& clip) { PlaySound(clip, true); }

void SoundManager::StartMusic() { musicPlaying = true; }

void SoundManager::SetVolume() { listenerVolume = eng::Store::getFloat("MasterVolume", 1.0f); }

}  // namespace race
