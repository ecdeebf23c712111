#pragma once
// The player's six-wheeled truck. Filled in with the truck model; the race flow only needs
// to know the component exists.

#include "platform/scene.h"

class VehicleControl : public eng::Component {
    ENG_COMPONENT(VehicleControl)
};
