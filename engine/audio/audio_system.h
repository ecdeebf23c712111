#pragma once
// The audio system: owns the device and its pool of voices, and once a frame (after the
// after-frame calls) gives every sounding voice its gain, pitch and position relative to the
// listener. Sources and one-shots at a point borrow voices from the pool while they sound.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/system.h"
#include "platform/audio.h"

namespace eng::audio {

class AudioSystem : public System {
public:
    static AudioSystem& get();

    /// Hooks the system into the frame loop (idempotent).
    void install();
    /// Replaces the device (null: the silent null device). Every voice stops and sources
    /// forget them; clips are handed to the new device when next played.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }

    int order() const override { return -50; }
    void render() override;
    /// One audio frame: `realSeconds` since the last one, `moveSeconds` over which objects
    /// moved (0 while the game is paused: no Doppler shift then).
    void update(float realSeconds, float moveSeconds);

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);

    /// Voices in use now (sources' main clips, one-shots, clips at points).
    int voicesInUse() const;
    /// Voices the pool may hold; past this the oldest one-shot is cut short.
    static constexpr int kMaxVoices = 200;

    // ---- for AudioSource, AudioListener and playClipAtPoint ----
    void sourcePlay(AudioSource& s);
    void sourcePause(AudioSource& s);
    void sourceStop(AudioSource& s);
    void sourceStopMain(AudioSource& s);
    bool sourcePlaying(const AudioSource& s) const;
    float sourceTime(const AudioSource& s) const;
    void sourceOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& c, float volumeScale);
    void sourceDestroyed(AudioSource& s);
    void playAtPoint(const std::shared_ptr<AudioClip>& c, Vec3 position, float volume);
    void listenerEnabled(AudioListener& l);
    void listenerDisabled(AudioListener& l);
    void clipDestroyed(uint64_t clipId);

private:
    struct Voice {
        VoiceId id = kNoVoice;
        std::shared_ptr<AudioClip> clip;
        bool inUse = false;
        AudioSource* owner = nullptr;  // null for a clip at a point
        bool oneShot = false;
        float volumeScale = 1;
        Vec3 point{};
        uint64_t serial = 0;  // order of starting, for cutting the oldest
    };
    struct Listener {
        Vec3 position{};
        Quat rotation{};
        Vec3 velocity{};
    };
    AudioSystem();
    int acquire(const std::shared_ptr<AudioClip>& c, AudioSource* owner, bool oneShot);
    void release(int index);
    void registerSource(AudioSource& s);
    void unregisterSource(AudioSource& s);
    void updateListener(float moveSeconds);
    void updateSource(AudioSource& s, float moveSeconds, bool reap);
    VoiceParams paramsAt(Vec3 position, Vec3 velocity, float volume, float pitch, bool mute, float blend,
                         float minD, float maxD, AudioRolloffMode mode, const std::vector<Vec2>& curve,
                         float doppler) const;

    std::unique_ptr<AudioDevice> device_;
    bool heard_ = true;  // device_->heard()
    std::vector<Voice> voices_;
    std::vector<AudioSource*> sources_;  // sources holding voices
    std::vector<int> pointVoices_;
    std::vector<AudioListener*> listeners_;
    Listener listener_;
    bool haveListenerPose_ = false;
    float listenerVolume_ = 1;
    float sentListenerGain_ = -1;
    uint64_t serial_ = 0;
    bool installed_ = false;
    bool warnedFull_ = false;
};

}  // namespace eng::audio
