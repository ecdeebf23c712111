#pragma once
// A stand-in driver for race tests: moves its racer along the route at a set speed once the
// race has started, and reports the start line, "FinishPoint" and checkpoint triggers it
// passes to the racer's statistics, as the physics triggers would.

#include "platform/scene.h"

class RaceTestDriver : public eng::Component {
    ENG_COMPONENT(RaceTestDriver)
public:
    float speed = 20;           // m/s along the route; negative drives against it
    float speedSpread = 0;      // each racer's speed is scaled by a random 1 +- spread
    float laneOffset = 0;       // m to the right of the route line
    float roll = 0;             // degrees of roll held (0: upright)
    bool waitForStart = true;   // stand still until the race manager's race starts
    bool drive = true;
    double distance = 0;        // m along the route, unwrapped

    static void reflect(eng::FieldList<RaceTestDriver>& r);
    void onFirstFrame() override;
    void onFrame() override;

private:
    struct Trigger {
        eng::Ref<eng::GameObject> object;
        double at;  // route metres
    };
    std::vector<Trigger> triggers_;
    void deliver(eng::GameObject& other);
};

/// Registers the test driver (and the race components).
void registerRaceTestComponents();
