#pragma once
// The truck page of "CarMenu": the showroom trucks in a row with the chosen one slid onto the
// turntable, the page's entrance, and the coin and truck videos. The truck data, stats, price
// and buttons are the menu manager's.

#include <vector>

#include "platform/scene.h"

namespace eng {
class Text;
}

class UpgradePageHandler : public eng::Component {
    ENG_COMPONENT(UpgradePageHandler)
public:
    static eng::Ref<UpgradePageHandler> Instance;

    eng::Ref<eng::GameObject> Title, BackBtn, vehicleStatusObj, prevBtn, nextBtn, CoinsObj, WatchVideoBtn;
    float OffsetX = 640, OffsetY = 360;
    std::vector<eng::Ref<eng::GameObject>> AllCars;  // showroom trucks in catalogue order
    int SelectedCarIndex = 0;
    int prevCarIndex = 0;
    eng::Ref<eng::Text> coinsTxt;

    /// Showroom slots (world x): the turntable, and where trucks wait left and right of it.
    float centreX = 4.1f;
    eng::Vec3 leftSlot{-10.64f, 0.2f, 29.05f};
    eng::Vec3 rightSlot{30.64f, 0.2f, 29.05f};

    static void reflect(eng::FieldList<UpgradePageHandler>& r);
    void Open();
    /// The corner widgets at their places for the canvas offsets now (after a resize).
    void placeCorners();
    /// Every truck at its slot at once: `centred` on the turntable, lower ones left, higher right.
    void parkAll(int centred);
    /// Hides the trucks waiting in their slots (all but the selected one).
    void hideParkedTrucks();
    void NextBtnClick();
    void PrevBtnClick();
    void WatchVideoBtnClick();
    void videocoinreward();
    void WatchVideotruckClick();
    bool IsUnlockedAllCars() const;
    void Close();

private:
    void slideTo(int index, float x, float delay);
};
