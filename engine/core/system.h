#pragma once
// An engine facility hooked into the frame loop (physics, input, UI, tweens, audio, render).
// Registered once at start-up with World::addSystem; called in the order of `order()`.

namespace eng {

class System {
public:
    virtual ~System() = default;
    /// Lower runs first within each hook.
    virtual int order() const { return 0; }
    /// Inside each physics step, after the components' physics-step calls: simulate, then
    /// deliver trigger and collision events.
    virtual void physicsStep(float /*stepSeconds*/) {}
    /// Before the every-frame calls: input snapshot, UI event dispatch.
    virtual void beginFrame() {}
    /// After sequences resume: tweens.
    virtual void afterSequences() {}
    /// After the after-frame calls: audio listener update, rendering.
    virtual void render() {}
    /// A scene is about to be unloaded / has just been loaded.
    virtual void sceneUnloading() {}
    virtual void sceneLoaded() {}
};

}  // namespace eng
