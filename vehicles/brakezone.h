#pragma once
// A trigger volume on the track that caps the speed of AI opponents inside it.

#include "platform/scene.h"

class Brakezone : public eng::Component {
    ENG_COMPONENT(Brakezone)
public:
    float targetSpeed = 50;  // in the opponent's speed unit

    static void reflect(eng::FieldList<Brakezone>& r) { r.field("targetSpeed", &Brakezone::targetSpeed); }
};
