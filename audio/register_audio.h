#pragma once

/// Makes the game's audio components known to scene files (race::SoundManager as
/// "SoundManager", BGSoundManager, LoopSoundManager, fx::SoundManager as "fx::SoundManager",
/// "PlaySound", AudioClipManager) and connects the music and sound settings to the players.
/// Idempotent.
void registerGameAudioComponents();
