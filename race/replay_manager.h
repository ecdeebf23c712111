#pragma once
// Records the racers' poses for the replay view. The frame store is bounded (see
// maxFrames): a background race left running for hours must not grow without end.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/scene.h"

class ReplayManager : public eng::Component {
    ENG_COMPONENT(ReplayManager)
public:
    static eng::Ref<ReplayManager> instance;

    bool isRecording = false;
    bool isPlaying = false;
    /// Most frames kept per racer (physics steps); older frames are dropped first.
    /// 0 keeps none. 30000 steps = 10 minutes at 50 Hz.
    int maxFrames = 30000;
    std::vector<eng::Ref<eng::GameObject>> racers;
    size_t totalFrames = 0;  // frames recorded so far (capped at maxFrames)

    static void reflect(eng::FieldList<ReplayManager>& r);

    void StartRecording();
    void StopRecording();
    /// Switches to playing the recording.
    void StartPlaying();
    float ReplayPercent() const { return 0; }

    void onCreate() override;
    void onPhysicsStep() override;
};
