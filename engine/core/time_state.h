#pragma once
// The clock behind eng::Time, advanced by the frame loop.

namespace eng {

struct TimeState {
    float frameTime = 0;          // scaled
    float unscaledFrameTime = 0;
    float stepTime = 0.02f;
    double gameTime = 0;          // scaled, since start
    double levelStart = 0;        // gameTime at the last scene load
    double realTime = 0;
    float scale = 1;
    long frameCount = 0;
    bool inPhysicsStep = false;
    double physicsAccumulator = 0;
    static TimeState& get();
    /// Back to the start values (tests).
    void reset() { *this = TimeState{}; }
};

}  // namespace eng
