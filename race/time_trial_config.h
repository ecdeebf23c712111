#pragma once
// Added to the player's truck in time trials: the AI drives it to the line, and the timed
// laps start as it first crosses it.

#include "platform/scene.h"

class TimeTrialConfig : public eng::Component {
    ENG_COMPONENT(TimeTrialConfig)
public:
    bool runningRoutine = false;  // the start sequence is running or has run
    static void reflect(eng::FieldList<TimeTrialConfig>& r) { r.field("runningRoutine", &TimeTrialConfig::runningRoutine); }
    void onFirstFrame() override;
    void onTriggerEnter(eng::Collider& other) override;
    void triggerEntered(eng::GameObject& other);

private:
    eng::Sequence StartTimeTrial();
};
