/*
 * Routes a numbered sound from the scene's table to one of two players. The Play overloads reduce
 * an enum value or a raw index to an index and an effects volume; toPlayers then checks the index
 * and picks the player. The two sequences bypass that path and call a player directly after their
 * wait.
 */
#include "audio/audio_clip_manager.h"

#include "audio/bg_sound_manager.h"
#include "audio/fx/sound_manager.h"

eng::Ref<AudioClipManager> AudioClipManager::_instance;

AudioClipManager* AudioClipManager::Instance() {
    if (!_instance) _instance = eng::findObjectOfType<AudioClipManager>();
    return _instance.get();
}

void AudioClipManager::reflect(eng::FieldList<AudioClipManager>& r) {
    r.field("Sounds", &AudioClipManager::Sounds);
    r.method("Play", static_cast<void (AudioClipManager::*)(int)>(&AudioClipManager::Play));
    r.method("PlayMenuSound", static_cast<void (AudioClipManager::*)(MenuSounds)>(&AudioClipManager::Play));
    r.method("PlayInGameSound", static_cast<void (AudioClipManager::*)(InGameSounds)>(&AudioClipManager::Play));
    r.method("PlaywithDelay", &AudioClipManager::PlaywithDelay);
    r.method("BGvolumeChanger", &AudioClipManager::BGvolumeChanger);
}

// The table created last takes over the cache, with no check for an earlier one.
void AudioClipManager::onCreate() { _instance = this; }

bool AudioClipManager::canPlay(int i) const {
    return i >= 0 && i < static_cast<int>(Sounds.size()) && Sounds[static_cast<size_t>(i)];
}

// An index that canPlay refuses is silently ignored. MenuSounds::LoadingIn arrives as index 3 with
// 0.6 and goes to the effects player; for index 0 the volume is not used.
void AudioClipManager::toPlayers(int index, float effectsVolume) {
    if (!canPlay(index)) return;
    const auto& clip = Sounds[static_cast<size_t>(index)].asset;
    if (index == 0) BGSoundManager::Instance()->PlayAudioClip(clip);
    else fx::SoundManager::Instance()->PlayAudioClip(clip, effectsVolume);
}

void AudioClipManager::Play(MenuSounds s) {
    toPlayers(static_cast<int>(s), s == MenuSounds::LoadingIn || s == MenuSounds::LoadingOut ? 0.6f : 1.0f);
}

void AudioClipManager::Play(InGameSounds s) {
    toPlayers(static_cast<int>(s), s == InGameSounds::LevelComplete ? 0.8f : 1.0f);
}

void AudioClipManager::Play(int soundIndex) { toPlayers(soundIndex, 1.0f); }

// Unlike Play, this sends index 0 to the effects player too.
eng::Sequence AudioClipManager::PlaywithDelay(int soundIndex) {
    co_await eng::waitSeconds(0);
    // An empty entry plays nothing (the effects player ignores a missing clip).
    if (soundIndex >= 0 && soundIndex < static_cast<int>(Sounds.size()))
        fx::SoundManager::Instance()->PlayAudioClip(Sounds[static_cast<size_t>(soundIndex)].asset, 0.5f);
}

eng::Sequence AudioClipManager::BGvolumeChanger(float waitTime) {
    co_await eng::waitSeconds(waitTime);
    BGSoundManager::Instance()->SetVolume(100);
}
