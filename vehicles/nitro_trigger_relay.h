#pragma once
// Passes trigger entries of a nitro pickup's collider on to its controller when the collider
// sits on another object than the controller (trigger calls reach only the collider's object).
// Added by NitroItemController on its first frame; not placed in scenes by hand.

#include "platform/scene.h"

class NitroItemController;

class NitroTriggerRelay : public eng::Component {
    ENG_COMPONENT(NitroTriggerRelay)
public:
    eng::Ref<NitroItemController> controller;
    void onTriggerEnter(eng::Collider& other) override;
};
