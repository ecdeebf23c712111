/*
 * Reads and moves a racer through whichever component holds its motion: the rigid body where there
 * is one, otherwise the progress tracker for its speed or the transform for its pose. The
 * functions look the component up on each call and keep no state.
 */
#include "race/racer_body.h"

#include <algorithm>

#include "platform/physics.h"
#include "race/progress_tracker.h"

namespace racer_body {

float speed(const eng::GameObject& racer) {
    if (const eng::Rigidbody* rb = racer.getComponent<eng::Rigidbody>()) return rb->velocity().magnitude();
    if (const ProgressTracker* t = racer.getComponent<ProgressTracker>()) return t->speed;
    return 0;
}

void stop(eng::GameObject& racer) {
    if (eng::Rigidbody* rb = racer.getComponent<eng::Rigidbody>()) {
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
}

void place(eng::GameObject& racer, eng::Vec3 position, eng::Quat rotation) {
    // A racer without a body, or whose body is not simulated, is moved by its transform instead.
    if (eng::Rigidbody* rb = racer.getComponent<eng::Rigidbody>(); rb && rb->simulated()) {
        rb->setPosition(position);
        rb->setRotation(rotation);
    } else {
        racer.transform().setPositionAndRotation(position, rotation);
    }
}

float rideHeight(const eng::GameObject& racer) {
    float height = 0.1f;
    for (const eng::WheelCollider* w : racer.getComponentsInChildren<eng::WheelCollider>()) {
        // The wheel's ray reaches its travel and radius below the hub.
        const eng::Vec3 hub = racer.transform().inverseTransformPoint(w->transform().transformPoint(w->center));
        // A wheel with travel 0.2, radius 0.5 and its hub at y 0.4 asks for 0.3; the largest
        // demand wins.
        height = std::max(height, w->suspensionDistance + w->radius - hub.y);
    }
    return height;
}

}  // namespace racer_body
