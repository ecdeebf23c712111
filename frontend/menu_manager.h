#pragma once
// The controller of the menu scene "CarMenu", where the player picks a game mode, a truck and
// a level: it holds the catalogues (read from the data files the scene names), runs the page
// machine over the scene's eight panels, opens the three pages, sells trucks, levels, colours
// and rims, keeps the settings, writes the race preferences and loads the level's scene behind
// the loading panel.
//
// Four statics outlive the scene; the race scene reads them: LvlNo, LvlReward, TotalLvls,
// TotalCars.
//
// The methods are spread over files by job: menu_manager.cpp (the page machine),
// menu_manager_race.cpp (choosing a level and loading it), menu_manager_purchases.cpp (buying
// and customising), menu_manager_settings.cpp (the settings controls).

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/menu_catalogue.h"
#include "monetisation/reward_number.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "vehicles/truck_paint.h"

namespace eng {
class Text;
class Image;
class Button;
class Slider;
class Dropdown;
class InputField;
class Toggle;
class Canvas;
}  // namespace eng

class GameModeSelectionHandler;
class UpgradePageHandler;
class LvlSelectionHandler;

class MenuManager : public eng::Component {
    ENG_COMPONENT(MenuManager)
public:
    /// The page on show. 6 is not used.
    enum class State { Main = 0, VehicleSelect = 1, TrackSelect = 2, Customize = 3, Settings = 4, GameMode = 5, Loading = 7 };

    // ---- values that outlive the scene ----
    /// The level chosen in the menu, from 1; 0 until one is chosen.
    static inline int LvlNo = 0;
    /// Coins the chosen level pays to the winner (100 x level + 100 when chosen).
    static inline int LvlReward = 0;
    /// Levels per game mode.
    static inline int TotalLvls = 30;
    /// Trucks in the catalogue.
    static inline int TotalCars = 10;

    /// The live menu manager; empty outside "CarMenu".
    static eng::Ref<MenuManager> Instance;

    State state = State::GameMode;

    // ---- catalogues: the files (content paths) and what they list ----
    std::string truckCatalogue = kTruckCatalogueFile;
    std::string levelCatalogue = "catalogues/levels.json";
    std::string customisationCatalogue = kCustomisationCatalogueFile;
    std::vector<MenuVehicle> menuVehicles;
    std::vector<MenuTrack> menuTracks;
    std::vector<VisualUpgrade> bodyColors;
    std::vector<VisualUpgrade> rims;

    // ---- the eight panels (required) ----
    eng::Ref<eng::GameObject> mainPanel, vehicleSelectPanel, trackSelectPanel, customizePanel, settingsPanel, promptPanel,
        loadingPanel, GameModePanel;

    // ---- texts, buttons and images; every one optional ----
    eng::Ref<eng::Text> playerCurrency, menuState, vehicleName;
    std::vector<eng::Ref<eng::Text>> currencyTexts;  // the currency balance, wherever it shows
    eng::Ref<eng::GameObject> selectVehicleButton, buyVehicleButton, customizeButton, videoTruckButton;
    eng::Ref<eng::Image> speed, accel, handling, braking;
    eng::Ref<eng::Text> speedValue, accelValue, handlingValue, brakingValue;
    eng::Ref<eng::GameObject> UpgradeNextBtn, UpgradePrevBtn, LvlSelectionNextBtn, LvlSelectionPrevBtn;
    eng::Ref<eng::Image> trackImage;
    eng::Ref<eng::Text> trackName, raceType, lapCount, aiCount, aiDifficulty, bestTime, trackLength;
    eng::Ref<eng::GameObject> raceButton, buyTrackButton, apply, buy;
    eng::Ref<eng::GameObject> colorsPanel;
    std::vector<eng::Ref<eng::Text>> bodyColorPriceTexts, rimPriceTexts;  // item i's price label
    eng::Ref<eng::Text> purchaseMessage;  // why a purchase did not happen
    eng::Ref<eng::Text> loadingLevelName;

    // ---- customisation cart (Buy, SelectColor, SelectRim) ----
    int incartCr = 0, bodyColPrice = 0, rimPrice = 0, upgradePrice = 0;
    int selectedColorID = -1, selectedRimID = -1, selectedUpgradeID = -1;

    // ---- settings controls ----
    eng::Ref<eng::InputField> playerName;
    eng::Ref<eng::Slider> masterVolume;
    eng::Ref<eng::Dropdown> graphicLevel;
    eng::Ref<eng::Toggle> mobileTouchSteer, mobileTiltSteer, mobileAutoAcceleration;
    bool applyExpensiveGraphicChanges = false;

    eng::Ref<eng::Image> loadingBar;
    eng::Ref<eng::Text> promptTitle, promptText;
    eng::Ref<eng::Button> accept, cancel;
    eng::Ref<eng::Text> itemPrice;
    eng::Ref<eng::Text> cartTotalText;  // the customisation cart's total
    eng::Ref<eng::GameObject> locked;
    eng::Ref<eng::Image> cart;
    eng::Ref<eng::GameObject> upgradeNextArrow, upgradePrevArrow;

    // ---- showroom ----
    bool autoRotateVehicles = true;
    bool rotateVehicleByDrag = true;
    float rotateSpeed = 5;  // turntable, degrees per second

    int maxOpponents = 5;  // upper bound of AdjustAiCount
    int raceTypes = 7;     // upper bound of AdjustRaceType
    int vehicleIndex = 0, prevVehicleIndex = 0;
    int trackIndex = 0;    // level shown, from 0
    int raceTypeIndex = 1, aiDiffIndex = 1;
    std::shared_ptr<eng::AsyncLoad> async;
    State previousState = State::GameMode;
    bool raycastTarget = false;
    bool _autoRotate = true;
    float rotateDir = 1;
    std::optional<PaintLook> lastColTex, lastRimTex;  // the truck's paint before a preview
    /// The truck was turned by a drag on the truck page: its select button waits for a mode.
    bool IsCarRotatedWithDrag = false;

    eng::Ref<GameModeSelectionHandler> GameModeRef;
    eng::Ref<UpgradePageHandler> UpgradeRef;
    eng::Ref<LvlSelectionHandler> LvlSelectionRef;
    std::string GameModeType;
    RaceType _raceType = RaceType::Circuit;  // the game mode's race type
    eng::Ref<eng::Canvas> mainCanvas;
    float canvasScale = 1;
    float OffsetX = 640, OffsetY = 360;  // half the canvas, reference units

    /// Seconds on the loading panel before the level's scene starts loading.
    float loadingDelay = 3;

    static void reflect(eng::FieldList<MenuManager>& r);
    void onCreate() override;
    void onDestroy() override;
    void onFirstFrame() override;
    void onFrame() override;

    // ---- buttons (menu_manager.cpp) ----
    void GameModeClick(int Type);
    void ChooseVehicle();
    void TrackSelect();
    void Customize();
    void Settings();
    void Back();
    void NextArrow();
    void PreviousArrow();
    void CycleTracks();
    /// The main panel's buttons: back to the game modes, and out to the main menu scene.
    void OpenGameModes();
    void LeaveToMainMenu();

    // ---- levels and the race (menu_manager_race.cpp) ----
    /// A level tile's play button; `Index` is the level number from 1.
    void SelectLevel(int Index);
    void LockedLevelSelect();
    /// Races the level at trackIndex with its own settings (no level number, no reward).
    void Play();
    void AdjustRaceType(int val);
    void AdjustLaps(int val);
    void AdjustAiCount(int val);
    void AdjustAiDifficulty(int val);
    eng::Sequence LoadScene();

    // ---- purchases and customisation (menu_manager_purchases.cpp) ----
    void Buy();
    void CreatePromptPanel(const std::string& title, const std::string& prompt);
    void AcceptPrompt();
    void ClosePromptPanel();
    void SelectColor(int c);
    void SelectRim(int r);
    void ApplyCustomizationChanges();
    void ApplyColorCustomization(int bodyCol, int tovehicleIndex);
    void ApplyRimCustomization(int rimIndex, int tovehicleIndex);
    void LoadCustomizations();
    void CheckForUnlockedCustomizations();
    void RevertCustomizationChanges();
    /// Reward of the truck page's truck video: the truck on show becomes owned.
    void videotruckreward();

    // ---- settings (menu_manager_settings.cpp) ----
    void SetMasterVolFromSlider();
    void SetPlayerNameFromInputField();
    void GetGrahicLevelFromDropdown();
    void ToggleAutoAccel();
    void ToggleTouchControl(bool b);
    void ToggleTiltControl(bool b);
    void SetGraphicsQuality(int level);

    // ---- internal ----
    void LoadValues();
    void CycleVehicles();
    void UpdateUI();
    void UpdateUpgradePage();
    void UpdateLvlSelectionPage();
    void CheckForUnlockedVehiclesAndTracks();
    void LerpStats();
    void RotateVehicle();
    void ButtonSFX();

    /// The truck or level shown now; null when the catalogue is empty.
    MenuVehicle* shownVehicle();
    MenuTrack* shownTrack();
    /// Unlocked levels of the current mode, read from the store and kept within 1..the
    /// catalogue's level count (a bad saved value is logged).
    int unlockedLevelCount() const;
    /// Shows `on` on the object, when assigned.
    static void show(const eng::Ref<eng::GameObject>& g, bool on);
    /// The coin and currency balances on every label that shows them.
    void refreshBalances();
    /// The live manager's canvas offsets into `x` and `y` (left as they are without one).
    static void copyOffsets(float& x, float& y);
    /// A page's video button: the button sound and the rewarded video of reward `n`.
    static void watchVideo(RewardNumber n);
    /// A page's coin video has paid: 2500 coins, shown on `pageCoins` and everywhere else.
    void payVideoCoins(eng::Text* pageCoins);

private:
    void showPanels(State s);
    void updateTruckButtons();
    void registerRewards();
    /// The canvas offsets for the screen now.
    void updateCanvasOffsets();
    /// After a resize: new offsets, and the open page's corner widgets put at their places.
    void followScreen();
    eng::Vec2 lastScreen_{0, 0};
    /// The prompt's buttons: accept runs AcceptPrompt (`confirm`) or only closes; cancel shows
    /// with a confirmation and closes.
    void preparePrompt(bool confirm);
    /// Puts item `id` of `items` (the rims, or the body colours) on the shown truck for a look,
    /// pricing it into the cart.
    void preview(const std::vector<VisualUpgrade>& items, bool rimsNotBody, int id);
    void readStoredSelection();
    void refreshLevelTiles();
    bool backOverPopup();
    mutable std::set<std::string> warnedKeys_;  // saved values already reported out of range
    bool settingControls_ = false;  // inside a settings handler: no re-entry
    bool loadStarted_ = false;
    /// Levels bought with currency, by level index (kept across the menu's counts).
    bool levelBought(int index) const;
};

template <>
struct eng::EnumNames<MenuManager::State> {
    static constexpr std::array<std::string_view, 8> names{"Main",     "VehicleSelect", "TrackSelect", "Customize",
                                                           "Settings", "GameMode",      "",            "Loading"};
};
