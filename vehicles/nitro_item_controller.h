#pragma once
// A nitro pickup on the track: the player or an opponent driving through takes it (hidden,
// trigger off, collect effect playing) and it comes back 3 s later. Only the player's tank is
// filled (by 40 of 100); opponents take nitro at "NitroTrigger" colliders instead.

#include "platform/scene.h"

namespace eng {
class Collider;
class BoxCollider;
}

class NitroItemController : public eng::Component {
    ENG_COMPONENT(NitroItemController)
public:
    static constexpr float kRearmDelay = 3;   // s until the pickup is back
    static constexpr float kNitroAmount = 40; // added to the player's 0..100 tank

    eng::Ref<eng::GameObject> NitroItem;      // the visible pickup
    eng::Ref<eng::BoxCollider> NitroCollider; // its trigger
    eng::Ref<eng::GameObject> CollectedEffect;

    static void reflect(eng::FieldList<NitroItemController>& r);

    void ReActivateItem();
    /// The trigger handling with the entering object given directly (tests).
    void collect(eng::GameObject& other);

    void onFirstFrame() override;
    void onTriggerEnter(eng::Collider& other) override;
};
