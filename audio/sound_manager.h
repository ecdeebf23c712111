#pragma once
// The race sound manager: fixed race cues, named effects and the race music. Until the
// audio side is filled in, it remembers what it was asked to play so the race flow can be
// checked headless.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace race {

class SoundManager : public eng::Component {
    ENG_COMPONENT(SoundManager)
public:
    enum class MusicStart { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
    struct DefaultSounds {
        ENG_STRUCT(DefaultSounds)
        std::string countdownSound = "countdown";
        std::string startRaceSound = "startRace";
        std::string checkpointSound = "checkpoint";
        std::string speedTrapSound = "speedTrap";
        static void reflect(eng::FieldList<DefaultSounds>& r) {
            r.field("countdownSound", &DefaultSounds::countdownSound);
            r.field("startRaceSound", &DefaultSounds::startRaceSound);
            r.field("checkpointSound", &DefaultSounds::checkpointSound);
            r.field("speedTrapSound", &DefaultSounds::speedTrapSound);
        }
    };

    static eng::Ref<SoundManager> instance;

    DefaultSounds defaultSounds;
    MusicStart musicStart = MusicStart::Immediate;
    float listenerVolume = 1;             // overall listener volume, 0..1
    bool musicPlaying = false;
    std::vector<std::string> played;      // every sound asked for, in order

    static void reflect(eng::FieldList<SoundManager>& r);

    /// Plays the named effect (`oneShot`: without cutting what plays).
    void PlaySound(const std::string& name, bool oneShot);
    void PlayDefaultSound(const std::string& clip);
    void StartMusic();
    /// Listener volume from the saved "MasterVolume" (1.0 when absent).
    void SetVolume();
    void SetListenerVolume(float v) { listenerVolume = v; }

    void onCreate() override;
};

}  // namespace race

template <>
struct eng::EnumNames<race::SoundManager::MusicStart> {
    static constexpr std::array<std::string_view, 3> names{"Immediate", "BeforeCountdown", "AfterCountdown"};
};
