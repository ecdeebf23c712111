/*
 * Moves the test objects: one turns on each physics step, the other follows an endless timed
 * sequence started on its first frame.
 */
#include "engine/app/demo_components.h"

#include "platform/time.h"

namespace eng {

void Spinner::onPhysicsStep() { transform().rotate({0, degreesPerSecond * Time::frameTime(), 0}, true); }

void RandomWalker::onFirstFrame() { startSequence(walk()); }

Sequence RandomWalker::walk() {
    for (;;) {
        co_await waitSeconds(interval);
        // Braced initialisers are evaluated left to right, so x is drawn before z.
        Vec3 d{Random::range(-1.0f, 1.0f), 0, Random::range(-1.0f, 1.0f)};
        transform().translate(d.normalized() * stepLength, true);
        ++steps;
    }
}

void registerDemoComponents() {
    registerComponent<Spinner>();
    registerComponent<RandomWalker>();
}

}  // namespace eng
