#pragma once
// PlayerCamera, the chase camera of the player's truck: follows the object tagged "Player",
// steps through the fixed views mounted on the truck (children carrying ChildCameraPosition),
// looks left, right and back on request, and widens its field of view with the truck's speed
// and nitro.
//
// On the race camera it shares with the truck camera (VehicleCamera, which frames the chase
// the player sees), it takes the camera only for what is its own: a look left, right or back
// (back also when reversing), its fixed and first-person views; in the plain chase it widens
// the field of view and leaves the pose to the truck camera.

#include "vehicles/chase_camera.h"

class PlayerCamera : public ChaseCamera {
    ENG_COMPONENT(PlayerCamera)
public:
    static void reflect(eng::FieldList<PlayerCamera>& r);
    /// Next view: fixed views in turn, then back to the chase.
    void SwitchCameras();
    void CycleCameraPositions();
    /// Collects the truck's fixed views into fixedCamPosition.
    void GetFixedCameraPositions();
    /// Look and orbit requests and the view key, from the input manager's device.
    void GetCameraInput();

    void onFirstFrame() override { startChase(); }
    void onFrame() override;
    void onAfterFrame() override;

protected:
    void updateFieldOfView(eng::Camera& c) override;
};
