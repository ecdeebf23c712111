#pragma once
// Scrolls the arrows on one material of a board every frame: along v for a front board
// (`front`), else along u.

#include "platform/scene.h"

class ArrowPanelAnimation : public eng::Component {
    ENG_COMPONENT(ArrowPanelAnimation)
public:
    bool StartAnimation = true;  // kept for scene data; the scrolling always runs
    float AnimationSpeed = 1;    // texture lengths per second
    bool ToLeft = false;
    bool backward = false;
    bool front = false;
    float offset = 0;
    int indexValue = 0;          // material slot that scrolls

    static void reflect(eng::FieldList<ArrowPanelAnimation>& r);
    void onFrame() override;

private:
    bool reported_ = false;
};
