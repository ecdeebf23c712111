#pragma once
// The sound table: clips indexed by MenuSounds and InGameSounds. Index 0 (background music)
// goes to the background music player, every other index to the effects player. It belongs
// to its scene and is reached only from events wired in scenes:
//   "Play" (int index), "PlayMenuSound" (MenuSounds), "PlayInGameSound" (InGameSounds),
//   "PlaywithDelay" (int index), "BGvolumeChanger" (float seconds).

#include <array>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/sequence.h"

/// Indices into the sound table of a menu scene.
enum class MenuSounds { BG = 0, Button = 1, Loading = 2, LoadingIn = 3, LoadingOut = 4, MenuIntro = 5, CharacterSound = 6, VSSound = 7 };
/// Indices into the sound table of a race scene.
enum class InGameSounds { BG = 0, Button = 1, Shoot = 2, CarIdle = 3, Accelerate = 4, LevelComplete = 5, LevelFail = 6 };

template <>
struct eng::EnumNames<MenuSounds> {
    static constexpr std::array<std::string_view, 8> names{"BG",         "Button",    "Loading",        "LoadingIn",
                                                           "LoadingOut", "MenuIntro", "CharacterSound", "VSSound"};
};
template <>
struct eng::EnumNames<InGameSounds> {
    static constexpr std::array<std::string_view, 7> names{"BG",         "Button",        "Shoot",    "CarIdle",
                                                           "Accelerate", "LevelComplete", "LevelFail"};
};

class AudioClipManager : public eng::Component {
    ENG_COMPONENT(AudioClipManager)
public:
    std::vector<eng::AssetRef<eng::AudioClip>> Sounds;  // an entry may be empty

    static eng::Ref<AudioClipManager> _instance;
    /// The cached table, else the first in the loaded scenes; may be null.
    static AudioClipManager* Instance();

    static void reflect(eng::FieldList<AudioClipManager>& r);

    /// True when index `i` is inside Sounds and holds a clip.
    bool canPlay(int i) const;
    /// BG loops on the background music player; LoadingIn and LoadingOut play on the effects
    /// player at volume 0.6, the others at 1.0.
    void Play(MenuSounds s);
    /// BG loops on the background music player; LevelComplete plays at 0.8, the others 1.0.
    void Play(InGameSounds s);
    /// Index 0 on the background music player, any other on the effects player at 1.0.
    void Play(int soundIndex);
    /// Next frame: the effects player plays Sounds[soundIndex] at volume 0.5.
    eng::Sequence PlaywithDelay(int soundIndex);
    /// After `waitTime` seconds (scaled): the background music player at full volume.
    eng::Sequence BGvolumeChanger(float waitTime);

    void onCreate() override;

private:
    void toPlayers(int index, float effectsVolume);
};
