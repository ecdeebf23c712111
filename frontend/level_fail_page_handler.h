#pragma once
// The level fail page of a track scene: a popup that slides in when the player finishes
// third or lower or is knocked out, with its restart and home buttons growing in. Its texts
// and its buttons' handlers belong to the race HUD, which publishes the page in Instance.

#include "platform/scene.h"

class LevelFailPageHandler : public eng::Component {
    ENG_COMPONENT(LevelFailPageHandler)
public:
    /// The page of the current track scene, set by the race HUD on create; empty without one.
    static eng::Ref<LevelFailPageHandler> Instance;

    int OffsetX = 640;  // not read
    int OffsetY = 360;  // not read
    eng::Ref<eng::GameObject> PopUp;
    eng::Ref<eng::GameObject> RestartBtn;
    eng::Ref<eng::GameObject> HomeBtn;

    static void reflect(eng::FieldList<LevelFailPageHandler>& r);

    /// Shows the page, slides the popup in, grows both buttons, plays "FailPage".
    void Open();
    /// Plays "Button" and hides the page.
    void Close();
    /// True when all three modes have every level unlocked.
    static bool IsUnlockedAllLevels();
};
