#pragma once
// The effects player, fx::SoundManager: a pool of one-shot sources (each driven by a
// fx::PlaySound) kept across scene loads, obeying broadcast mute and volume. Muted by the
// sound setting ("skey" off). Scene files name it "fx::SoundManager".
//
// Not to be confused with the race sound manager race::SoundManager (audio/sound_manager.h),
// which belongs to its scene and plays the race cues and music.
//
// The pool reuses the first idle source and grows only when every source is busy; it never
// shrinks. Every scene load stops every pooled source.

#include <memory>
#include <vector>

#include "audio/fx/broadcast.h"
#include "audio/fx/play_sound.h"
#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace fx {

class SoundManager : public eng::Component {
    ENG_COMPONENT(fx::SoundManager)
public:
    eng::TemplateRef CustomAudioSourceTemplate;          // when set, new pooled sources copy it
    std::vector<eng::AssetRef<eng::AudioClip>> Clips;    // clips addressed by number
    std::vector<eng::Ref<PlaySound>> AudioSources;       // the pool, in creation order
    bool isMute = false;                                 // mute given to new sources

    /// The single effects player; a second one made by a later scene load destroys itself.
    static eng::Ref<SoundManager> _instance;
    /// Volume broadcast (fraction 0..1) to every enabled PlaySound.
    static Broadcast<float> SetVolumeEvent;
    /// Mute broadcast to every enabled PlaySound.
    static Broadcast<bool> MuteEvent;

    /// The cached player, else the first in the loaded scenes, else a new object
    /// "SoundManager" with one. Never null.
    static SoundManager* Instance();

    static void reflect(eng::FieldList<SoundManager>& r);

    /// Plays `clip` once at `volume` (0..1) on the first idle pooled source, growing the pool
    /// when all are busy. Null clip: nothing, and no source is taken.
    void PlayAudioClip(const std::shared_ptr<eng::AudioClip>& clip, float volume);
    /// Clips[clipNo] at volume 1.0. A number outside Clips is logged and plays nothing.
    void PlayAudioClip(int clipNo);
    /// Makes `sourceTemplate` the template of every later new source, then plays at 1.0.
    void PlayAudioClip(const eng::TemplateRef& sourceTemplate, const std::shared_ptr<eng::AudioClip>& clip);
    void PlayAudioClip(const eng::TemplateRef& sourceTemplate, int clipNo);
    /// A new pooled source under this object, muted when isMute, at volume 1.0.
    PlaySound* CreateAudioSource();
    /// Broadcasts percent × 0.01 to every enabled pooled source.
    void SetVolume(float percent);
    bool IsMute() const { return isMute; }
    /// Sets isMute and broadcasts it to every enabled pooled source.
    void IsMute(bool mute);

    void onCreate() override;
    void onSceneLoaded() override;

private:
    const std::shared_ptr<eng::AudioClip>* clipNumber(int clipNo) const;
};

}  // namespace fx
