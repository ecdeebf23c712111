#pragma once
// A wheel mesh without a physics wheel of its own (the middle axle of an AI truck, whose driving
// model has four wheels): every frame it takes the rotation of the wheel mesh it copies (the
// rear wheel on the same side), so it turns with the truck's other wheels. Only its rotation
// changes; it keeps its own place on the truck.

#include "platform/scene.h"

class WheelSpinCopy : public eng::Component {
    ENG_COMPONENT(WheelSpinCopy)
public:
    eng::Ref<eng::Transform> source;  // the wheel mesh to follow

    static void reflect(eng::FieldList<WheelSpinCopy>& r) { r.field("source", &WheelSpinCopy::source); }
    void onFrame() override {
        if (eng::Transform* s = source.get()) transform().setRotation(s->rotation());
    }
};
