/*
 * Gives read access to the clock kept in TimeState and limits the two values callers may set, the
 * step time and the scale.
 */
#include "platform/time.h"

#include <algorithm>

#include "engine/core/time_state.h"

namespace eng {

TimeState& TimeState::get() {
    static TimeState t;
    return t;
}

// Code moving things by frameTime thus works unchanged inside a physics step.
float Time::frameTime() {
    const auto& t = TimeState::get();
    return t.inPhysicsStep ? t.stepTime : t.frameTime;
}
float Time::unscaledFrameTime() { return TimeState::get().unscaledFrameTime; }
float Time::stepTime() { return TimeState::get().stepTime; }
// The lower bound keeps the step above zero.
void Time::setStepTime(float s) { TimeState::get().stepTime = std::max(0.001f, s); }
float Time::gameTime() { return static_cast<float>(TimeState::get().gameTime); }
// Subtracts in double, since floats lose small differences late in a long run.
float Time::levelTime() {
    const auto& t = TimeState::get();
    return static_cast<float>(t.gameTime - t.levelStart);
}
double Time::realTime() { return TimeState::get().realTime; }
float Time::scale() { return TimeState::get().scale; }
void Time::setScale(float s) { TimeState::get().scale = std::max(0.0f, s); }
long Time::frameCount() { return TimeState::get().frameCount; }
bool Time::inPhysicsStep() { return TimeState::get().inPhysicsStep; }

}  // namespace eng
