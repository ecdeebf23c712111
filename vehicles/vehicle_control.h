#pragma once
// The player's six-wheeled truck. Filled in with the truck model; the race flow only needs
// to know the component exists.

#include "platform/scene.h"

class VehicleControl : public eng::Component {
    ENG_COMPONENT(VehicleControl)
public:
    float PowerShiftValue = 0;                       // nitro tank, 0..100
    eng::Ref<eng::GameObject> BoosterCollectEffect;  // played when a nitro pickup is taken
};
