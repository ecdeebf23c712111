#pragma once
// The chase logic shared by the player's chase camera and the opponent chase camera: after
// every frame's logic the camera trails its target at a distance that grows with speed, with
// damped height and yaw, or takes a fixed or first-person view mounted on the target.
//
// Units: metres, degrees, damping rates per second; velocities in m/s.

#include <vector>

#include "platform/scene.h"
#include "vehicles/child_camera_position.h"

namespace eng {
class Camera;
class Rigidbody;
}  // namespace eng

class ChaseCamera : public eng::Component {
public:
    CameraMode cameraMode = CameraMode::Chase;
    eng::Ref<eng::Rigidbody> rigid;
    eng::Ref<eng::Transform> target;
    float distance = 5, height = 1.5f, lookAtHeight = 0.5f;
    float heightDamping = 5, rotationDamping = 2.5f;
    float distanceZoomSpeed = 5, distanceMultiplier = 0.05f;
    bool distanceBasedOnVelocity = true;
    float currentDistance = 0, wantedRotationAngle = 0, wantedHeight = 0, currentRotationAngle = 45, currentHeight = 0;
    eng::Quat currentRotation;
    eng::Vec3 wantedPosition, velocityDir;
    bool lookLeft = false, lookRight = false, lookBack = false;
    float xSpeed = 100, ySpeed = 100, yMinLimit = -20, yMaxLimit = 30, xMinLimit = -60, xMaxLimit = 60, x = 0, y = 0;
    bool allowOrbit = true, autoSnapRotation = true;
    float orbitX = 0, orbitY = 0, autoSnapTimer = 0;
    bool IsReversFrontView = false;
    std::vector<eng::Ref<eng::Transform>> fixedCamPosition;
    int index = -1;
    float currentFileOfView = 70;

    void onAfterFrame() override;

protected:
    template <typename T>
    static void reflectChase(eng::FieldList<T>& r) {
        r.field("cameraMode", &ChaseCamera::cameraMode)
            .field("target", &ChaseCamera::target)
            .field("distance", &ChaseCamera::distance)
            .field("height", &ChaseCamera::height)
            .field("lookAtHeight", &ChaseCamera::lookAtHeight)
            .field("heightDamping", &ChaseCamera::heightDamping)
            .field("rotationDamping", &ChaseCamera::rotationDamping)
            .field("distanceZoomSpeed", &ChaseCamera::distanceZoomSpeed)
            .field("distanceMultiplier", &ChaseCamera::distanceMultiplier)
            .field("distanceBasedOnVelocity", &ChaseCamera::distanceBasedOnVelocity)
            .field("currentRotationAngle", &ChaseCamera::currentRotationAngle)
            .field("xSpeed", &ChaseCamera::xSpeed)
            .field("ySpeed", &ChaseCamera::ySpeed)
            .field("yMinLimit", &ChaseCamera::yMinLimit)
            .field("yMaxLimit", &ChaseCamera::yMaxLimit)
            .field("xMinLimit", &ChaseCamera::xMinLimit)
            .field("xMaxLimit", &ChaseCamera::xMaxLimit)
            .field("allowOrbit", &ChaseCamera::allowOrbit)
            .field("autoSnapRotation", &ChaseCamera::autoSnapRotation)
            .field("IsReversFrontView", &ChaseCamera::IsReversFrontView)
            .field("fixedCamPosition", &ChaseCamera::fixedCamPosition);
    }
    /// Takes the first object with `tag` as the target, with its body.
    bool findTarget(const char* tag);
    /// The field of view step of the player's chase camera; nothing by default.
    virtual void updateFieldOfView(eng::Camera&) {}
    void chase();
    void fixedView();
    void firstPerson();
    /// The first frame: no fixed view, drawn before the other cameras.
    void startChase();
};
