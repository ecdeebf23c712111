#pragma once
// Small components for the engine's own test scenes (not part of the game).

#include "platform/scene.h"

namespace eng {

/// Turns its object about world up at `degreesPerSecond` every physics step.
class Spinner : public Component {
    ENG_COMPONENT(Spinner)
public:
    float degreesPerSecond = 90;
    static void reflect(FieldList<Spinner>& r) { r.field("degreesPerSecond", &Spinner::degreesPerSecond); }
    void onPhysicsStep() override;
};

/// Moves its object by a random step every `interval` seconds (a timed sequence), so a
/// run shows whether the random seed and the frame step are reproducible.
class RandomWalker : public Component {
    ENG_COMPONENT(RandomWalker)
public:
    float interval = 0.5f;
    float stepLength = 1.0f;
    int steps = 0;
    static void reflect(FieldList<RandomWalker>& r) {
        r.field("interval", &RandomWalker::interval);
        r.field("stepLength", &RandomWalker::stepLength);
        r.field("steps", &RandomWalker::steps);
    }
    void onFirstFrame() override;

private:
    Sequence walk();
};

void registerDemoComponents();

}  // namespace eng
