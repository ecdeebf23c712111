/*
 * Places the camera after each frame, either trailing the target or on a mount from
 * fixedCamPosition. onAfterFrame picks the view; chase eases height, yaw and distance towards
 * wanted values, while firstPerson turns the mount's view by an orbit offset kept between frames.
 */
#include "vehicles/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"

bool ChaseCamera::findTarget(const char* tag) {
    eng::GameObject* g = eng::findWithTag(tag);
    if (!g) return false;
    target = &g->transform();
    // Without a body, chase() takes the velocity as zero.
    rigid = g->getComponent<eng::Rigidbody>();
    return true;
}

void ChaseCamera::startChase() {
    index = -1;
    if (eng::Camera* c = getComponent<eng::Camera>()) c->depth = -1;
}

void ChaseCamera::onAfterFrame() {
    if (!target) return;
    // An index of -1, one past the list or an empty slot falls back to the chase view in every
    // mode.
    const bool inView = index >= 0 && index < static_cast<int>(fixedCamPosition.size()) && fixedCamPosition[static_cast<size_t>(index)];
    if (cameraMode == CameraMode::Fixed && inView) fixedView();
    else if (cameraMode == CameraMode::FirstPerson && inView) firstPerson();
    else chase();
}

void ChaseCamera::chase() {
    eng::Transform& t = *target;
    eng::Transform& cam = transform();
    const float dt = eng::Time::frameTime();
    const float targetYaw = t.rotation().yaw();
    wantedHeight = t.position().y + height;
    currentHeight = cam.position().y;
    currentRotationAngle = cam.rotation().yaw();
    // While a look flag is set, the angle chosen below in the previous frame stays in force, so a
    // look starts to turn the camera one frame later.
    if (!lookLeft && !lookRight && !lookBack) wantedRotationAngle = targetYaw;
    currentRotationAngle = eng::lerpAngle(currentRotationAngle, wantedRotationAngle, rotationDamping * dt);
    currentHeight = eng::lerp(currentHeight, wantedHeight, heightDamping * dt);
    const eng::Vec3 vel = rigid ? rigid->velocity() : eng::Vec3{};
    // With the defaults, 40 m/s gives 5 + 40 * 0.05 = 7 m.
    const float wantedDistance = distance + (distanceBasedOnVelocity ? vel.magnitude() * distanceMultiplier : 0.0f);
    currentDistance = eng::lerp(currentDistance, wantedDistance, distanceZoomSpeed * dt);
    currentRotation = eng::Quat::euler(0, currentRotationAngle, 0);
    velocityDir = t.inverseTransformDirection(vel);
    if (lookLeft) wantedRotationAngle = targetYaw - 90;
    if (lookRight) wantedRotationAngle = targetYaw + 90;
    if (lookBack && IsReversFrontView) wantedRotationAngle = targetYaw + 180;
    const eng::Vec3 tp = t.position();
    // The rotation is yaw only, so the offset is level and the damped height survives.
    wantedPosition = eng::Vec3{tp.x, currentHeight, tp.z} - currentRotation * eng::Vec3::forward() * currentDistance;
    cam.setPosition(wantedPosition);
    cam.lookAt(tp + eng::Vec3{0, lookAtHeight, 0});
    if (eng::Camera* c = getComponent<eng::Camera>()) {
        currentFileOfView = c->fieldOfView;
        updateFieldOfView(*c);
    }
}

void ChaseCamera::fixedView() {
    eng::Transform& view = *fixedCamPosition[static_cast<size_t>(index)];
    transform().setPositionAndRotation(view.position(), view.rotation());
}

void ChaseCamera::firstPerson() {
    const float dt = eng::Time::frameTime();
    if (allowOrbit) {
        x += orbitX * xSpeed * dt;
        y -= orbitY * ySpeed * dt;
    }
    if (orbitX != 0 || orbitY != 0) {
        autoSnapTimer = 0;
    } else {
        autoSnapTimer += dt;
        // After more than a second without orbit input, both angles ease back to zero.
        if (autoSnapTimer > 1 && autoSnapRotation) {
            x = eng::lerp(x, 0, 2.5f * dt);
            y = eng::lerp(y, 0, 2.5f * dt);
        }
    }
    auto wrapClamp = [](float a, float lo, float hi) {
        // Takes off one full turn before clamping, so 365 becomes 5 instead of being pinned at the
        // upper limit.
        if (a < -360) a += 360;
        if (a > 360) a -= 360;
        return std::clamp(a, lo, hi);
    };
    y = wrapClamp(y, yMinLimit, yMaxLimit);
    x = wrapClamp(x, xMinLimit, xMaxLimit);
    eng::Transform& view = *fixedCamPosition[static_cast<size_t>(index)];
    // Multiplying on the right applies pitch y and yaw x in the mount's own axes.
    transform().setPositionAndRotation(view.position(), view.rotation() * eng::Quat::euler(y, x, 0));
}
