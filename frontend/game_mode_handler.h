#pragma once
// The mode picker of the selection flow (scene "GameMode" -> "CarSelection" ->
// "LevelSelection" -> race, reached from the main page's quick-race button). Each mode button
// leaves for the truck picker; back goes to the flow's hub "Menu".
//
// The flow remembers the mode chosen here (chosenRaceType), so the level picker races the
// mode the player picked and the race counts towards that mode's levels. A mode the game has
// not opened yet (Time Trial, Elimination) is shown locked and cannot be picked here.

#include <optional>
#include <string>

#include "platform/scene.h"
#include "state/race_types.h"

class GameModeHandler : public eng::Component {
    ENG_COMPONENT(GameModeHandler)
public:
    static eng::Ref<GameModeHandler> Instance;
    /// The race type of the mode picked last in this run; empty before any.
    static inline std::optional<RaceType> chosenRaceType;

    eng::Ref<eng::GameObject> TimeTrialLockObj;    // optional: over the Time Trial button while it is closed
    eng::Ref<eng::GameObject> EliminationLockObj;  // optional: over the Elimination button while it is closed
    eng::Ref<eng::GameObject> lockedHint;          // optional: says how a locked mode opens
    std::string nextScene = "CarSelection";
    std::string backScene = "Menu";

    static void reflect(eng::FieldList<GameModeHandler>& r);
    void onCreate() override;
    void onDestroy() override;

    void GameModeClick_1();  // Circuit
    void GameModeClick_2();  // Time Trial (Checkpoints races)
    void GameModeClick_3();  // Elimination (LapKnockout races)
    void Close();
    void hideHint();

private:
    void pick(RaceType type, const char* mode);
};
