#pragma once
// The level page of "CarMenu": one tile per level of the chosen mode, slid left and right by
// the page arrows, with its race type, laps, best time, reward and lock; a coin video, and for
// a locked level its price and a video that opens it.

#include <vector>

#include "platform/scene.h"

namespace eng {
class Text;
}

class LvlSelectionHandler : public eng::Component {
    ENG_COMPONENT(LvlSelectionHandler)
public:
    static eng::Ref<LvlSelectionHandler> Instance;

    eng::Ref<eng::GameObject> Title, BackBtn, scrollObj, CoinsObj;
    float OffsetX = 640, OffsetY = 360;
    int SelectedLvlIndex = 0;  // the centred tile, from 0
    int prevLvlIndex = 0;
    eng::Ref<eng::Text> coinsTxt;
    eng::Ref<eng::GameObject> Content;  // holder of the tiles, shifted by pages of four
    int UnlockedLevelsCount = 1;
    std::vector<eng::Ref<eng::GameObject>> AllLevels;  // tile i = level i + 1
    float canvasScale = 1;
    /// Shown while the centred level is locked: its buy button (with the price) and its video.
    eng::Ref<eng::GameObject> lockedActions;
    eng::Ref<eng::Text> levelPriceTxt;
    eng::Ref<eng::Text> levelCounterTxt;  // "LEVEL 3 / 30"

    static constexpr float kPageWidth = 1000;  // Content units per four tiles
    static constexpr float kParkX = 1200;      // where tiles wait off screen

    static void reflect(eng::FieldList<LvlSelectionHandler>& r);
    void Open();
    /// The corner widgets at their places for the canvas offsets now (after a resize).
    void placeCorners();
    void NextBtnClick();
    void PrevBtnClick();
    void watchvideocoins();
    void videocoinreward();
    /// The locked level's video button.
    void watchlevelvideo();
    /// Reward of that video: the centred level opens. The count is raised to that level, never
    /// lowered and never past the catalogue or TotalLvls.
    void watchtounlock();
    bool IsUnlockedAllCars() const;
    void Close();
    /// Refills every tile and the locked level's buttons (after a purchase or an unlock).
    void refresh();
    /// Once the centred tile has slid in: a keyboard or controller player's focus goes to its
    /// race (or lock) button, which could not take the focus while the tile was off screen.
    void focusCentredTile();
    /// Hides the tiles that have slid off screen (all but the centred one).
    void hideParkedTiles();

private:
    void slide(int away, float awayX);
    void placeContent();
};
