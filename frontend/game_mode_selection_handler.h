#pragma once
// The game mode page of "CarMenu", the page the scene opens on: the three modes (Circuit,
// Time Trial, Elimination), the locks of the two that open with progress, the check that
// opens them (with a popup) one second after the page opens, and a rewarded video that opens a
// locked mode at once. Choosing an open mode calls MenuManager::GameModeClick.

#include "platform/scene.h"
#include "state/race_types.h"

namespace eng {
class Text;
}
class GameModeUnlockPop;

class GameModeSelectionHandler : public eng::Component {
    ENG_COMPONENT(GameModeSelectionHandler)
public:
    /// The page of the live scene (set by the menu manager on create).
    static eng::Ref<GameModeSelectionHandler> Instance;

    eng::Ref<eng::GameObject> Title, BackBtn, CoinsObj;
    eng::Ref<eng::GameObject> GameMode1, GameMode2, GameMode3;  // Circuit, Time Trial, Elimination
    float OffsetX = 640, OffsetY = 360;
    eng::Ref<eng::GameObject> TimeTrialLockObj, EliminationLockObj;
    eng::Ref<GameModeUnlockPop> GameModeUnlockPopRef;
    eng::Ref<eng::GameObject> EliminationModeUnlockTxt, TimeTrialModeUnlockTxt;
    eng::Ref<eng::Text> coinsTxt;
    float canvasScale = 1;

    static void reflect(eng::FieldList<GameModeSelectionHandler>& r);
    void onCreate() override;

    void Open();
    /// The corner widgets at their places for the canvas offsets now (after a resize).
    void placeCorners();
    /// The delayed check: checkGameModeUnlock for the three level counts in turn.
    void checkAllModeUnlockDelay();
    /// Opens Time Trial at a count of 3 and Elimination at 5 of `modeType` (a level count
    /// key), each once, with its popup.
    void checkGameModeUnlock(const std::string& modeType);
    /// A lock's video button: 2 Time Trial, 3 Elimination.
    void LockedModeClick(int Type);
    void videomode2reward();
    void videomode3reward();
    void Close();
    void Moregames();

private:
    void showLocks();
    /// A mode's video has paid: `mode` (Checkpoints or LapKnockout) opens, without a popup.
    void openByVideo(RaceType mode);
};
