/*
 * Decides each frame whether this component or the truck camera poses the shared camera. The frame
 * step finds the target and reads look and view requests; the later step uses them either to run
 * the base chase or to copy the present pose into the chase state. The view index drives the mode:
 * -1 is the chase, and other values in range select a fixed view.
 */
#include "vehicles/player_chase_camera.h"

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "race/replay_manager.h"
#include "vehicles/camera_manager.h"
#include "vehicles/input_manager.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"

void PlayerCamera::reflect(eng::FieldList<PlayerCamera>& r) {
    reflectChase(r);
    r.method("SwitchCameras", &PlayerCamera::SwitchCameras);
}

void PlayerCamera::onFrame() {
    // Fixed views are collected at the moment the target is found, as they are children of it.
    if (!target && findTarget("Player")) GetFixedCameraPositions();
    if (InputManager::instance) GetCameraInput();
}

void PlayerCamera::onAfterFrame() {
    const VehicleCamera* truckCamera = getComponent<VehicleCamera>();
    const bool looking = lookLeft || lookRight || (lookBack && IsReversFrontView);
    const bool inView = cameraMode != CameraMode::Chase && index >= 0 && index < static_cast<int>(fixedCamPosition.size());
    // Runs the base camera when there is no enabled truck camera to rely on, when a look or fixed
    // view is wanted, or when no target exists to measure from.
    if (!truckCamera || !truckCamera->enabled() || looking || inView || !target) {
        ChaseCamera::onAfterFrame();
        return;
    }
    // The chase stays where the truck camera put it, so that a look starts from there.
    eng::Transform& t = *target;
    const eng::Transform& cam = transform();
    // Must be kept up to date here as well: GetCameraInput reads its z on the next frame to notice
    // reversing.
    velocityDir = rigid ? t.inverseTransformDirection(rigid->velocity()) : eng::Vec3{};
    wantedRotationAngle = t.rotation().yaw();
    currentRotationAngle = cam.rotation().yaw();
    currentHeight = cam.position().y;
    // Height is tracked separately, so the distance is horizontal: an offset of (3, 2, -4) gives
    // 5.
    const eng::Vec3 flat = cam.position() - t.position();
    currentDistance = eng::Vec3{flat.x, 0, flat.z}.magnitude();
    if (eng::Camera* c = getComponent<eng::Camera>()) {
        currentFileOfView = c->fieldOfView;
        updateFieldOfView(*c);
    }
}

void PlayerCamera::GetFixedCameraPositions() {
    if (!target) return;
    for (ChildCameraPosition* p : target->gameObject().getComponentsInChildren<ChildCameraPosition>(true))
        fixedCamPosition.emplace_back(&p->transform());
}

void PlayerCamera::GetCameraInput() {
    InputManager& im = *InputManager::instance;
    // Uses the velocity stored by the last camera step, so reversing is noticed a frame later. The
    // threshold of -2 ignores slow rolling back.
    const bool backwards = velocityDir.z <= -2;
    if (im.inputDevice == InputDevice::Keyboard) {
        const KeyboardInput& k = im.keyboardInput;
        if (InputManager::keyDown(k.switchCamera)) SwitchCameras();
        lookLeft = InputManager::key(k.lookLeft);
        lookRight = InputManager::key(k.lookRight);
        lookBack = (lookLeft && lookRight) || InputManager::key(k.lookBack) || backwards;
        orbitX = eng::Input::getAxis(k.orbitX);
        orbitY = eng::Input::getAxis(k.orbitY);
    } else {
        const XboxControllerInput& x = im.xboxControllerInput;
        if (eng::Input::getButtonDown(x.switchCamera)) SwitchCameras();
        lookLeft = eng::Input::getButton(x.lookLeft);
        lookRight = eng::Input::getButton(x.lookRight);
        lookBack = (lookLeft && lookRight) || eng::Input::getButton(x.lookBack) || backwards;
        orbitX = eng::Input::getAxis(x.orbitX);
        orbitY = eng::Input::getAxis(x.orbitY);
    }
}

void PlayerCamera::SwitchCameras() {
    ++index;
    CycleCameraPositions();
}

// With two fixed views the index runs -1, 0, 1 and then 2, which is out of range and returns to
// the chase at -1. Without fixed views each switch ends in the chase again.
void PlayerCamera::CycleCameraPositions() {
    if (index >= 0 && index < static_cast<int>(fixedCamPosition.size())) {
        eng::Transform* view = fixedCamPosition[static_cast<size_t>(index)].get();
        ChildCameraPosition* p = view ? view->gameObject().getComponent<ChildCameraPosition>() : nullptr;
        cameraMode = p && p->mode == CameraMode::FirstPerson ? CameraMode::FirstPerson : CameraMode::Fixed;
        return;
    }
    // Lines the chase up with the truck's heading, not with the angle from before the fixed views.
    if (target) currentRotationAngle = target->eulerAngles().y;
    cameraMode = CameraMode::Chase;
    index = -1;
    if (ReplayManager* rp = ReplayManager::instance.get(); rp && rp->isPlaying())
        if (CameraManager* cm = CameraManager::instance.get()) cm->ActivateCinematicCamera();
}

void PlayerCamera::updateFieldOfView(eng::Camera& c) {
    VehicleCamera* vc = VehicleCamera::instance.get();
    VehicleControl* truck = vc ? vc->carScript.get() : nullptr;
    if (!truck) return;
    const float dt = eng::Time::frameTime();
    // Nitro goes before the speed steps and blends 2.5 times as fast, at a factor of 0.5 against
    // 0.2.
    if (truck->shift && truck->PowerShiftValue > 0) {
        c.fieldOfView = eng::lerp(c.fieldOfView, 90.0f, distanceZoomSpeed * 0.5f * dt);
        return;
    }
    const float s = truck->speed;
    // Limits are exclusive: 160 gives 80 degrees, while exactly 150 still gives 75. The blend
    // below smooths the jumps between steps.
    const float wanted = s > 200 ? 85.0f : s > 150 ? 80.0f : s > 100 ? 75.0f : 70.0f;
    c.fieldOfView = eng::lerp(c.fieldOfView, wanted, distanceZoomSpeed * 0.2f * dt);
}
