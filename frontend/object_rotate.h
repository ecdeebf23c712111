#pragma once
// Turns a showroom truck when the player drags it with the mouse on the truck page (touches
// are the menu manager's turntable drag).

#include "platform/scene.h"

class ObjectRotate : public eng::Component {
    ENG_COMPONENT(ObjectRotate)
public:
    float multiplier = 10;  // degrees per unit of "Mouse X"

    static void reflect(eng::FieldList<ObjectRotate>& r);
    void onFrame() override;
    /// One step of a drag: turns the truck about world up by -"Mouse X" x multiplier.
    void onDrag() override;

private:
    bool held_ = false;  // the mouse went down on this truck and is still down
};
