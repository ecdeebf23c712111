/*
 * Runs the menu scene as a state machine over its panels. Button handlers such as GameModeClick
 * and Back change `state` and call UpdateUI, which shows the matching panel and fills it. The page
 * components do their own sliding and are kept in step by copying vehicleIndex and trackIndex into
 * them. onCreate has to load the catalogues before the saved values, which are checked against
 * those lists. Each frame then follows window resizes, handles the back key, turns the showroom
 * truck and eases the stat bars.
 */
#include "frontend/menu_manager.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.h"
#include "frontend/game_mode_selection_handler.h"
#include "frontend/game_mode_unlock_pop.h"
#include "frontend/panel_tweens.h"
#include "frontend/lvl_selection_handler.h"
#include "frontend/showroom_truck.h"
#include "state/stored_value.h"
#include "frontend/upgrade_page_handler.h"
#include "monetisation/ad_manager.h"
#include "monetisation/reward_handlers.h"
#include "monetisation/reward_number.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "state/player_data.h"
#include "state/progression.h"
#include "state/save_keys.h"
#include "state/store_manager.h"

eng::Ref<MenuManager> MenuManager::Instance;

void MenuManager::reflect(eng::FieldList<MenuManager>& r) {
    r.field("state", &MenuManager::state)
        .field("truckCatalogue", &MenuManager::truckCatalogue)
        .field("levelCatalogue", &MenuManager::levelCatalogue)
        .field("customisationCatalogue", &MenuManager::customisationCatalogue)
        .field("mainPanel", &MenuManager::mainPanel)
        .field("vehicleSelectPanel", &MenuManager::vehicleSelectPanel)
        .field("trackSelectPanel", &MenuManager::trackSelectPanel)
        .field("customizePanel", &MenuManager::customizePanel)
        .field("settingsPanel", &MenuManager::settingsPanel)
        .field("promptPanel", &MenuManager::promptPanel)
        .field("loadingPanel", &MenuManager::loadingPanel)
        .field("GameModePanel", &MenuManager::GameModePanel)
        .field("playerCurrency", &MenuManager::playerCurrency)
        .field("menuState", &MenuManager::menuState)
        .field("vehicleName", &MenuManager::vehicleName)
        .field("currencyTexts", &MenuManager::currencyTexts)
        .field("selectVehicleButton", &MenuManager::selectVehicleButton)
        .field("buyVehicleButton", &MenuManager::buyVehicleButton)
        .field("customizeButton", &MenuManager::customizeButton)
        .field("videoTruckButton", &MenuManager::videoTruckButton)
        .field("speed", &MenuManager::speed)
        .field("accel", &MenuManager::accel)
        .field("handling", &MenuManager::handling)
        .field("braking", &MenuManager::braking)
        .field("speedValue", &MenuManager::speedValue)
        .field("accelValue", &MenuManager::accelValue)
        .field("handlingValue", &MenuManager::handlingValue)
        .field("brakingValue", &MenuManager::brakingValue)
        .field("UpgradeNextBtn", &MenuManager::UpgradeNextBtn)
        .field("UpgradePrevBtn", &MenuManager::UpgradePrevBtn)
        .field("LvlSelectionNextBtn", &MenuManager::LvlSelectionNextBtn)
        .field("LvlSelectionPrevBtn", &MenuManager::LvlSelectionPrevBtn)
        .field("trackImage", &MenuManager::trackImage)
        .field("trackName", &MenuManager::trackName)
        .field("raceType", &MenuManager::raceType)
        .field("lapCount", &MenuManager::lapCount)
        .field("aiCount", &MenuManager::aiCount)
        .field("aiDifficulty", &MenuManager::aiDifficulty)
        .field("bestTime", &MenuManager::bestTime)
        .field("trackLength", &MenuManager::trackLength)
        .field("raceButton", &MenuManager::raceButton)
        .field("buyTrackButton", &MenuManager::buyTrackButton)
        .field("apply", &MenuManager::apply)
        .field("buy", &MenuManager::buy)
        .field("colorsPanel", &MenuManager::colorsPanel)
        .field("bodyColorPriceTexts", &MenuManager::bodyColorPriceTexts)
        .field("rimPriceTexts", &MenuManager::rimPriceTexts)
        .field("purchaseMessage", &MenuManager::purchaseMessage)
        .field("loadingLevelName", &MenuManager::loadingLevelName)
        .field("playerName", &MenuManager::playerName)
        .field("masterVolume", &MenuManager::masterVolume)
        .field("graphicLevel", &MenuManager::graphicLevel)
        .field("mobileTouchSteer", &MenuManager::mobileTouchSteer)
        .field("mobileTiltSteer", &MenuManager::mobileTiltSteer)
        .field("mobileAutoAcceleration", &MenuManager::mobileAutoAcceleration)
        .field("applyExpensiveGraphicChanges", &MenuManager::applyExpensiveGraphicChanges)
        .field("loadingBar", &MenuManager::loadingBar)
        .field("promptTitle", &MenuManager::promptTitle)
        .field("promptText", &MenuManager::promptText)
        .field("accept", &MenuManager::accept)
        .field("cancel", &MenuManager::cancel)
        .field("itemPrice", &MenuManager::itemPrice)
        .field("cartTotalText", &MenuManager::cartTotalText)
        .field("locked", &MenuManager::locked)
        .field("cart", &MenuManager::cart)
        .field("upgradeNextArrow", &MenuManager::upgradeNextArrow)
        .field("upgradePrevArrow", &MenuManager::upgradePrevArrow)
        .field("autoRotateVehicles", &MenuManager::autoRotateVehicles)
        .field("rotateVehicleByDrag", &MenuManager::rotateVehicleByDrag)
        .field("rotateSpeed", &MenuManager::rotateSpeed)
        .field("maxOpponents", &MenuManager::maxOpponents)
        .field("raceTypes", &MenuManager::raceTypes)
        .field("GameModeRef", &MenuManager::GameModeRef)
        .field("UpgradeRef", &MenuManager::UpgradeRef)
        .field("LvlSelectionRef", &MenuManager::LvlSelectionRef)
        .field("_raceType", &MenuManager::_raceType)
        .field("mainCanvas", &MenuManager::mainCanvas)
        .field("loadingDelay", &MenuManager::loadingDelay);
    r.method("GameModeClick", &MenuManager::GameModeClick)
        .method("ChooseVehicle", &MenuManager::ChooseVehicle)
        .method("TrackSelect", &MenuManager::TrackSelect)
        .method("Customize", &MenuManager::Customize)
        .method("Settings", &MenuManager::Settings)
        .method("Back", &MenuManager::Back)
        .method("NextArrow", &MenuManager::NextArrow)
        .method("PreviousArrow", &MenuManager::PreviousArrow)
        .method("CycleTracks", &MenuManager::CycleTracks)
        .method("OpenGameModes", &MenuManager::OpenGameModes)
        .method("LeaveToMainMenu", &MenuManager::LeaveToMainMenu)
        .method("Play", &MenuManager::Play)
        .method("SelectLevel", &MenuManager::SelectLevel)
        .method("LockedLevelSelect", &MenuManager::LockedLevelSelect)
        .method("AdjustRaceType", &MenuManager::AdjustRaceType)
        .method("AdjustLaps", &MenuManager::AdjustLaps)
        .method("AdjustAiCount", &MenuManager::AdjustAiCount)
        .method("AdjustAiDifficulty", &MenuManager::AdjustAiDifficulty)
        .method("LoadScene", &MenuManager::LoadScene)
        .method("Buy", &MenuManager::Buy)
        .method("AcceptPrompt", &MenuManager::AcceptPrompt)
        .method("ClosePromptPanel", &MenuManager::ClosePromptPanel)
        .method("SelectColor", &MenuManager::SelectColor)
        .method("SelectRim", &MenuManager::SelectRim)
        .method("ApplyCustomizationChanges", &MenuManager::ApplyCustomizationChanges)
        .method("videotruckreward", &MenuManager::videotruckreward)
        .method("SetMasterVolFromSlider", &MenuManager::SetMasterVolFromSlider)
        .method("SetPlayerNameFromInputField", &MenuManager::SetPlayerNameFromInputField)
        .method("GetGrahicLevelFromDropdown", &MenuManager::GetGrahicLevelFromDropdown)
        .method("ToggleAutoAccel", &MenuManager::ToggleAutoAccel)
        .method("ToggleTouchControl", &MenuManager::ToggleTouchControl)
        .method("ToggleTiltControl", &MenuManager::ToggleTiltControl);
}

// ---------------------------------------------------------------- lifecycle

void MenuManager::onCreate() {
    // The pages' static references are published here from the scene fields, so page code and
    // reward handlers reach the same objects this menu uses.
    GameModeSelectionHandler::Instance = GameModeRef;
    UpgradePageHandler::Instance = UpgradeRef;
    LvlSelectionHandler::Instance = LvlSelectionRef;

    // The lists are cut at TotalCars and TotalLvls, so their indexes stay below those limits.
    MenuCatalogue c = MenuCatalogue::load(truckCatalogue, levelCatalogue, customisationCatalogue, TotalCars, TotalLvls);
    menuVehicles = std::move(c.vehicles);
    menuTracks = std::move(c.tracks);
    bodyColors = std::move(c.bodyColors);
    rims = std::move(c.rims);
    // Each catalogue truck stands in the showroom as the page's truck of the same index.
    std::vector<eng::Ref<eng::GameObject>> cars = UpgradeRef ? UpgradeRef->AllCars : std::vector<eng::Ref<eng::GameObject>>{};
    for (size_t i = 0; i < menuVehicles.size(); ++i) {
        MenuVehicle& v = menuVehicles[i];
        eng::GameObject* car = i < cars.size() ? cars[i].get() : nullptr;
        ShowroomTruck* s = car ? car->getComponent<ShowroomTruck>() : nullptr;
        // Position alone is not trusted: the showroom object must also carry the same
        // resourceName. On a mismatch the truck keeps an empty `vehicle`, which CycleVehicles and
        // RotateVehicle test before use.
        if (!s || s->resourceName != v.resourceName) {
            eng::log::error("MenuManager: field \"AllCars\" of the truck page: entry ", i, " is not the showroom truck \"",
                            v.resourceName, "\" of ", truckCatalogue, " (regenerate the scene with tools/menus/car_menu.py)");
            continue;
        }
        v.vehicle = &car->transform();
    }

    // Needs the lists filled above. Against an empty list, readStoredSelection would reject
    // whatever truck index is saved.
    LoadValues();
    Instance = this;
    registerRewards();
    eng::log::info("MenuManager: ", menuVehicles.size(), " trucks, ", menuTracks.size(), " levels, ", bodyColors.size(),
                   " colours, ", rims.size(), " rims");
}

void MenuManager::onDestroy() {
    // If another menu object has already taken Instance, its reference must survive the
    // destruction of this one.
    if (Instance == this) Instance.reset();
}

void MenuManager::registerRewards() {
    // The menu's pages pay their videos; a stale number from another scene never reaches
    // them, since these handlers go with the scene (RewardHandlers forgets a destroyed page).
    eng::Ref<MenuManager> self(this);
    // The lambdas test `self` and the page when the reward is paid, not when they are registered.
    // A page left unset in the scene makes its reward do nothing.
    RewardHandlers::add(RewardNumber::TimeTrialMode, *this, [self] {
        if (self && self->GameModeRef) self->GameModeRef->videomode2reward();
    });
    RewardHandlers::add(RewardNumber::EliminationMode, *this, [self] {
        if (self && self->GameModeRef) self->GameModeRef->videomode3reward();
    });
    RewardHandlers::add(RewardNumber::LevelPageCoins, *this, [self] {
        if (self && self->LvlSelectionRef) self->LvlSelectionRef->videocoinreward();
    });
    RewardHandlers::add(RewardNumber::TruckPageCoins, *this, [self] {
        if (self && self->UpgradeRef) self->UpgradeRef->videocoinreward();
    });
    RewardHandlers::add(RewardNumber::ShownTruck, *this, [self] {
        if (self) self->videotruckreward();
    });
    RewardHandlers::add(RewardNumber::LockedLevel, *this, [self] {
        if (self && self->LvlSelectionRef) self->LvlSelectionRef->watchtounlock();
    });
}

void MenuManager::LoadValues() {
    IsCarRotatedWithDrag = false;
    PlayerData::LoadCurrency();
    readStoredSelection();
    if (masterVolume) {
        // The default stays in place when no float can be read from the save.
        float v = savekeys::kDefaultMasterVolume;
        if (std::optional<float> f = storedvalue::readFloat(savekeys::kMasterVolume)) v = *f;
        // The range test is negated so that NaN, which fails both comparisons, enters the branch
        // too. clamp cannot repair NaN, so a value that is not finite becomes 1, while 1.4 is
        // clamped to 1.
        if (!(v >= 0 && v <= 1)) {
            eng::log::warning("MenuManager: saved \"MasterVolume\" ", v, " is outside 0..1; the slider shows it clamped");
            v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
        }
        // Showing a saved value is not a change made by the player, so it is set without notifying
        // listeners.
        masterVolume->setValueWithoutNotify(v);
    }
    if (std::optional<int> g = storedvalue::readInt(savekeys::kGraphicLevel)) {
        if (*g < 0 || *g >= eng::Quality::levelCount()) {
            eng::log::warning("MenuManager: saved \"GraphicLevel\" ", *g, " is not a quality level (0..",
                              eng::Quality::levelCount() - 1, "); the nearest is used (the saved value is kept)");
            // The nearest valid level is applied: with 4 levels, a saved 7 gives 3 and a saved -1
            // gives 0.
            eng::Quality::set(std::clamp(*g, 0, eng::Quality::levelCount() - 1), applyExpensiveGraphicChanges);
        } else {
            SetGraphicsQuality(*g);
        }
    }
    if (playerName && eng::Store::hasKey(savekeys::kPlayerName))
        playerName->setText(eng::Store::getString(savekeys::kPlayerName));
    // Anything other than the stored true text, a missing value included, shows the toggle as off.
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->setIsOnWithoutNotify(eng::Store::getString(savekeys::kAutoAcceleration) == savekeys::kTrue);
    // Nothing saved yet (no race run) means touch steering, which the race then saves.
    const std::string steer = eng::Store::getString(savekeys::kMobileControlType, savekeys::kTouch);
    // Both toggles are derived from the one saved string. A text that is neither kTouch nor kTilt
    // leaves both off.
    if (mobileTouchSteer) mobileTouchSteer->setIsOnWithoutNotify(steer == savekeys::kTouch);
    if (mobileTiltSteer) mobileTiltSteer->setIsOnWithoutNotify(steer == savekeys::kTilt);
    // Also puts trackIndex on the last open level, which is the level the first pages then work
    // with.
    CheckForUnlockedVehiclesAndTracks();
    LoadCustomizations();
}

void MenuManager::readStoredSelection() {
    std::optional<int> v = storedvalue::readInt(savekeys::kSelectedVehicle);
    // Nothing saved leaves vehicleIndex as it was.
    if (!v) return;
    if (*v < 0 || *v >= static_cast<int>(menuVehicles.size())) {
        eng::log::warning("MenuManager: saved \"SelectedVehicle\" ", *v, " is not a truck of ", truckCatalogue, " (0..",
                          static_cast<int>(menuVehicles.size()) - 1, "); truck 0 is shown");
        return;
    }
    // The index is copied to the truck page at once, so both agree before the first frame parks
    // the trucks.
    vehicleIndex = *v;
    if (UpgradeRef) UpgradeRef->SelectedCarIndex = vehicleIndex;
}

void MenuManager::onFirstFrame() {
    state = State::GameMode;
    if (UpgradeRef) UpgradeRef->parkAll(vehicleIndex);
    // CycleVehicles ends in UpdateUpgradePage, which shows the truck panel. UpdateUI has to follow
    // it, so that the panel belonging to `state` is the one left visible.
    CycleVehicles();
    UpdateUI();
    eng::Ref<MenuManager> self(this);
    if (masterVolume)
        masterVolume->onValueChanged.addListener([self](float) {
            if (self) self->SetMasterVolFromSlider();
        });
    if (playerName)
        playerName->onEndEdit.addListener([self](const std::string&) {
            if (self) self->SetPlayerNameFromInputField();
        });
    if (graphicLevel) {
        // Rebuilt from the quality levels so that an option's position equals its level index.
        // Entries left in the list would shift that match.
        graphicLevel->options.clear();
        for (int i = 0; i < eng::Quality::levelCount(); ++i) graphicLevel->options.push_back(eng::Quality::name(i));
        graphicLevel->setValueWithoutNotify(eng::Quality::current());
        graphicLevel->onValueChanged.addListener([self](int) {
            if (self) self->GetGrahicLevelFromDropdown();
        });
    }
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->onValueChanged.addListener([self](bool) {
            if (self) self->ToggleAutoAccel();
        });
    // Keeps the scene's setting, because RotateVehicle switches autoRotateVehicles off while a
    // truck is held and switches it back on just when this is true.
    _autoRotate = autoRotateVehicles;
    // -1 stands for no choice. 0 is a real item, which is why UpdateUI tests for >= 0.
    selectedColorID = selectedRimID = selectedUpgradeID = -1;
}

void MenuManager::onFrame() {
    followScreen();
    // backOverPopup comes last in the condition because it closes a popup as a side effect. It
    // must not run when the key was not pressed or has already been used elsewhere.
    if (eng::Input::backKeyDown() && !eng::EventSystem::backConsumed() && !backOverPopup()) Back();
    RotateVehicle();
    LerpStats();
}

bool MenuManager::backOverPopup() {
    // The back key closes an open popup before it leaves the page under it.
    if (promptPanel && promptPanel->activeSelf()) {
        ClosePromptPanel();
        return true;
    }
    if (GameModeUnlockPop* pop = GameModeUnlockPop::Instance.get(); pop && pop->isOpen()) {
        pop->Close();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- catalogue state

MenuVehicle* MenuManager::shownVehicle() {
    if (menuVehicles.empty()) return nullptr;
    // The clamp is written back, so asking for the shown truck also repairs the index: with 5
    // trucks, 9 becomes 4. The returned pointer leads into menuVehicles and holds until that list
    // is changed.
    vehicleIndex = std::clamp(vehicleIndex, 0, static_cast<int>(menuVehicles.size()) - 1);
    return &menuVehicles[static_cast<size_t>(vehicleIndex)];
}

MenuTrack* MenuManager::shownTrack() {
    if (menuTracks.empty()) return nullptr;
    // Same repair for trackIndex; callers get null just when the level list is empty.
    trackIndex = std::clamp(trackIndex, 0, static_cast<int>(menuTracks.size()) - 1);
    return &menuTracks[static_cast<size_t>(trackIndex)];
}

int MenuManager::unlockedLevelCount() const {
    std::optional<std::string_view> key = progression::modeKey(progression::levelListMode(_raceType));
    if (!key) return 1;
    // The lower limit of 1 keeps the clamp bounds in order even with no levels loaded.
    const int levels = std::max(1, std::min(TotalLvls, static_cast<int>(menuTracks.size())));
    std::optional<int> v = storedvalue::readInt(*key);
    if (!v) return 1;
    // insert succeeds once per key, so a bad value is logged a single time although this runs at
    // each page refresh. With 30 levels, a saved 40 counts as 30 and a saved 0 as 1.
    if ((*v < 1 || *v > levels) && warnedKeys_.insert(std::string(*key)).second) {
        eng::log::warning("MenuManager: saved \"", *key, "\" = ", *v, " is outside 1..", levels, "; ",
                          std::clamp(*v, 1, levels), " levels are shown open (the saved value is kept)");
    }
    return std::clamp(*v, 1, levels);
}

bool MenuManager::levelBought(int index) const {
    // `index` must be a valid position in menuTracks, as there is no check here. The level's name
    // is itself the saved key, and the value 1 means bought.
    const std::string& name = menuTracks[static_cast<size_t>(index)].name;
    return eng::Store::getInt(name, 0) == 1;
}

void MenuManager::CheckForUnlockedVehiclesAndTracks() {
    // Has to run before the flags are read, so the loop below already sees the first truck as
    // owned.
    progression::ensureFirstTruckOwned();
    // A truck won in a race's reward table is saved under its name; it is owned too.
    for (size_t i = 0; i < menuVehicles.size(); ++i)
        menuVehicles[i].unlocked = progression::isTruckOwned(static_cast<int>(i)) || eng::Store::getInt(menuVehicles[i].name, 0) == 1;
    const int n = unlockedLevelCount();
    // A side effect callers must allow for: with 3 open levels trackIndex becomes 2, whichever
    // level was shown before. watchtounlock puts its own index back afterwards.
    trackIndex = n - 1;
    // A level bought with currency stays playable whatever the mode's count says.
    for (size_t j = 0; j < menuTracks.size(); ++j)
        menuTracks[j].unlocked = static_cast<int>(j) < n || levelBought(static_cast<int>(j));
}

// ---------------------------------------------------------------- the page machine

void MenuManager::show(const eng::Ref<eng::GameObject>& g, bool on) {
    // Calls setActive on a real change alone. An empty reference is accepted, so optional scene
    // fields need no test at the call sites.
    if (g && g->activeSelf() != on) g->setActive(on);
}

void MenuManager::showPanels(State s) {
    // Each panel is compared with the same state, so showing one hides the others in this list.
    // promptPanel is not in it and is opened and closed separately.
    show(mainPanel, s == State::Main);
    show(vehicleSelectPanel, s == State::VehicleSelect);
    show(trackSelectPanel, s == State::TrackSelect);
    show(customizePanel, s == State::Customize);
    show(settingsPanel, s == State::Settings);
    show(GameModePanel, s == State::GameMode);
    show(loadingPanel, s == State::Loading);
}

void MenuManager::refreshBalances() {
    // There are two balances: coins from StoreManager and currency from PlayerData. The pages'
    // coin texts are written even while a page is closed, so it shows the right number when it
    // opens.
    const std::string coins = eng::formatN0(StoreManager::GetCoins());
    if (playerCurrency) playerCurrency->text = coins;
    if (UpgradeRef && UpgradeRef->coinsTxt) UpgradeRef->coinsTxt->text = coins;
    if (LvlSelectionRef && LvlSelectionRef->coinsTxt) LvlSelectionRef->coinsTxt->text = coins;
    if (GameModeRef && GameModeRef->coinsTxt) GameModeRef->coinsTxt->text = coins;
    const std::string currency = PlayerData::currencyText(PlayerData::currency);
    for (const eng::Ref<eng::Text>& t : currencyTexts)
        if (t) t->text = currency;
}

void MenuManager::copyOffsets(float& x, float& y) {
    // Without a menu the arguments are left alone, so a page keeps its own defaults of 640 and
    // 360.
    if (const MenuManager* m = Instance.get()) {
        x = m->OffsetX;
        y = m->OffsetY;
    }
}

void MenuManager::watchVideo(RewardNumber n) {
    if (MenuManager* m = Instance.get()) m->ButtonSFX();
    // This just asks for the video. The payment comes later through the handler registered for
    // `n`.
    if (AdManager* ads = AdManager::Get()) ads->ShowRewardedVideo(n);
}

void MenuManager::payVideoCoins(eng::Text* pageCoins) {
    // The coins are added before the texts are written, so the page and the other balances show
    // the raised amount.
    StoreManager::AddCoins(AdManager::kVideoCoins);
    if (pageCoins) pageCoins->text = eng::formatN0(StoreManager::GetCoins());
    refreshBalances();
    if (AdManager* ads = AdManager::Get()) ads->rewardnum = toInt(RewardNumber::None);
}

void MenuManager::updateCanvasOffsets() {
    const eng::Vec2 screen = eng::Input::screenSize();
    // Stored ahead of the early return. Otherwise, without a canvas, followScreen would see a
    // changed size on each frame.
    lastScreen_ = screen;
    if (!mainCanvas) return;
    const eng::CanvasScaler* scaler = mainCanvas->getComponent<eng::CanvasScaler>();
    const eng::Vec2 ref = scaler ? scaler->referenceResolution : eng::Vec2{1280, 720};
    // The smaller ratio makes the reference size fit both ways. For 2560x1080 and a reference of
    // 1280x720 the ratios are 2 and 1.5, so the scale is 1.5, OffsetX about 853 and OffsetY 360.
    canvasScale = std::min(screen.x / ref.x, screen.y / ref.y);
    // A window of zero width or height gives scale 0. The division is skipped and the last offsets
    // stay in use.
    if (canvasScale > 0) {
        OffsetX = screen.x * 0.5f / canvasScale;
        OffsetY = screen.y * 0.5f / canvasScale;
    }
}

void MenuManager::followScreen() {
    const eng::Vec2 screen = eng::Input::screenSize();
    if (screen.x == lastScreen_.x && screen.y == lastScreen_.y) return;
    // The window was resized or went full screen: the open page's corner widgets move with it.
    updateCanvasOffsets();
    // placeCorners copies the offsets from this object, so it has to run after
    // updateCanvasOffsets. The state picks the one page that is open.
    if (state == State::GameMode && GameModeRef) GameModeRef->placeCorners();
    if (state == State::VehicleSelect && UpgradeRef) UpgradeRef->placeCorners();
    if (state == State::TrackSelect && LvlSelectionRef) LvlSelectionRef->placeCorners();
}

void MenuManager::UpdateUI() {
    // The canvas offsets follow the window (it can be resized or made full screen).
    updateCanvasOffsets();
    // Runs for each state, so a page opened after a purchase or reward shows the current balances.
    refreshBalances();
    if (cart) cart->setEnabled(state == State::Customize);
    show(upgradeNextArrow, state == State::VehicleSelect);
    show(upgradePrevArrow, state == State::VehicleSelect);
    showPanels(state);
    switch (state) {
        case State::Main:
            if (itemPrice) itemPrice->text.clear();
            show(locked, false);
            break;
        case State::VehicleSelect: {
            // The unlock flags must be current before the buttons are set and before the loop
            // below looks for an owned truck.
            CheckForUnlockedVehiclesAndTracks();
            updateTruckButtons();
            if (UpgradeRef) UpgradeRef->SelectedCarIndex = vehicleIndex;
            if (UpgradeRef) UpgradeRef->Open();
            // The highest-numbered owned truck is shown on entry.
            for (int i = 0; i < std::min(TotalCars, static_cast<int>(menuVehicles.size())); ++i)
                if (menuVehicles[static_cast<size_t>(i)].unlocked && menuVehicles[static_cast<size_t>(i)].available) vehicleIndex = i;
            // The loop may have changed vehicleIndex since the page was given its copy. With
            // trucks 0, 1 and 3 owned and available, index 3 is shown, and CycleVehicles then sets
            // the name, price and buttons for it.
            if (UpgradeRef) UpgradeRef->SelectedCarIndex = vehicleIndex;
            CycleVehicles();
            if (UpgradeRef) UpgradeRef->NextBtnClick();
            break;
        }
        case State::TrackSelect:
            // Moves trackIndex to the last open level, so entering the page starts there.
            // UpdateLvlSelectionPage reads that index and the unlock flags and has to come second.
            CheckForUnlockedVehiclesAndTracks();
            UpdateLvlSelectionPage();
            show(locked, false);
            if (menuState) menuState->text = "TRACK SELECT";
            break;
        case State::Customize: {
            incartCr = bodyColPrice + rimPrice + upgradePrice;
            // Stops at the shorter of the two lists, so extra items or extra texts are left alone.
            // An item priced 0 reads "Owned" even when its flag is not set.
            auto label = [](const std::vector<VisualUpgrade>& items, const std::vector<eng::Ref<eng::Text>>& texts) {
                for (size_t i = 0; i < items.size() && i < texts.size(); ++i)
                    if (texts[i]) texts[i]->text = items[i].unlocked || items[i].price == 0 ? "Owned" : eng::formatN0(items[i].price);
            };
            label(bodyColors, bodyColorPriceTexts);
            label(rims, rimPriceTexts);
            show(colorsPanel, true);
            const bool chosen = selectedColorID >= 0 || selectedRimID >= 0 || selectedUpgradeID >= 0;
            // Apply and buy exclude each other. A total above 0 shows buy; a total of 0 shows
            // apply, and then just when something has been chosen.
            show(apply, incartCr <= 0 && chosen);
            show(buy, incartCr > 0);
            if (itemPrice) itemPrice->text = eng::formatN0(incartCr);
            // The cart is paid in currency: written as the currency balance is.
            if (cartTotalText) cartTotalText->text = PlayerData::currencyText(incartCr);
            if (menuState) menuState->text = "CUSTOMIZE";
            break;
        }
        case State::Settings:
            if (menuState) menuState->text = "SETTINGS";
            break;
        case State::GameMode: {
            const MenuTrack* t = shownTrack();
            show(locked, t && !t->unlocked);
            if (GameModeRef) GameModeRef->Open();
            if (itemPrice) itemPrice->text.clear();
            break;
        }
        case State::Loading:
            break;
    }
}

void MenuManager::updateTruckButtons() {
    const MenuVehicle* t = shownVehicle();
    // Ownership alone is not enough. An owned truck without a working template stays behind the
    // lock, with select, buy, video and customize hidden and the price text reading "UNAVAILABLE".
    const bool owned = t && t->unlocked && t->available;
    show(locked, !owned);
    show(selectVehicleButton, owned);
    show(buyVehicleButton, t && t->available && !t->unlocked);
    show(videoTruckButton, t && t->available && !t->unlocked);
    show(customizeButton, owned);
    // The tests run in order: no truck, not available, owned, for sale. The price is therefore
    // written just for an available truck that is still locked.
    if (itemPrice) itemPrice->text = !t ? "" : !t->available ? "UNAVAILABLE" : t->unlocked ? "" : eng::formatN0(t->price);
    if (purchaseMessage) purchaseMessage->text.clear();
}

void MenuManager::UpdateUpgradePage() {
    // Shows the truck panel whatever `state` says, which is why onFirstFrame and Back call
    // UpdateUI after CycleVehicles.
    showPanels(State::VehicleSelect);
    if (const MenuVehicle* t = shownVehicle(); t && vehicleName) vehicleName->text = t->name;
    updateTruckButtons();
    // Each arrow disappears at its end of the list. With no trucks `last` is -1 and both are
    // hidden.
    const int last = static_cast<int>(menuVehicles.size()) - 1;
    show(UpgradeNextBtn, vehicleIndex < last);
    show(UpgradePrevBtn, vehicleIndex > 0);
    if (menuState) menuState->text = "VEHICLE SELECT";
}

void MenuManager::UpdateLvlSelectionPage() {
    showPanels(State::TrackSelect);
    if (const MenuTrack* t = shownTrack()) {
        if (trackName) trackName->text = t->name;
        if (trackLength) trackLength->text = t->trackLength;
        if (trackImage && !t->image.empty()) trackImage->sprite = t->image;
        if (raceType) raceType->text = std::string(toString(t->raceType));
        if (lapCount) lapCount->text = std::to_string(t->laps);
        if (aiCount) aiCount->text = std::to_string(t->aiCount);
        if (aiDifficulty) aiDifficulty->text = std::string(toString(t->aiDifficulty));
        // trackIndex counts from 0 but the best time is asked for by level number, so index 2 asks
        // for level 3.
        if (bestTime) bestTime->text = progression::bestTimeText(_raceType, trackIndex + 1);
        // An open level, bought or reached by progress, has its price cleared.
        if (itemPrice) itemPrice->text = t->unlocked ? "" : eng::formatN0(t->price);
    }
    show(locked, false);
    const int last = static_cast<int>(menuTracks.size()) - 1;
    // The arrows follow the same rule as on the truck page: none leads past the first or last
    // level.
    show(LvlSelectionNextBtn, trackIndex < last);
    show(LvlSelectionPrevBtn, trackIndex > 0);
    if (menuState) menuState->text = "TRACK SELECT";
}

void MenuManager::CycleVehicles() {
    const int n = static_cast<int>(menuVehicles.size());
    if (n == 0) return;
    // Both indexes are clamped before they are used to reach into the list, since they can come
    // from a save or from an earlier page.
    vehicleIndex = std::clamp(vehicleIndex, 0, n - 1);
    prevVehicleIndex = std::clamp(prevVehicleIndex, 0, n - 1);
    eng::Transform* now = menuVehicles[static_cast<size_t>(vehicleIndex)].vehicle.get();
    eng::Transform* before = menuVehicles[static_cast<size_t>(prevVehicleIndex)].vehicle.get();
    // The arriving truck takes over the angle of the one it replaces, so the turn seems to go on
    // without a jump. Either may be missing from the showroom, and copying a truck onto itself is
    // skipped.
    if (now && before && now != before) now->setRotation(before->rotation());
    UpdateUpgradePage();
}

void MenuManager::CycleTracks() { UpdateLvlSelectionPage(); }

void MenuManager::refreshLevelTiles() {
    // A closed level page is left alone, because its Open refreshes the tiles anyway.
    if (LvlSelectionRef && LvlSelectionRef->gameObject().activeInHierarchy()) LvlSelectionRef->refresh();
}

// ---------------------------------------------------------------- buttons

void MenuManager::GameModeClick(int Type) {
    // Starts from the current mode, so a Type outside 0 to 3 keeps it.
    RaceType chosen = _raceType;
    if (Type == 0) chosen = RaceType::Circuit;
    else if (Type == 1) chosen = RaceType::LapKnockout;
    else if (Type == 2) chosen = RaceType::Checkpoints;
    else if (Type == 3) chosen = RaceType::Drift;
    // Tested before _raceType is written, so pressing a locked mode leaves the current one in
    // force.
    if (!progression::isModeOpen(chosen)) {
        // The card sits under its lock; a press that still reaches it opens nothing.
        eng::log::info("MenuManager: the ", toString(chosen), " mode is locked");
        ButtonSFX();
        return;
    }
    // Must be set before UpdateUI, which counts the open levels under the saved key of this mode.
    _raceType = chosen;
    ButtonSFX();
    // A drag left over from an earlier visit would otherwise make TrackSelect refuse to leave the
    // truck page.
    IsCarRotatedWithDrag = false;
    state = State::VehicleSelect;
    UpdateUI();
    if (AdManager* ads = AdManager::Get()) ads->ShowInterstitial();
}

void MenuManager::ChooseVehicle() {
    const MenuVehicle* t = shownVehicle();
    // Checked again here, because the handler can be called whatever the select button shows.
    if (!t || !t->unlocked || !t->available) {
        eng::log::info("MenuManager: truck ", vehicleIndex, " is not owned; it cannot be chosen");
        ButtonSFX();
        return;
    }
    // This saved index is what readStoredSelection and Back return to. It is written before
    // TrackSelect, which can still refuse to change the page while the drag flag is set.
    eng::Store::setInt(savekeys::kSelectedVehicle, vehicleIndex);
    TrackSelect();
}

void MenuManager::TrackSelect() {
    // After a truck has been turned by dragging, the page stays put until a press off the truck
    // clears the flag in RotateVehicle.
    if (IsCarRotatedWithDrag) return;
    ButtonSFX();
    state = State::TrackSelect;
    UpdateUI();
    // Comes after UpdateUI, which has by then recomputed the offsets, refreshed the unlock flags
    // and shown the panel that the tiles slide in on.
    if (LvlSelectionRef) LvlSelectionRef->Open();
}

void MenuManager::Customize() {
    const MenuVehicle* t = shownVehicle();
    if (!t || !t->unlocked || !t->available) return;
    ButtonSFX();
    state = State::Customize;
    // Runs before UpdateUI, whose Customize case writes "Owned" or a price from the items'
    // unlocked flags.
    CheckForUnlockedCustomizations();
    UpdateUI();
}

void MenuManager::Settings() {
    ButtonSFX();
    // The button works as a toggle. From the truck page, the first press stores VehicleSelect and
    // opens the settings; the second press keeps the stored value and goes back to it.
    if (state != State::Settings) previousState = state;
    state = state == State::Settings ? previousState : State::Settings;
    UpdateUI();
}

void MenuManager::OpenGameModes() {
    ButtonSFX();
    state = State::GameMode;
    UpdateUI();
}

void MenuManager::LeaveToMainMenu() {
    ButtonSFX();
    eng::SceneManager::loadScene("MainMenu");
}

void MenuManager::Back() {
    ButtonSFX();
    switch (state) {
        case State::Main:
            eng::Application::quit();
            break;
        case State::VehicleSelect: {
            state = State::GameMode;
            std::optional<int> v = storedvalue::readInt(savekeys::kSelectedVehicle);
            // Trucks that were merely browsed are forgotten: the saved choice comes back, or truck
            // 0 if the save is missing or out of range.
            vehicleIndex = v && *v >= 0 && *v < static_cast<int>(menuVehicles.size()) ? *v : 0;
            // Shows the truck panel for a moment; the UpdateUI at the end of Back then puts up the
            // mode panel.
            CycleVehicles();
            break;
        }
        case State::TrackSelect:
            // UpdateUI runs the truck page's entry code again, so the highest-numbered owned truck
            // is shown.
            state = State::VehicleSelect;
            break;
        case State::Customize:
            // Done while leaving, so a look that was tried but not applied does not stay with the
            // truck.
            RevertCustomizationChanges();
            state = State::VehicleSelect;
            break;
        case State::Settings:
            state = State::Main;
            break;
        case State::GameMode:
            eng::SceneManager::loadScene("MainMenu");
            break;
        case State::Loading:
            break;
    }
    UpdateUI();
}

void MenuManager::NextArrow() {
    ButtonSFX();
    if (state == State::VehicleSelect) {
        // The list does not wrap round. At the last truck the index stays, and the page is just
        // refreshed.
        if (vehicleIndex < static_cast<int>(menuVehicles.size()) - 1) {
            // Stored before the step, because CycleVehicles copies the rotation from the truck at
            // prevVehicleIndex.
            prevVehicleIndex = vehicleIndex;
            ++vehicleIndex;
        }
        if (UpgradeRef) UpgradeRef->SelectedCarIndex = vehicleIndex;
        CycleVehicles();
        if (UpgradeRef) UpgradeRef->NextBtnClick();
    }
    if (state == State::TrackSelect) {
        if (trackIndex < static_cast<int>(menuTracks.size()) - 1) ++trackIndex;
        UpdateLvlSelectionPage();
        if (LvlSelectionRef) {
            // The page works out the leaving tile from SelectedLvlIndex, so the index has to be
            // written before NextBtnClick is called.
            LvlSelectionRef->SelectedLvlIndex = trackIndex;
            LvlSelectionRef->NextBtnClick();
        }
    }
}

void MenuManager::PreviousArrow() {
    ButtonSFX();
    if (state == State::VehicleSelect) {
        if (vehicleIndex - 1 >= 0) {
            prevVehicleIndex = vehicleIndex;
            --vehicleIndex;
        }
        CycleVehicles();
        if (UpgradeRef) {
            UpgradeRef->SelectedCarIndex = vehicleIndex;
            UpgradeRef->PrevBtnClick();
        }
    }
    if (state == State::TrackSelect) {
        // Stops at level 0. UpdateLvlSelectionPage then fills the texts for the level reached and
        // hides the arrow that leads nowhere.
        if (trackIndex - 1 >= 0) --trackIndex;
        UpdateLvlSelectionPage();
        if (LvlSelectionRef) {
            // Written first for the same reason as in NextArrow: PrevBtnClick takes the tile after
            // this index as the one that leaves to the right.
            LvlSelectionRef->SelectedLvlIndex = trackIndex;
            LvlSelectionRef->PrevBtnClick();
        }
    }
}

void MenuManager::ButtonSFX() {
    if (race::SoundManager* s = race::SoundManager::instance.get()) s->PlaySound("Button", true);
}

// ---------------------------------------------------------------- showroom

void MenuManager::LerpStats() {
    const MenuVehicle* t = shownVehicle();
    if (!t) return;
    // The share of the remaining distance covered in this frame. At 60 frames a second it is about
    // 0.05, so a bar moves fast at first and slows down near its value.
    const float f = eng::Time::frameTime() * 3;
    auto bar = [f](const eng::Ref<eng::Image>& img, float to) {
        if (img) img->fillAmount = eng::lerp(img->fillAmount, to, f);
    };
    bar(speed, t->speed);
    bar(accel, t->acceleration);
    bar(handling, t->handling);
    bar(braking, t->braking);
    auto number = [](const eng::Ref<eng::Text>& txt, float v) {
        if (txt) txt->text = std::to_string(static_cast<int>(v));
    };
    // The numbers jump to the shown truck at once while the bars ease towards it. The cast drops
    // the fraction: a handling of 0.75 gives 7.5 and is shown as 7.
    number(speedValue, t->speed * 500);
    number(accelValue, t->acceleration * 100);
    number(handlingValue, t->handling * 10);
    number(brakingValue, t->braking * 100);
}

void MenuManager::RotateVehicle() {
    const MenuVehicle* t = shownVehicle();
    eng::Transform* truck = t ? t->vehicle.get() : nullptr;
    if (!truck) return;
    // Scaled by the frame time, so the turn per second does not depend on the frame rate.
    // rotateDir gives the direction.
    if (autoRotateVehicles) truck->rotate({0, rotateSpeed * eng::Time::frameTime() * rotateDir, 0});
    if (!rotateVehicleByDrag) return;
    // A press is the mouse button or the first touch going down.
    const bool touchDown = eng::Input::touchCount() > 0 && eng::Input::getTouch(0).phase == eng::TouchPhase::Began;
    // A touch cancelled by the system counts as a release too; otherwise the truck would stay
    // held.
    const bool touchUp = eng::Input::touchCount() > 0 && (eng::Input::getTouch(0).phase == eng::TouchPhase::Ended ||
                                                          eng::Input::getTouch(0).phase == eng::TouchPhase::Canceled);
    const bool down = eng::Input::getButtonDown("Fire1") || touchDown;
    const bool up = eng::Input::getButtonUp("Fire1") || touchUp;
    // The touch position is used in the frame where a touch begins or ends; otherwise the mouse
    // position is read.
    const eng::Vec2 at = touchDown || touchUp ? eng::Input::getTouch(0).position : eng::Input::mousePosition();
    // A press on a button or panel never picks up the truck behind it.
    if (down && !eng::EventSystem::isPointerOverUi(at)) {
        if (ShowroomTruck::underPointer(*truck, at)) {
            // The automatic turn pauses while the truck is held, so it does not work against the
            // finger. Release starts it again if the scene had it on.
            autoRotateVehicles = false;
            raycastTarget = true;
        } else {
            raycastTarget = false;
            if (_autoRotate) autoRotateVehicles = true;
        }
    }
    if (down && !raycastTarget) IsCarRotatedWithDrag = false;  // a press elsewhere ends the drag's hold on select
    if (up) {
        if (raycastTarget) {
            const eng::Vec2 screen = eng::Input::screenSize();
            // The half of the screen where the truck is released sets the direction: at x 300 of
            // 1280 the share is about 0.23, which gives 1, and at x 900 it gives -1. The width
            // test avoids a division by zero.
            rotateDir = screen.x > 0 && at.x / screen.x < 0.5f ? 1.0f : -1.0f;
            if (_autoRotate) autoRotateVehicles = true;
        }
        // Cleared on each release, so a later movement cannot turn the truck without a fresh press
        // on it.
        raycastTarget = false;
    } else if (raycastTarget && eng::Input::touchCount() > 0 && eng::Input::getTouch(0).phase == eng::TouchPhase::Moved) {
        const float dx = eng::Input::getTouch(0).deltaPosition.x;
        // The sign is reversed: moving the finger 12 units to the right turns the truck by -12
        // about its vertical axis.
        truck->rotate({0, -dx, 0});
        // Set just on the truck page, where TrackSelect reads it to hold back the page change. A
        // touch that stays still sideways does not count as a drag.
        if (dx != 0 && state == State::VehicleSelect) IsCarRotatedWithDrag = true;
    }
}
