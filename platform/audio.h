#pragma once
// Sound: clips, audio sources on scene objects, the listener and one-shots at a world point.
//
// Units: volumes are fractions 0..1 and are clamped when set (a computed volume of 1.3 plays
// at 1, of -0.2 at 0); pitch is a playback-rate factor, 1 = as recorded, clamped to 0..3;
// distances are metres; times are seconds.
//
// Every frame, after the after-frame calls, each playing source takes its position from its
// object's transform and the listener takes its pose from the active AudioListener's object.
// Without a sound device (headless runs, or a machine without one) everything works the same
// and is silent; a source still reports playing until its clip has run out.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace eng {

namespace audio {
class AudioSystem;  // engine/audio
}

/// A sound in memory: 16-bit samples, mono or stereo. Shared; immutable once made.
class AudioClip {
public:
    static constexpr const char* kAssetKind = "audio clip";

    /// Decodes a WAV (PCM 8, 16, 24 or 32-bit, or 32-bit float) or OGG Vorbis file, by content
    /// path, e.g. "sounds/race/countdown.wav" (without an extension, ".wav" then ".ogg" are
    /// tried). Null, with an error line naming the file, when missing or unreadable.
    static std::shared_ptr<AudioClip> load(const std::string& path);
    /// A clip from interleaved samples in -1..1 (beyond is clamped). `channels` 1 or 2,
    /// `frequency` in Hz (8000..192000). Null (logged) for other values or no samples.
    static std::shared_ptr<AudioClip> create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// File name without folder and extension, or the name given to create().
    const std::string& name() const { return name_; }
    /// Content path it was loaded from; empty for a clip made with create().
    const std::string& path() const { return path_; }
    /// Seconds at pitch 1.
    float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }
    /// Sample frames (one sample per channel each).
    int frames() const { return frames_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Interleaved samples. A clip loaded while the silent device is in use keeps none and reads
    /// its file again on the first call.
    const std::vector<int16_t>& samples() const;
    /// Unique for the life of the process (the device caches its copy under it).
    uint64_t id() const { return id_; }

private:
    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);
    std::string name_;
    std::string path_;
    mutable std::vector<int16_t> samples_;
    int channels_ = 1;
    int frequency_ = 44100;
    int frames_ = 0;
    uint64_t id_ = 0;
};

/// How a positional sound fades with distance d between minDistance and maxDistance:
/// Logarithmic: minDistance / d, held below minDistance and beyond maxDistance (the level
/// at maxDistance stays); Linear: 1 at minDistance down to 0 at maxDistance; Custom: the
/// source's `rolloffCurve`, points (d / maxDistance, gain) joined by straight lines.
enum class AudioRolloffMode { Logarithmic, Linear, Custom };
template <>
struct EnumNames<AudioRolloffMode> {
    static constexpr std::array<std::string_view, 3> names{"Logarithmic", "Linear", "Custom"};
};

/// Plays clips from its object's position. The main clip (clip, loop, play, pause, stop,
/// isPlaying) and any number of overlapping one-shots, which follow the source's position,
/// pitch, volume, mute and 3D settings and end by themselves.
class AudioSource : public Component {
    ENG_COMPONENT(AudioSource)
public:
    AudioSource();
    ~AudioSource() override;
    static void reflect(FieldList<AudioSource>& r);

    const std::shared_ptr<AudioClip>& clip() const { return clip_.asset; }
    /// Sets the main clip; a different clip stops the main clip first. Null: no clip.
    void setClip(std::shared_ptr<AudioClip> c);
    bool loop() const { return loop_; }
    void setLoop(bool on);
    float volume() const { return volume_; }
    void setVolume(float v);
    float pitch() const { return pitch_; }
    void setPitch(float p);
    bool mute() const { return mute_; }
    void setMute(bool m) { mute_ = m; }
    /// 0 = plain stereo (no position, no fading with distance), 1 = fully positional.
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float b);
    float minDistance() const { return minDistance_; }
    void setMinDistance(float metres);
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float metres);
    AudioRolloffMode rolloffMode() const { return rolloffMode_; }
    void setRolloffMode(AudioRolloffMode m) { rolloffMode_ = m; }
    /// Custom roll-off: (distance / maxDistance, gain) points in rising distance order.
    const std::vector<Vec2>& rolloffCurve() const { return rolloffCurve_; }
    void setRolloffCurve(std::vector<Vec2> points) { rolloffCurve_ = std::move(points); }
    /// 0 = no pitch shift from motion, 1 = natural Doppler shift, more exaggerates it.
    float dopplerLevel() const { return dopplerLevel_; }
    void setDopplerLevel(float level);
    /// Starts the main clip when the component is enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    /// Main clip from the start; a paused source resumes where it stopped instead, with its
    /// paused one-shots. Nothing without a clip.
    void play();
    /// Pauses the main clip and the one-shots.
    void pause();
    /// Stops the main clip and the one-shots.
    void stop();
    /// The main clip is running (not paused, not finished). One-shots do not count.
    bool isPlaying() const;
    /// The main clip is paused.
    bool isPaused() const { return paused_; }
    /// Playback position of the main clip in seconds (0 when stopped).
    float time() const;
    /// Plays `c` once on top of whatever plays, at volume × `volumeScale`. Null: nothing.
    void playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;

private:
    friend class audio::AudioSystem;
    AssetRef<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    std::vector<Vec2> rolloffCurve_{{0, 1}, {1, 0}};
    float dopplerLevel_ = 1.0f;
    bool playOnAwake_ = true;
    // Playback state, kept by the audio system (not scene data).
    int mainVoice_ = -1;
    std::vector<int> oneShots_;
    bool paused_ = false;
    bool registered_ = false;
    bool hasLastPosition_ = false;
    Vec3 lastPosition_{};
};

/// The ears of the scene, at its object's pose. When several are enabled, the one enabled
/// last hears; with none, the listener stays where the last one was.
class AudioListener : public Component {
    ENG_COMPONENT(AudioListener)
public:
    ~AudioListener() override;
    /// Overall volume of everything heard, 0..1 (clamped). Process-wide, survives scene loads.
    static void setVolume(float v);
    static float volume();

    void onEnable() override;
    void onDisable() override;
};

/// Plays `c` once at world point `position` on a temporary fully positional source
/// (minimum distance 1, maximum 500, logarithmic roll-off) at `volume`. Null: nothing.
void playClipAtPoint(const std::shared_ptr<AudioClip>& c, Vec3 position, float volume = 1.0f);

/// Makes AudioSource and AudioListener known to scene files and clips loadable by path.
void registerAudioComponents();

}  // namespace eng
