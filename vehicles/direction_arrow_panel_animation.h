#pragma once
// Scrolls the arrows of a direction board along its texture's u axis every physics step.

#include "platform/scene.h"

class DirectionArrowPanelAnimation : public eng::Component {
    ENG_COMPONENT(DirectionArrowPanelAnimation)
public:
    bool StartAnimation = false;
    float AnimationSpeed = 1;  // texture widths per second
    bool ToLeft = false;
    float offset = 0;

    static void reflect(eng::FieldList<DirectionArrowPanelAnimation>& r);
    void onPhysicsStep() override;
};
