#pragma once
// The level complete page of a track scene: a popup that slides in when the player finishes
// first or second, with its restart button growing in and its next button revealed three
// seconds later. What the page says (position, coins) and what its buttons do belong to the
// race HUD, whose handlers the page's buttons call; the HUD publishes the page in Instance.

#include "platform/scene.h"

class LvlCompletePageHandler : public eng::Component {
    ENG_COMPONENT(LvlCompletePageHandler)
public:
    /// The page of the current track scene, set by the race HUD on create; empty without one.
    static eng::Ref<LvlCompletePageHandler> Instance;

    int OffsetX = 640;  // not read
    int OffsetY = 360;  // not read
    eng::Ref<eng::GameObject> PopUp;
    eng::Ref<eng::GameObject> RestartBtn;
    eng::Ref<eng::GameObject> NextBtn;  // revealed 3 s after each opening

    static void reflect(eng::FieldList<LvlCompletePageHandler>& r);

    /// Shows the page, slides the popup in, grows the restart button, plays "WinPage".
    void Open();
    /// Plays "Button" and hides the page.
    void Close();
    /// Shows the next button (delayed call from Open).
    void callratepopup();
    /// True when every truck of the catalogue is owned.
    static bool IsUnlockedAllCars();
};
