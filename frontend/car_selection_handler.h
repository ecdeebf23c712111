#pragma once
// The truck picker of the selection flow (scene "CarSelection"): the trucks of the catalogue
// one at a time in the showroom, with their stats, price and lock; arrows that wrap round;
// choosing an owned truck saves it as the racing truck ("PlayerVehicle") and loads the level
// picker behind the loading panel with a progress bar. Every visit adds 10000 to the
// currency balance.
//
// The trucks come from the truck catalogue (docs/catalogues.md); each truck's model is the
// showroom object under `showroom` whose ShowroomTruck shows that truck's template.

#include <memory>
#include <string>
#include <vector>

#include "frontend/menu_catalogue.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"

namespace eng {
class Image;
class Text;
class Button;
}  // namespace eng

class CarSelectionHandler : public eng::Component {
    ENG_COMPONENT(CarSelectionHandler)
public:
    enum class State { Main = 0, VehicleSelect = 1, TrackSelect = 2, Customize = 3, Settings = 4, Loading = 5 };

    static eng::Ref<CarSelectionHandler> Instance;

    std::vector<MenuVehicle> menuVehicles;  // read from truckCatalogue on create
    eng::Ref<eng::Image> loadingBar;
    eng::Ref<eng::GameObject> loadingPanel;  // required
    eng::Ref<eng::Text> vehicleName;
    eng::Ref<eng::Button> selectVehicleButton, buyVehicleButton, customizeButton;
    eng::Ref<eng::Image> speed, accel, handling, braking;  // stat bars
    eng::Ref<eng::Text> itemPrice;
    eng::Ref<eng::GameObject> priceIcon;  // the coin beside the price, shown with it
    eng::Ref<eng::Image> locked;
    eng::Ref<eng::Text> playerCurrency;
    std::shared_ptr<eng::AsyncLoad> async;
    int vehicleIndex = 0;
    int prevVehicleIndex = 0;
    State state = State::VehicleSelect;  // not driven

    std::string truckCatalogue = "catalogues/trucks.json";
    eng::Ref<eng::Transform> showroom;  // parent of the showroom trucks
    std::string nextScene = "LevelSelection";
    std::string backScene = "GameMode";

    static constexpr int kVisitCurrency = 10000;

    static void reflect(eng::FieldList<CarSelectionHandler>& r);
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

    void UpdateUI();
    void NextArrow();
    void PreviousArrow();
    void CycleVehicles();
    /// Chooses truck `Index` (from 0) and goes on to the level picker.
    void SelectCar(int Index);
    /// The select button: the truck on show.
    void SelectShown();
    void Close();
    eng::Sequence LoadLevelSelection();
};
