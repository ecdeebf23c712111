#pragma once
// Game time. All "scaled" values stop while the time scale is 0.

namespace eng {

class Time {
public:
    /// Scaled seconds since the last frame; the physics step time inside physics steps;
    /// 0 while the time scale is 0.
    static float frameTime();
    /// Seconds since the last frame, ignoring the time scale.
    static float unscaledFrameTime();
    /// Fixed physics step in seconds (0.02 by default).
    static float stepTime();
    static void setStepTime(float seconds);
    /// Scaled seconds since start.
    static float gameTime();
    /// Scaled seconds since the current scene finished loading.
    static float levelTime();
    /// Real seconds since start.
    static double realTime();
    /// Process-wide; survives scene loads. 0 stops physics steps and scaled waits.
    static float scale();
    static void setScale(float scale);
    /// Frames completed since start.
    static long frameCount();
    /// True while physics-step calls run.
    static bool inPhysicsStep();
};

}  // namespace eng
