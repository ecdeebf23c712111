/*
 * Looks up the sound manager on each call and does nothing without one.
 */
#include "frontend/button_sound.h"

#include "audio/sound_manager.h"

void playButtonSound() {
    if (race::SoundManager* s = race::SoundManager::instance.get()) s->PlaySound("Button", true);
}
