#pragma once
// The replay's trackside camera: it stands beside the route ahead of the followed truck, turns
// to keep it in view and zooms in as it draws away, and moves to a new place further ahead,
// on the other side, once the truck has gone past. It follows the player's truck, or the
// first racer when there is no player.
//
// Metres along the route, degrees of field of view, rates per second.

#include "platform/scene.h"

class CinematicCamera : public eng::Component {
    ENG_COMPONENT(CinematicCamera)
public:
    eng::Ref<eng::Transform> target;  // found when empty
    float leadDistance = 70;  // a new place this far ahead of the truck on the route
    float passDistance = 30;  // ... once the truck is this far past the camera
    float sideOffset = 15;    // beside the route line
    float height = 4;         // above it
    float turnRate = 6;       // how fast the camera turns towards the truck
    float nearFov = 55, farFov = 20;  // field of view with the truck close and at `zoomDistance`
    float zoomDistance = 90;

    static void reflect(eng::FieldList<CinematicCamera>& r);
    /// Picks the next place ahead of the truck (also when the replay starts again).
    void Cut();

    void onEnable() override { placed_ = false; }
    void onAfterFrame() override;

private:
    bool findTarget();
    bool placed_ = false;
    float spotAt_ = 0;  // route metres of the current place
    float side_ = 1;
};
