#pragma once
// The popup that tells the player a game mode has just opened.

#include "platform/scene.h"

class GameModeUnlockPop : public eng::Component {
    ENG_COMPONENT(GameModeUnlockPop)
public:
    static eng::Ref<GameModeUnlockPop> Instance;

    eng::Ref<eng::GameObject> PopUp, CloseBtn;
    eng::Ref<eng::GameObject> EliminationModePop, TimeTrialModePop;

    static void reflect(eng::FieldList<GameModeUnlockPop>& r);
    /// Shows the popup for race type value `raceType`: 4 (Checkpoints) Time Trial, 1
    /// (LapKnockout) Elimination.
    void Open(int raceType);
    /// Hides it and asks for an interstitial.
    void Close();
    bool isOpen() const { return gameObject().activeSelf(); }
};
