// MenuManager: buying trucks with coins, levels and customisations with currency through the
// prompt, the truck video, and previewing, applying and reverting body colours and rims.

#include "frontend/lvl_selection_handler.h"
#include "frontend/menu_manager.h"
#include "frontend/showroom_truck.h"
#include "monetisation/ad_manager.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "state/player_data.h"
#include "state/progression.h"
#include "state/save_keys.h"
#include "state/store_manager.h"
#include "state/stored_value.h"

namespace {

// Finds the model to paint by going from the truck's transform to its ShowroomTruck component. The
// result is null when the transform, the component or the model is missing, so callers test it
// before painting.
eng::GameObject* modelOf(const MenuVehicle& v) {
    eng::Transform* t = v.vehicle.get();
    ShowroomTruck* s = t ? t->gameObject().getComponent<ShowroomTruck>() : nullptr;
    return s ? s->model() : nullptr;
}

// `i` is the item's position in its catalogue list, not its ID.
void misconfigured(const char* what, int i) {
    eng::log::error("You haven't properly configured ", what,
                    " customizations for this vehicle! Ensure you have assigned a material for your vehicle and the index [", i,
                    "] of this customization exists or isn't null.");
}

}  // namespace

// Trucks are paid for in coins on the spot, while levels and customisations cost currency and go
// through the prompt, where AcceptPrompt does the paying. Here those two branches only choose
// between a confirming prompt and a refusal.
void MenuManager::Buy() {
    ButtonSFX();
    if (state == State::VehicleSelect) {
        MenuVehicle* t = shownVehicle();
        if (!t || !t->available || t->unlocked) return;  // nothing to buy: never paid twice
        const int coins = StoreManager::GetCoins();
        // A balance equal to the price is enough. With a price of 5000 and 3200 coins the message
        // asks for 1800 more, and nothing is deducted.
        if (coins < t->price) {
            if (purchaseMessage)
                purchaseMessage->text = "Not enough coins: " + eng::formatN0(t->price - coins) + " more needed";
            eng::log::info("MenuManager: ", t->name, " costs ", t->price, " coins; the balance is ", coins);
            return;
        }
        StoreManager::ReduceCoins(t->price);
        // Ownership is recorded before the unlock check and the button update run, so both work
        // from the new state.
        progression::setTruckOwned(vehicleIndex);
        CheckForUnlockedVehiclesAndTracks();
        updateTruckButtons();
        refreshBalances();
        eng::log::info("MenuManager: bought ", t->name, " for ", t->price, " coins");
    }
    if (state == State::TrackSelect) {
        const MenuTrack* t = shownTrack();
        if (!t || !t->available || t->unlocked) return;
        if (PlayerData::currency < t->price) {
            preparePrompt(false);
            CreatePromptPanel("NOT ENOUGH CURRENCY", "You do not have enough currency to buy this track");
        } else {
            preparePrompt(true);
            CreatePromptPanel("CONFIRM ACTION", "Do you really want to purchase this track?");
        }
    }
    // An empty cart opens no prompt, since items already owned cost 0 and are put on by
    // ApplyCustomizationChanges instead.
    if (state == State::Customize && incartCr > 0) {
        if (PlayerData::currency < incartCr) {
            preparePrompt(false);
            CreatePromptPanel("NOT ENOUGH CURRENCY", "You do not have enough currency to make this purchase");
        } else {
            preparePrompt(true);
            CreatePromptPanel("CONFIRM ACTION", "Do you really want to make this purchase?");
        }
    }
}

// Sets up the two shared prompt buttons and has to run for each prompt, because CreatePromptPanel
// changes only the texts. With `confirm` true, accept pays and cancel is shown; with it false,
// cancel is hidden and accept merely closes the panel.
void MenuManager::preparePrompt(bool confirm) {
    eng::Ref<MenuManager> self(this);
    auto handle = [](eng::Button& b, std::function<void()> f) {
        // Both the wired and the added handlers go, otherwise a click would also run what an
        // earlier prompt left on the same button.
        b.onClick.wired.clear();
        b.onClick.removeAllListeners();
        b.onClick.addListener(std::move(f));
    };
    if (accept)
        handle(*accept, [self, confirm] {
            // The buttons may outlive the manager, so the handlers hold a checked reference rather
            // than a bare `this`.
            if (!self) return;
            if (confirm) self->AcceptPrompt();
            else self->ClosePromptPanel();
        });
    if (cancel) {
        show(eng::Ref<eng::GameObject>(&cancel->gameObject()), confirm);
        handle(*cancel, [self] {
            if (self) self->ClosePromptPanel();
        });
    }
}

void MenuManager::CreatePromptPanel(const std::string& title, const std::string& prompt) {
    if (promptTitle) promptTitle->text = title;
    if (promptText) promptText->text = prompt;
    show(promptPanel, true);
}

// Carries out the purchase that Buy asked about, choosing it by the current state. The balance is
// tested again in each branch before anything is deducted.
void MenuManager::AcceptPrompt() {
    if (state == State::Customize) {
        // Paid only when the balance still covers the cart (it may have changed since).
        if (PlayerData::currency < incartCr) {
            // Closing also reverts, so a cart that can no longer be paid for loses its previewed
            // paint and is emptied.
            ClosePromptPanel();
            return;
        }
        PlayerData::DeductCurrency(incartCr);
        // Colour and rim are applied independently, and -1 means that none was picked. Each
        // successful apply drops its remembered look, which is why the revert inside the later
        // ClosePromptPanel call leaves the bought paint on.
        if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
        if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
        Back();
    } else if (state == State::TrackSelect) {
        MenuTrack* t = shownTrack();
        if (t && !t->unlocked && PlayerData::currency >= t->price) {
            PlayerData::DeductCurrency(t->price);
            t->unlocked = true;
            // The level's name key is what keeps it playable (the mode's count may be lower).
            PlayerData::Unlock(t->name);
            eng::log::info("MenuManager: bought level ", trackIndex + 1, " \"", t->name, "\" for ", t->price, " currency");
        }
    } else if (state == State::VehicleSelect) {
        MenuVehicle* t = shownVehicle();
        if (t && !t->unlocked && PlayerData::currency >= t->price) {
            PlayerData::DeductCurrency(t->price);
            t->unlocked = true;
            PlayerData::Unlock(t->name);
            progression::setTruckOwned(vehicleIndex);  // the flag that ownership is read from
        }
    }
    // The index is held across UpdateUI and put back, so the refresh cannot move the page to
    // another level.
    const int shownLevel = trackIndex;
    UpdateUI();
    if (state == State::TrackSelect) {
        trackIndex = shownLevel;  // the page stays on the level just bought
        UpdateLvlSelectionPage();
        refreshLevelTiles();
    }
    ClosePromptPanel();
}

// Also serves as the cancel action: it takes off previewed paint and empties the cart. After a
// purchase it finds no remembered look for the items that were applied, so only the selection and
// prices are cleared.
void MenuManager::ClosePromptPanel() {
    show(promptPanel, false);
    RevertCustomizationChanges();
    const int shownLevel = trackIndex;
    UpdateUI();
    if (state == State::TrackSelect) {
        trackIndex = shownLevel;
        UpdateLvlSelectionPage();
    }
}

// Grants the truck on show without touching coins or currency. It goes by `vehicleIndex`, so the
// truck shown when the reward arrives is the one unlocked.
void MenuManager::videotruckreward() {
    if (!shownVehicle() || !shownVehicle()->available) return;
    progression::setTruckOwned(vehicleIndex);
    CheckForUnlockedVehiclesAndTracks();
    updateTruckButtons();
    if (AdManager* ads = AdManager::Get()) ads->rewardnum = toInt(RewardNumber::None);
    eng::log::info("MenuManager: truck ", vehicleIndex, " unlocked by its video");
}

// ---------------------------------------------------------------- customisation

void MenuManager::CheckForUnlockedCustomizations() {
    const MenuVehicle* t = shownVehicle();
    if (!t) return;
    // Ownership is stored per item and per truck, but the catalogue lists are shared by all
    // trucks. The flags therefore describe only the shown truck and must be read again when
    // another one is shown. A missing key counts as locked.
    for (VisualUpgrade& c : bodyColors) c.unlocked = eng::Store::getInt(savekeys::bodyColor(c.ID, t->name), 0) == 1;
    for (VisualUpgrade& c : rims) c.unlocked = eng::Store::getInt(savekeys::vehicleRim(c.ID, t->name), 0) == 1;
}

void MenuManager::SelectColor(int c) { preview(bodyColors, false, c); }
void MenuManager::SelectRim(int r) { preview(rims, true, r); }

// Paints an item on the showroom model without saving anything, and records its position and price
// for the cart. `id` is the item's ID, whereas the selected index it stores is the position in the
// list, which is what the apply methods expect.
void MenuManager::preview(const std::vector<VisualUpgrade>& items, bool rimsNotBody, int id) {
    ButtonSFX();
    const MenuVehicle* t = shownVehicle();
    eng::GameObject* model = t ? modelOf(*t) : nullptr;
    if (!model) return;
    const PaintTarget& target = rimsNotBody ? t->rimPaint : t->bodyPaint;
    std::optional<PaintLook>& before = rimsNotBody ? lastRimTex : lastColTex;
    // Only the first preview fills this. Trying red and then blue still leaves the original paint
    // as the look to restore, not red.
    if (!before) before = truckpaint::look(*model, target);  // what a series of previews goes back to
    for (size_t i = 0; i < items.size(); ++i) {
        const VisualUpgrade& item = items[i];
        if (item.ID != id) continue;
        std::shared_ptr<eng::Texture> tex = truckpaint::loadTexture(item.textureFor(t->name));
        if (!tex || !truckpaint::paint(*model, target, tex)) {
            misconfigured(rimsNotBody ? "rim" : "color", static_cast<int>(i));
            // A failed item leaves the earlier selection and price as they were. A successful one
            // replaces the price of its kind: a 300 colour followed by a 500 one makes the colour
            // price 500, not 800.
            continue;
        }
        (rimsNotBody ? selectedRimID : selectedColorID) = static_cast<int>(i);
        (rimsNotBody ? rimPrice : bodyColPrice) = item.unlocked ? 0 : item.price;
    }
    UpdateUI();
}

// The free counterpart of buying: with a colour at 0 and a rim at 200 the total is 200, so nothing
// is applied here and the cart has to go through Buy and AcceptPrompt.
void MenuManager::ApplyCustomizationChanges() {
    // Only what costs nothing more: the apply button shows while the cart is empty.
    if (bodyColPrice + rimPrice + upgradePrice > 0) return;
    if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
    if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
    Back();
}

namespace {

/// Applies item `index` of `items` to truck `v`: owned, saved as current, worn.
bool applyItem(std::vector<VisualUpgrade>& items, int index, const MenuVehicle& v, int truckIndex, const char* what,
               std::string (*ownedKey)(int, std::string_view), std::string (*currentKey)(std::string_view),
               const PaintTarget& target) {
    // The index can come from a selection or from a saved value, so it is checked before it is
    // used on the list.
    if (index < 0 || index >= static_cast<int>(items.size())) {
        misconfigured(what, index);
        return false;
    }
    VisualUpgrade& item = items[static_cast<size_t>(index)];
    std::shared_ptr<eng::Texture> tex = truckpaint::loadTexture(item.textureFor(v.name));
    // The texture is checked before the first write, so a failure leaves both the saved choice and
    // the ownership untouched.
    if (!tex) {
        misconfigured(what, index);
        return false;
    }
    // The list is shared, so this flag speaks for truck `v` only until
    // CheckForUnlockedCustomizations reads the flags for the shown truck.
    item.unlocked = true;
    if (!eng::Store::hasKey(ownedKey(item.ID, v.name))) eng::Store::setInt(ownedKey(item.ID, v.name), 1);
    // The worn item is saved by position while ownership is saved by ID. Reordering a catalogue
    // would keep what is owned but change which item a saved choice refers to.
    eng::Store::setInt(currentKey(v.name), index);
    // A truck without a model still has its choice saved and counts as a success.
    if (eng::GameObject* model = modelOf(v)) truckpaint::paint(*model, target, tex);
    eng::log::info("MenuManager: truck ", truckIndex, " \"", v.name, "\" wears ", what, " \"", item.name, "\"");
    return true;
}

}  // namespace

void MenuManager::ApplyColorCustomization(int bodyCol, int tovehicleIndex) {
    if (tovehicleIndex < 0 || tovehicleIndex >= static_cast<int>(menuVehicles.size())) return;
    const MenuVehicle& v = menuVehicles[static_cast<size_t>(tovehicleIndex)];
    // Forgetting the earlier look makes the new paint permanent, as RevertCustomizationChanges
    // then has nothing to restore. On failure the look is kept, so a preview can still be undone.
    if (applyItem(bodyColors, bodyCol, v, tovehicleIndex, "color", savekeys::bodyColor, savekeys::currentBodyColor, v.bodyPaint))
        lastColTex.reset();
}

void MenuManager::ApplyRimCustomization(int rimIndex, int tovehicleIndex) {
    if (tovehicleIndex < 0 || tovehicleIndex >= static_cast<int>(menuVehicles.size())) return;
    const MenuVehicle& v = menuVehicles[static_cast<size_t>(tovehicleIndex)];
    if (applyItem(rims, rimIndex, v, tovehicleIndex, "rim", savekeys::vehicleRim, savekeys::currentRim, v.rimPaint))
        lastRimTex.reset();
}

// Puts back the looks from before the previews and empties the cart. Looks are restored before
// they are dropped, and a second call changes no paint because both are empty by then.
void MenuManager::RevertCustomizationChanges() {
    if (lastColTex) truckpaint::restore(*lastColTex);
    if (lastRimTex) truckpaint::restore(*lastRimTex);
    incartCr = bodyColPrice = rimPrice = upgradePrice = 0;
    selectedColorID = selectedRimID = selectedUpgradeID = -1;
    lastColTex.reset();
    lastRimTex.reset();
}

// Dresses each truck in its saved colour and rim at start through the same apply methods a
// purchase uses. A saved item that lacks its ownership key thereby gains one.
void MenuManager::LoadCustomizations() {
    for (size_t i = 0; i < menuVehicles.size(); ++i) {
        const MenuVehicle& v = menuVehicles[i];
        auto load = [&](const std::string& key, size_t count, void (MenuManager::*applyFn)(int, int)) {
            std::optional<int> k = storedvalue::readInt(key);
            if (!k) return;
            // With 5 items the positions 0 to 4 are accepted. An index outside the list never
            // reaches the apply method, so it is neither painted nor overwritten.
            if (*k < 0 || *k >= static_cast<int>(count)) {
                eng::log::warning("MenuManager: saved \"", key, "\" = ", *k, " is not an item of ", customisationCatalogue,
                                  "; the truck keeps its paint (the saved value is kept)");
                return;
            }
            (this->*applyFn)(*k, static_cast<int>(i));
        };
        load(savekeys::currentBodyColor(v.name), bodyColors.size(), &MenuManager::ApplyColorCustomization);
        load(savekeys::currentRim(v.name), rims.size(), &MenuManager::ApplyRimCustomization);
    }
}
