#pragma once
// Desktop and touch input for a truck built on the car controller. The input reading is
// filled in with player input; the race flow only switches it on and off.

#include "platform/scene.h"

class PlayerControl : public eng::Component {
    ENG_COMPONENT(PlayerControl)
};
