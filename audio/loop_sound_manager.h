#pragma once
// The looping-sound player: one looping source that remembers whether it was paused, so the
// next Playclip resumes the paused clip. Muted by the sound setting ("skey" off). It belongs
// to its scene; its volume is what the scene gives its source.

#include <memory>

#include "platform/audio.h"
#include "platform/scene.h"

class LoopSoundManager : public eng::Component {
    ENG_COMPONENT(LoopSoundManager)
public:
    static eng::Ref<LoopSoundManager> _instance;
    /// The cached player, else the first in the loaded scenes, else a new object
    /// "LoopSoundManager" with one. Never null.
    static LoopSoundManager* Instance();

    bool isPauseCalled = false;  // set while a playing clip is paused by Pause

    static void reflect(eng::FieldList<LoopSoundManager>& r);

    /// After a Pause: resumes the paused clip and ignores `clip`. Otherwise stops what plays
    /// and loops `clip` (null: stays stopped).
    void Playclip(const std::shared_ptr<eng::AudioClip>& clip);
    /// Pauses only a playing source.
    void Pause();
    /// Plays the source if it is not playing (a paused clip continues).
    void Resume();
    void Stop();
    /// Source volume = percent / 100.
    void SetVolume(float percent);
    bool IsMute() const;
    void IsMute(bool mute);

    eng::AudioSource* source() const { return source_.get(); }

    void onCreate() override;

private:
    eng::Ref<eng::AudioSource> source_;
};
