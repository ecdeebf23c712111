#pragma once
// One pooled source of the effects player (fx::SoundManager): plays one one-shot at a time
// and follows the player's broadcast mute and volume while it is enabled.

#include <memory>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/sequence.h"

namespace fx {

class PlaySound : public eng::Component {
    ENG_COMPONENT(PlaySound)
public:
    /// True from the start of a one-shot until the clip's length has passed (scaled time, so
    /// a pause at time scale 0 keeps the source busy).
    bool isPlayingClip = false;

    static void reflect(eng::FieldList<PlaySound>& r);

    /// Timed sequence, run by the effects player: source volume = `volume` (0..1), plays
    /// `clip` once, waits its length.
    eng::Sequence PlayClip(std::shared_ptr<eng::AudioClip> clip, float volume);
    /// Stops the source; isPlayingClip clears only when the running wait ends.
    void StopPlaying();
    void HandleMuteEvent(bool isMute);
    /// `fraction` 0..1 (the player has already divided the percent by 100).
    void HandleSetVolumeEvent(float fraction);

    eng::AudioSource* source() const { return source_.get(); }

    ~PlaySound() override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void unsubscribe();
    eng::Ref<eng::AudioSource> source_;
    int volumeSub_ = 0, muteSub_ = 0;
};

}  // namespace fx
