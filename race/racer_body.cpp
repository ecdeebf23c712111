#include "race/racer_body.h"

#include "race/progress_tracker.h"

namespace racer_body {

float speed(const eng::GameObject& racer) {
    if (const ProgressTracker* t = racer.getComponent<ProgressTracker>()) return t->speed;
    return 0;
}

void stop(eng::GameObject&) {}

void place(eng::GameObject& racer, eng::Vec3 position, eng::Quat rotation) {
    racer.transform().setPositionAndRotation(position, rotation);
}

}  // namespace racer_body
