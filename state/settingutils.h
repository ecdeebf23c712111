#pragma once
// The music, sound, hint and notification settings. Static only. Nothing in the game's own
// flow calls these; the settings controls do.

#include <functional>
#include <string_view>

#include "state/save_keys.h"

class SETTINGUTILS {
  public:
    static inline bool music = false;         ///< background music on; false until loaded
    static inline bool sound = false;         ///< sound effects on; false until loaded
    static inline bool Notification = false;  ///< notifications on
    static inline bool Hint = false;          ///< hints on; false until loaded

    static constexpr std::string_view musicKEY = savekeys::kMusic;
    static constexpr std::string_view soundKEY = savekeys::kSound;
    static constexpr std::string_view NotifKey = savekeys::kNotification;
    static constexpr std::string_view HintKEY = savekeys::kHint;
    static constexpr std::string_view LIVES_KEY = "GameLifes";  ///< reserved, unused

    /// music = (saved "mkey" == 1); when absent music = true and saveMusicKey(). Then
    /// SetSoundStatus().
    static void GetSaved_MusicStatus();
    /// The same for sound with "skey".
    static void GetSaved_SoundStatus();
    /// Saves 1 or 0 for music under "mkey", then SetSoundStatus().
    static void saveMusicKey();
    /// Saves 1 or 0 for sound under "skey", then SetSoundStatus().
    static void saveSoundKey();
    /// Passes the mute state to the audio players through the hook: music off mutes the
    /// background music; sound off mutes the looping sounds and the effects. No hook, no-op.
    static void SetSoundStatus();
    /// Hint = true when "Hintkey" is absent or holds 1. Writes nothing.
    static void GetSaved_HintStatus();
    /// Notification = true when "NotifKey" is absent or holds 1; returns it. Writes nothing.
    static bool GetSaved_Notificationtatus();
    /// Save 1 or 0 for Hint under "Hintkey" / for Notification under "NotifKey".
    static void saveHintKey();
    static void saveNotifytKey();

    /// Called by SetSoundStatus with (music muted, sound muted). The audio code registers it
    /// once; it must reach the players through their single-instance references, not through
    /// pointers to scene objects that may be gone. Empty clears it.
    using MuteHook = std::function<void(bool musicMuted, bool soundMuted)>;
    static void setMuteHook(MuteHook hook);
};
