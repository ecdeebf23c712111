#include "audio/bg_sound_manager.h"

eng::Ref<BGSoundManager> BGSoundManager::instance;
bool BGSoundManager::IsMute = false;
