#pragma once
// The player truck's camera. Holds the process-wide race-completed flag that stops both
// driving models, and the switch the race manager throws when the countdown ends.

#include "platform/scene.h"

class VehicleControl;

class VehicleCamera : public eng::Component {
    ENG_COMPONENT(VehicleCamera)
public:
    static eng::Ref<VehicleCamera> instance;
    /// Set when the player's race ends; cleared when a race manager or a player truck is created.
    static bool raceCompleted;
    bool RaceStarted = false;
    eng::Ref<VehicleControl> carScript;  // the player's truck
    void startRace() { RaceStarted = true; }
    void onCreate() override { instance = this; }
};
