#pragma once
// Hooks the tweens of platform/tween.h into the frame loop: advanced after the timed
// sequences on scaled time, ended when a scene unloads. Register one with World::addSystem.

#include "engine/core/system.h"
#include "engine/tween/tween_runner.h"

namespace eng::tween {

class TweenSystem : public System {
public:
    void afterSequences() override;
    void sceneUnloading() override { runner().stopAll(); }
    /// The process-wide runner behind Tween::.
    static TweenRunner& runner();
};

}  // namespace eng::tween
