#pragma once
// The player's drift scorer in drift races. The scoring itself comes with drift races;
// ranking reads the points total.

#include "platform/scene.h"

class DriftPointController : public eng::Component {
    ENG_COMPONENT(DriftPointController)
public:
    float totalDriftPoints = 0;
    static void reflect(eng::FieldList<DriftPointController>& r) {
        r.field("totalDriftPoints", &DriftPointController::totalDriftPoints);
    }
};
