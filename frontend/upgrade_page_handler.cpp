/*
 * Runs the truck page: its entrance, the row of trucks and the video buttons. AllCars is ordered
 * from left to right, with trucks below SelectedCarIndex waiting at leftSlot, those above it at
 * rightSlot and the selected one at centreX. Changing the selection slides two trucks at once, and
 * a timer then hides those that have left. parkAll sets the same layout without movement.
 */
#include "frontend/upgrade_page_handler.h"

#include "frontend/menu_manager.h"
#include "frontend/panel_tweens.h"
#include "monetisation/ad_manager.h"
#include "monetisation/reward_number.h"
#include "platform/math.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "state/progression.h"
#include "state/store_manager.h"

eng::Ref<UpgradePageHandler> UpgradePageHandler::Instance;

void UpgradePageHandler::reflect(eng::FieldList<UpgradePageHandler>& r) {
    r.field("Title", &UpgradePageHandler::Title)
        .field("BackBtn", &UpgradePageHandler::BackBtn)
        .field("vehicleStatusObj", &UpgradePageHandler::vehicleStatusObj)
        .field("prevBtn", &UpgradePageHandler::prevBtn)
        .field("nextBtn", &UpgradePageHandler::nextBtn)
        .field("CoinsObj", &UpgradePageHandler::CoinsObj)
        .field("WatchVideoBtn", &UpgradePageHandler::WatchVideoBtn)
        .field("AllCars", &UpgradePageHandler::AllCars)
        .field("coinsTxt", &UpgradePageHandler::coinsTxt)
        .field("centreX", &UpgradePageHandler::centreX)
        .field("leftSlot", &UpgradePageHandler::leftSlot)
        .field("rightSlot", &UpgradePageHandler::rightSlot);
    r.method("Open", &UpgradePageHandler::Open)
        .method("WatchVideoBtnClick", &UpgradePageHandler::WatchVideoBtnClick)
        .method("hideParkedTrucks", &UpgradePageHandler::hideParkedTrucks)
        .method("videocoinreward", &UpgradePageHandler::videocoinreward)
        .method("WatchVideotruckClick", &UpgradePageHandler::WatchVideotruckClick)
        .method("Close", &UpgradePageHandler::Close);
}

void UpgradePageHandler::Open() {
    // The offsets come first because the positions below are worked out from them: at (640, 360)
    // the back button drops from (-594, 460) to (-594, 310).
    MenuManager::copyOffsets(OffsetX, OffsetY);
    if (!gameObject().activeSelf()) gameObject().setActive(true);
    if (coinsTxt) coinsTxt->text = eng::formatN0(StoreManager::GetCoins());
    paneltween::growIn(Title, 0.5f, 0.1f);
    paneltween::dropIn(BackBtn, {46 - OffsetX, OffsetY + 100}, {46 - OffsetX, OffsetY - 50}, 0.5f, 0.6f);
    paneltween::dropIn(CoinsObj, {OffsetX - 60, OffsetY + 100}, {OffsetX - 60, OffsetY - 20}, 0.5f, 0.7f);
    paneltween::dropIn(vehicleStatusObj, {-OffsetX, -200 - OffsetY}, {-OffsetX, -OffsetY}, 0.5f, 0.3f);
    // The rest scale of -1 in x keeps this button mirrored; the default would turn it to face the
    // other way.
    paneltween::growIn(prevBtn, 0.5f, 0.5f, {-1, 1, 1});
    paneltween::growIn(nextBtn, 0.5f, 0.6f);
    for (int i = 0; i < static_cast<int>(AllCars.size()); ++i) {
        eng::GameObject* car = AllCars[static_cast<size_t>(i)].get();
        // The selected truck is left alone here, its place and its tweens included; the others go
        // straight to their slots, hidden.
        if (!car || i == SelectedCarIndex) continue;
        eng::Tween::stop(*car);
        car->transform().setPosition(i < SelectedCarIndex ? leftSlot : rightSlot);
        MenuManager::show(car, false);
    }
}

void UpgradePageHandler::parkAll(int centred) {
    for (int i = 0; i < static_cast<int>(AllCars.size()); ++i) {
        eng::GameObject* car = AllCars[static_cast<size_t>(i)].get();
        if (!car) continue;
        eng::Tween::stop(*car);
        // With centred = 2, trucks 0 and 1 go left, 3 and up go right. The centred truck borrows y
        // and z from rightSlot because the slides change x alone.
        eng::Vec3 p = i < centred ? leftSlot : i > centred ? rightSlot : eng::Vec3{centreX, rightSlot.y, rightSlot.z};
        car->transform().setPosition(p);
        MenuManager::show(car, i == centred);
    }
}

// On a screen wider than 16:9 the waiting slots come into view, so only the trucks on the
// move or on the turntable are shown.
void UpgradePageHandler::hideParkedTrucks() {
    for (int i = 0; i < static_cast<int>(AllCars.size()); ++i)
        if (i != SelectedCarIndex) MenuManager::show(AllCars[static_cast<size_t>(i)], false);
}

void UpgradePageHandler::slideTo(int index, float x, float delay) {
    // An index past either end is ignored, which lets the callers pass a neighbour that may not
    // exist.
    if (index < 0 || index >= static_cast<int>(AllCars.size())) return;
    if (eng::GameObject* car = AllCars[static_cast<size_t>(index)].get()) {
        MenuManager::show(car, true);
        paneltween::slideX(*car, x, 0.3f, delay);
    }
    // One timer serves both slides of a change, and a quick second click pushes it back, so trucks
    // still moving are not hidden.
    cancelInvoke("hideParkedTrucks");
    // The later slide ends at 0.2 + 0.3 = 0.5 s, so 0.55 s is just after it. Keep this above the
    // longest delay plus the slide time.
    invoke("hideParkedTrucks", 0.55f);
}

void UpgradePageHandler::NextBtnClick() {
    // SelectedCarIndex must already be the new truck: going from 2 to 3, truck 2 leaves to the
    // left and 3 comes in. At index 0 both calls move truck 0, and the second stops the first, so
    // it ends in the centre.
    slideTo(SelectedCarIndex == 0 ? 0 : SelectedCarIndex - 1, leftSlot.x, 0);
    slideTo(SelectedCarIndex, centreX, 0.2f);
}

void UpgradePageHandler::PrevBtnClick() {
    // Going from 3 to 2, truck 3 leaves to the right. When the last truck is selected, the index
    // is out of range and slideTo skips it.
    slideTo(SelectedCarIndex + 1, rightSlot.x, 0);
    slideTo(SelectedCarIndex, centreX, 0.2f);
}

void UpgradePageHandler::WatchVideoBtnClick() {
    MenuManager::watchVideo(RewardNumber::TruckPageCoins);
}

void UpgradePageHandler::videocoinreward() {
    if (MenuManager* m = MenuManager::Instance.get()) m->payVideoCoins(coinsTxt.get());
}

void UpgradePageHandler::WatchVideotruckClick() {
    MenuManager::watchVideo(RewardNumber::ShownTruck);
}

// The list's size is taken as the number of trucks, so an empty entry counts too.
bool UpgradePageHandler::IsUnlockedAllCars() const { return progression::allTrucksOwned(static_cast<int>(AllCars.size())); }

void UpgradePageHandler::Close() { gameObject().setActive(false); }

void UpgradePageHandler::placeCorners() {
    MenuManager::copyOffsets(OffsetX, OffsetY);
    // These resting places must agree with the end points in Open. Placing stops the running
    // tweens, so a resize during the entrance puts the widgets straight at their new corners.
    paneltween::placeTopCorners({OffsetX, OffsetY}, BackBtn, CoinsObj);
    paneltween::place(vehicleStatusObj, {-OffsetX, -OffsetY});
}
