#pragma once
// PlayerCameraNew, the chase camera pointed at an opponent: the first object tagged
// "Opponent", followed in chase mode, without input and without the field-of-view step.

#include "vehicles/chase_camera.h"

class PlayerCameraNew : public ChaseCamera {
    ENG_COMPONENT(PlayerCameraNew)
public:
    static void reflect(eng::FieldList<PlayerCameraNew>& r) { reflectChase(r); }
    void onFirstFrame() override { startChase(); }
    void onFrame() override {
        if (!target) findTarget("Opponent");
    }
};
