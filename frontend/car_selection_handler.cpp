/*
 * Runs a picker that shows one truck at a time. onCreate() loads the catalogue, notes which trucks
 * are owned and pairs each entry with its showroom model; the first frame adds the visit currency
 * and shows the starting truck. The arrows move vehicleIndex and call CycleVehicles(), which swaps
 * the models and refreshes the labels, while onFrame() eases the stat bars. SelectCar() saves an
 * owned truck and starts the loading sequence, and the handle in async marks that load as under
 * way. With a non-empty list, both indices must stay inside it, since they are used unchecked.
 */
#include "frontend/car_selection_handler.h"

#include <algorithm>

#include "frontend/scene_check.h"
#include "frontend/showroom_truck.h"
#include "frontend/menu_manager.h"
#include "frontend/button_sound.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "state/player_data.h"
#include "state/progression.h"
#include "state/save_keys.h"

eng::Ref<CarSelectionHandler> CarSelectionHandler::Instance;

namespace {
void fillTowards(const eng::Ref<eng::Image>& bar, float target, float t) {
    if (bar) bar->fillAmount = eng::lerp(bar->fillAmount, target, t);
}
}  // namespace

void CarSelectionHandler::reflect(eng::FieldList<CarSelectionHandler>& r) {
    r.field("loadingBar", &CarSelectionHandler::loadingBar)
        .field("loadingPanel", &CarSelectionHandler::loadingPanel)
        .field("vehicleName", &CarSelectionHandler::vehicleName)
        .field("selectVehicleButton", &CarSelectionHandler::selectVehicleButton)
        .field("buyVehicleButton", &CarSelectionHandler::buyVehicleButton)
        .field("customizeButton", &CarSelectionHandler::customizeButton)
        .field("speed", &CarSelectionHandler::speed)
        .field("accel", &CarSelectionHandler::accel)
        .field("handling", &CarSelectionHandler::handling)
        .field("braking", &CarSelectionHandler::braking)
        .field("itemPrice", &CarSelectionHandler::itemPrice)
        .field("priceIcon", &CarSelectionHandler::priceIcon)
        .field("locked", &CarSelectionHandler::locked)
        .field("playerCurrency", &CarSelectionHandler::playerCurrency)
        .field("vehicleIndex", &CarSelectionHandler::vehicleIndex)
        .field("truckCatalogue", &CarSelectionHandler::truckCatalogue)
        .field("showroom", &CarSelectionHandler::showroom)
        .field("nextScene", &CarSelectionHandler::nextScene)
        .field("backScene", &CarSelectionHandler::backScene);
    r.method("NextArrow", &CarSelectionHandler::NextArrow)
        .method("PreviousArrow", &CarSelectionHandler::PreviousArrow)
        .method("SelectCar", &CarSelectionHandler::SelectCar)
        .method("SelectShown", &CarSelectionHandler::SelectShown)
        .method("Close", &CarSelectionHandler::Close)
        .method("LoadLevelSelection", &CarSelectionHandler::LoadLevelSelection);
}

void CarSelectionHandler::onCreate() {
    Instance = this;
    // The same files the menu scene reads (docs/catalogues.md), checked the same way.
    menuVehicles = MenuCatalogue::load(truckCatalogue, "catalogues/levels.json", "catalogues/customisation.json",
                                       MenuManager::TotalCars, MenuManager::TotalLvls)
                       .vehicles;
    // This has to come before the loop, which copies the ownership of each truck.
    progression::ensureFirstTruckOwned();
    for (size_t i = 0; i < menuVehicles.size(); ++i) {
        MenuVehicle& v = menuVehicles[i];
        // UpdateUI() and SelectCar() go by this copy, not by the saved state.
        v.unlocked = progression::isTruckOwned(static_cast<int>(i));
        if (!showroom) continue;
        // The search does not stop at a match, so if several children show the same template the
        // last one is used.
        for (int c = 0; c < showroom->childCount(); ++c)
            if (auto* s = showroom->child(c)->gameObject().getComponent<ShowroomTruck>(); s && s->resourceName == v.resourceName)
                v.vehicle = showroom->child(c);
        if (!v.vehicle)
            eng::log::error("CarSelectionHandler on \"", name(), "\": the showroom has no truck \"", v.resourceName,
                            "\" of ", truckCatalogue, "; it is offered without a model");
    }
    if (menuVehicles.empty())
        eng::log::error("CarSelectionHandler on \"", name(), "\": ", truckCatalogue, " lists no trucks; nothing to choose");
    if (!loadingPanel)
        eng::log::error("CarSelectionHandler on \"", name(), "\": field \"loadingPanel\" is empty; levels load without it");
    // The inner max keeps the upper bound at 0 for an empty list. With 5 trucks, a scene value of
    // 9 becomes 4.
    vehicleIndex = std::clamp(vehicleIndex, 0, std::max(0, static_cast<int>(menuVehicles.size()) - 1));
    // With both indices equal, the first CycleVehicles() takes the rotation from the starting
    // truck itself.
    prevVehicleIndex = vehicleIndex;
}

void CarSelectionHandler::onDestroy() {
    // Another picker may have taken over Instance by now, and its reference must stay.
    if (Instance == this) Instance.reset();
}

void CarSelectionHandler::onFirstFrame() {
    // The currency is added before CycleVehicles() refreshes the page, so the balance shown
    // already includes this visit.
    PlayerData::AddCurrency(kVisitCurrency);
    CycleVehicles();
}

void CarSelectionHandler::onFrame() {
    if (menuVehicles.empty()) return;
    const MenuVehicle& v = menuVehicles[static_cast<size_t>(vehicleIndex)];
    // Each frame closes the fraction t of the remaining gap, so the bars start fast and slow down.
    // At 0.02 s a frame t is 0.06, and a bar at 0.5 heading for 1.0 moves to 0.53.
    const float t = eng::Time::frameTime() * 3;
    fillTowards(speed, v.speed, t);
    fillTowards(accel, v.acceleration, t);
    fillTowards(handling, v.handling, t);
    fillTowards(braking, v.braking, t);
}

void CarSelectionHandler::UpdateUI() {
    // This page shows the currency balance (each visit adds to it); the trucks' prices are in
    // coins, which the garage pays them with, so they carry the coin icon instead of " Cr".
    if (playerCurrency) playerCurrency->text = "$ " + eng::formatN0(PlayerData::currency);
    if (loadingPanel) loadingPanel->setActive(false);
    if (menuVehicles.empty()) return;
    const MenuVehicle& v = menuVehicles[static_cast<size_t>(vehicleIndex)];
    // SelectCar() makes the same test, so the select button is offered just for trucks it will
    // accept.
    const bool owned = v.unlocked && v.available;
    if (vehicleName) vehicleName->text = v.name;
    if (itemPrice) itemPrice->text = owned ? "" : eng::formatN0(v.price);
    if (priceIcon) priceIcon->setActive(!owned);
    if (locked) locked->setEnabled(!owned);
    if (selectVehicleButton) selectVehicleButton->gameObject().setActive(owned);
    if (buyVehicleButton) buyVehicleButton->gameObject().setActive(!owned);
}

void CarSelectionHandler::NextArrow() {
    if (menuVehicles.empty()) return;
    prevVehicleIndex = vehicleIndex;
    // The remainder wraps the last truck to the first: with 5 trucks, (4 + 1) % 5 is 0.
    vehicleIndex = (vehicleIndex + 1) % static_cast<int>(menuVehicles.size());
    CycleVehicles();
}

void CarSelectionHandler::PreviousArrow() {
    if (menuVehicles.empty()) return;
    prevVehicleIndex = vehicleIndex;
    // The first truck is handled apart because -1 % 5 is -1 in C++, which is no valid index.
    vehicleIndex = vehicleIndex == 0 ? static_cast<int>(menuVehicles.size()) - 1 : vehicleIndex - 1;
    CycleVehicles();
}

void CarSelectionHandler::CycleVehicles() {
    // The angle of the truck being left is read so the next one can take it over and the display
    // does not jump. Without a previous model the default rotation is used.
    eng::Transform* prev = menuVehicles.empty() ? nullptr : menuVehicles[static_cast<size_t>(prevVehicleIndex)].vehicle.get();
    const eng::Quat turned = prev ? prev->rotation() : eng::Quat{};
    for (size_t i = 0; i < menuVehicles.size(); ++i) {
        eng::Transform* t = menuVehicles[i].vehicle.get();
        if (!t) continue;
        // The rotation is set before the model is activated, so it does not appear at its old
        // angle.
        if (static_cast<int>(i) == vehicleIndex) t->setRotation(turned);
        t->gameObject().setActive(static_cast<int>(i) == vehicleIndex);
    }
    UpdateUI();
}

void CarSelectionHandler::SelectShown() { SelectCar(vehicleIndex); }

void CarSelectionHandler::SelectCar(int Index) {
    if (Index < 0 || Index >= static_cast<int>(menuVehicles.size())) {
        eng::log::error("CarSelectionHandler: SelectCar(", Index, "): there is no such truck in ", truckCatalogue);
        return;
    }
    const MenuVehicle& v = menuVehicles[static_cast<size_t>(Index)];
    if (!v.unlocked || !v.available) {
        eng::log::info("CarSelectionHandler: \"", v.name, "\" is not owned; it cannot race");
        return;
    }
    // A second press during a load would start another one. LoadLevelSelection() clears async when
    // a load fails, which lets the player try again.
    if (async) return;  // on its way
    // The scene is checked before anything is saved, so a missing one leaves the saved truck as it
    // was and plays no sound.
    if (!scenecheck::inBuild(nextScene, *this, "the select button")) return;
    vehicleIndex = Index;
    eng::Store::setString(savekeys::kPlayerVehicle, v.resourceName);
    playButtonSound();
    startSequence(LoadLevelSelection());
}

eng::Sequence CarSelectionHandler::LoadLevelSelection() {
    if (loadingPanel) loadingPanel->setActive(true);
    async = eng::SceneManager::loadSceneAsync(nextScene);
    // Waiting one frame per pass keeps the game running and lets the bar follow the progress. A
    // null handle skips the loop.
    while (async && !async->isDone()) {
        if (loadingBar) loadingBar->fillAmount = async->progress();
        co_await eng::nextFrame();
    }
    // After a successful load async stays set, so further choices remain blocked; only a failure
    // clears it and hides the panel again.
    if (async && async->failed()) {
        eng::log::error("CarSelectionHandler on \"", name(), "\": the scene \"", nextScene, "\" did not load; staying here");
        async.reset();
        if (loadingPanel) loadingPanel->setActive(false);
    }
}

void CarSelectionHandler::Close() {
    if (scenecheck::inBuild(backScene, *this, "the back button")) eng::SceneManager::loadScene(backScene);
}
