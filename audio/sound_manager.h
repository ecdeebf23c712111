#pragma once
// The race sound manager, race::SoundManager: one per scene, menu and track alike. It plays
// the fixed race cues (countdown, start, checkpoint, speed trap) on its own audio source,
// short effects looked up by name ("Button", "Win", ...), positional one-shots (AI truck
// crashes) and the race music playlist, and sets the listener volume from the saved
// "MasterVolume".
//
// Not to be confused with the effects player fx::SoundManager (audio/fx/sound_manager.h), the
// pooled one-shot player kept across scene loads. Scene files name this one "SoundManager"
// and the effects player "fx::SoundManager".
//
// The music and sound settings ("mkey", "skey") never touch this manager or its music; only
// the listener volume (pause, "MasterVolume") scales it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace race {

class SoundManager : public eng::Component {
    ENG_COMPONENT(SoundManager)
public:
    using Clip = eng::AssetRef<eng::AudioClip>;

    /// When the race music starts.
    enum class MusicStart { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
    /// How the next music track is chosen.
    enum class PlayMode { Order = 0, Random = 1 };

    struct DefaultSounds {
        ENG_STRUCT(DefaultSounds)
        Clip countdownSound;   // each countdown number
        Clip startRaceSound;   // "GO!" and the time-trial start
        Clip checkpointSound;  // a time checkpoint passed
        Clip speedTrapSound;   // a speed trap passed
        static void reflect(eng::FieldList<DefaultSounds>& r);
    };
    /// One named effect; several entries may share a name (all of them play).
    struct AdditionalGameSounds {
        ENG_STRUCT(AdditionalGameSounds)
        std::string soundName;
        Clip sound;
        static void reflect(eng::FieldList<AdditionalGameSounds>& r);
    };

    /// The scene's race sound manager; empty in a scene without one.
    static eng::Ref<SoundManager> instance;

    eng::Ref<eng::AudioSource> audioSource;  // on this object, taken on create; required
    DefaultSounds defaultSounds;
    std::vector<AdditionalGameSounds> additionalGameSounds;
    MusicStart musicStart = MusicStart::Immediate;
    PlayMode playMode = PlayMode::Order;
    float musicVolume = 0.25f;              // music source volume 0..1, applied every frame
    std::vector<Clip> backgroundMusic;      // the playlist
    eng::Ref<eng::AudioSource> bgmAudio;    // the music source, made by StartMusic
    int trackIndex = 0;                     // playlist position in Order mode
    int lastIndex = 0;                      // index of the track started last

    /// Listener volume (0..1) this manager last applied, for the pause checks and the log.
    float listenerVolume = 1;
    /// The cues and effects asked for, newest last (the last 256): default cues by their
    /// role ("countdown", "startRace", "checkpoint", "speedTrap"), effects by name, other
    /// clips by clip name.
    std::vector<std::string> played;

    static void reflect(eng::FieldList<SoundManager>& r);

    /// Listener volume = saved "MasterVolume" (0..1) when the key exists, else 1.0.
    void SetVolume();
    /// Listener volume = v (0..1); the race pause uses 0.
    void SetListenerVolume(float v);
    /// Plays `c` once on the manager's source, not positional; plays overlap. Empty: nothing.
    void PlayDefaultSound(const Clip& c);
    /// Plays once, on the manager's source, every named effect whose name equals `name`
    /// (case-sensitive); `sound2D` false makes the source fully positional. No match: silence.
    void PlaySound(const std::string& name, bool sound2D);
    /// Plays every named effect of that name at world point `location` on a temporary source.
    void PlaySoundAtLocation(const std::string& name, eng::Vec3 location);
    /// A positional one-shot at world `position`: a "One shot audio" object with its own
    /// fully positional source at `volume` (0..1) and `minDistance` (metres), destroyed after
    /// the clip's length.
    void PlayClip(const std::shared_ptr<eng::AudioClip>& clip, eng::Vec3 position, float volume, float minDistance);
    /// Starts the race music: a new "Background Music" object at volume 1.0 (musicVolume from
    /// the next frame on), looping only for a playlist of one. Empty playlist: nothing.
    void StartMusic();
    /// Plays playlist[i] on the music source.
    void PlayMusicTrack(int i);
    /// A random track other than the last one (when there are two or more).
    void NewRandomTrack();

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void remember(std::string what);
};

}  // namespace race

template <>
struct eng::EnumNames<race::SoundManager::MusicStart> {
    static constexpr std::array<std::string_view, 3> names{"Immediate", "BeforeCountdown", "AfterCountdown"};
};
template <>
struct eng::EnumNames<race::SoundManager::PlayMode> {
    static constexpr std::array<std::string_view, 2> names{"Order", "Random"};
};
