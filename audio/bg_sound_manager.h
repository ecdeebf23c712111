#pragma once
// The background music player (one looping source kept across scene loads).

#include "platform/scene.h"

class BGSoundManager : public eng::Component {
    ENG_COMPONENT(BGSoundManager)
public:
    static eng::Ref<BGSoundManager> instance;
    static bool IsMute;
    bool playing = true;
    void StopPlaying() { playing = false; }
    void onCreate() override { instance = this; }
};
