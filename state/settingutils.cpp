/*
 * Loads and saves four on/off settings as ints in the store, where just 1 counts as on. Loading or
 * saving music or sound also ends by telling the audio side, through one registered hook, what to
 * mute. Hints and notifications bypass that hook, and loading them writes nothing.
 */
#include "state/settingutils.h"

#include "platform/store.h"

namespace {

// Built on first call, so a hook can be registered even during static initialisation.
SETTINGUTILS::MuteHook& muteHook() {
    static SETTINGUTILS::MuteHook hook;
    return hook;
}

// Absent or 1 means on.
bool onUnlessSavedOff(std::string_view key) {
    // The hasKey() test makes an absent key mean on; getInt() alone would fall back to 0, which
    // means off.
    return !eng::Store::hasKey(key) || eng::Store::getInt(key, 0) == 1;
}

}  // namespace

void SETTINGUTILS::GetSaved_MusicStatus() {
    if (eng::Store::hasKey(musicKEY)) {
        music = eng::Store::getInt(musicKEY, 0) == 1;
    } else {
        music = true;
        // This already runs the hook, so a first load calls it twice with the same state.
        saveMusicKey();
    }
    SetSoundStatus();
}

void SETTINGUTILS::GetSaved_SoundStatus() {
    if (eng::Store::hasKey(soundKEY)) {
        sound = eng::Store::getInt(soundKEY, 0) == 1;
    } else {
        sound = true;
        saveSoundKey();
    }
    SetSoundStatus();
}

void SETTINGUTILS::saveMusicKey() {
    eng::Store::setInt(musicKEY, music ? 1 : 0);
    SetSoundStatus();
}

void SETTINGUTILS::saveSoundKey() {
    eng::Store::setInt(soundKEY, sound ? 1 : 0);
    SetSoundStatus();
}

void SETTINGUTILS::SetSoundStatus() {
    // The hook takes muted states, hence the inversion: music on with sound off arrives as (false,
    // true).
    if (muteHook()) muteHook()(!music, !sound);
}

void SETTINGUTILS::GetSaved_HintStatus() {
    Hint = onUnlessSavedOff(HintKEY);
}

bool SETTINGUTILS::GetSaved_Notificationtatus() {
    Notification = onUnlessSavedOff(NotifKey);
    return Notification;
}

void SETTINGUTILS::saveHintKey() {
    eng::Store::setInt(HintKEY, Hint ? 1 : 0);
}
void SETTINGUTILS::saveNotifytKey() {
    eng::Store::setInt(NotifKey, Notification ? 1 : 0);
}

void SETTINGUTILS::setMuteHook(MuteHook hook) {
    muteHook() = std::move(hook);
}
