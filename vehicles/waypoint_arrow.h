#pragma once
// The direction arrow of the player's truck: shown during the race only, it turns about the
// vertical axis towards the racer's next route node. On the truck it follows that truck's
// statistics; anywhere else (the race camera) the player's.

#include "platform/scene.h"

class Statistics;

class WaypointArrow : public eng::Component {
    ENG_COMPONENT(WaypointArrow)
public:
    eng::Ref<Statistics> _stats;
    eng::Ref<eng::Transform> waypointArrow;  // the object named "WaypointArrow"
    float rotateSpeed = 2;                   // interpolation factor per second
    bool show = true;

    static void reflect(eng::FieldList<WaypointArrow>& r);

    void onFirstFrame() override;
    void onFrame() override;
};
