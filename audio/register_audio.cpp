#include "audio/register_audio.h"

#include "audio/audio_clip_manager.h"
#include "audio/bg_sound_manager.h"
#include "audio/fx/sound_manager.h"
#include "audio/loop_sound_manager.h"
#include "audio/sound_manager.h"
#include "state/settingutils.h"

void registerGameAudioComponents() {
    eng::registerComponent<race::SoundManager>();
    eng::registerComponent<BGSoundManager>();
    eng::registerComponent<LoopSoundManager>();
    eng::registerComponent<fx::SoundManager>();
    eng::registerComponent<fx::PlaySound>();
    eng::registerComponent<AudioClipManager>();
    // Music off mutes the background music; sound off mutes the looping sounds and every
    // effects source. The race sound manager and its music are left alone. Each player is
    // reached (or made) through its single instance, never through a kept pointer.
    SETTINGUTILS::setMuteHook([](bool musicMuted, bool soundMuted) {
        BGSoundManager::Instance()->IsMute(musicMuted);
        LoopSoundManager::Instance()->IsMute(soundMuted);
        fx::SoundManager::Instance()->IsMute(soundMuted);
    });
}
