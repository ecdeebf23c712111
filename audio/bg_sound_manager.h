#pragma once
// The background music player: one looping music source that survives scene loads. Muted by
// the music setting ("mkey" off); stopped when a race scene is created. Its volume starts at
// 75 percent.

#include <memory>

#include "platform/audio.h"
#include "platform/scene.h"

class BGSoundManager : public eng::Component {
    ENG_COMPONENT(BGSoundManager)
public:
    /// The single player; a second one made by a later scene load destroys itself.
    static eng::Ref<BGSoundManager> _instance;
    /// The single player: the cached one, else the first in the loaded scenes, else a new
    /// object "BGSoundManager" with one. Never null.
    static BGSoundManager* Instance();

    static void reflect(eng::FieldList<BGSoundManager>& r);

    /// Stops what plays, then loops `clip` from its start. Null: the source stays stopped.
    void PlayAudioClip(const std::shared_ptr<eng::AudioClip>& clip);
    /// Stops the source if it is playing.
    void StopPlaying();
    /// Source volume = percent × 0.01 (75 gives 0.75).
    void SetVolume(float percent);
    void PauseSound();
    /// Plays the source; a paused clip continues where it stopped.
    void ResumeSound();
    /// The source's mute flag.
    bool IsMute() const;
    void IsMute(bool mute);

    eng::AudioSource* source() const { return source_.get(); }

    void onCreate() override;

private:
    eng::Ref<eng::AudioSource> source_;
};
