#pragma once
// The help panel shown before the first level's race: one description per game mode, of
// which only the running race type's is shown each time the panel opens.

#include <vector>

#include "platform/scene.h"

class HelpPageHandler : public eng::Component {
    ENG_COMPONENT(HelpPageHandler)
public:
    /// Help text objects in the order Circuit, LapKnockout (Elimination), Checkpoints (Time
    /// Trial), Drift.
    std::vector<eng::Ref<eng::GameObject>> Desc;

    static void reflect(eng::FieldList<HelpPageHandler>& r) { r.field("Desc", &HelpPageHandler::Desc); }
    void onEnable() override;
};
