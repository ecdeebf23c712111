/*
 * Drives a row of level tiles of which one, at SelectedLvlIndex, is centred while the others are
 * parked 1200 units to its left or right. Open picks the centred tile from the saved unlock count,
 * parks the tiles and slides that one in; the arrow handlers go through slide, which moves the
 * leaving and the arriving tile. MenuManager owns the track list and writes SelectedLvlIndex
 * before it calls an arrow handler, so its trackIndex and this index stay in step. Videos are
 * requested here and paid later by videocoinreward and watchtounlock, which MenuManager registers
 * as reward handlers.
 */
#include "frontend/lvl_selection_handler.h"

#include <algorithm>

#include "frontend/level_data.h"
#include "frontend/menu_manager.h"
#include "frontend/panel_tweens.h"
#include "monetisation/ad_manager.h"
#include "monetisation/reward_number.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "state/progression.h"
#include "state/player_data.h"
#include "state/store_manager.h"

eng::Ref<LvlSelectionHandler> LvlSelectionHandler::Instance;

void LvlSelectionHandler::reflect(eng::FieldList<LvlSelectionHandler>& r) {
    r.field("Title", &LvlSelectionHandler::Title)
        .field("BackBtn", &LvlSelectionHandler::BackBtn)
        .field("scrollObj", &LvlSelectionHandler::scrollObj)
        .field("CoinsObj", &LvlSelectionHandler::CoinsObj)
        .field("coinsTxt", &LvlSelectionHandler::coinsTxt)
        .field("Content", &LvlSelectionHandler::Content)
        .field("AllLevels", &LvlSelectionHandler::AllLevels)
        .field("lockedActions", &LvlSelectionHandler::lockedActions)
        .field("levelPriceTxt", &LvlSelectionHandler::levelPriceTxt)
        .field("levelCounterTxt", &LvlSelectionHandler::levelCounterTxt);
    // focusCentredTile and hideParkedTiles are scheduled and cancelled by these strings, so a
    // renamed entry needs the same change at its invoke and cancelInvoke calls.
    r.method("Open", &LvlSelectionHandler::Open)
        .method("watchvideocoins", &LvlSelectionHandler::watchvideocoins)
        .method("videocoinreward", &LvlSelectionHandler::videocoinreward)
        .method("watchlevelvideo", &LvlSelectionHandler::watchlevelvideo)
        .method("watchtounlock", &LvlSelectionHandler::watchtounlock)
        .method("focusCentredTile", &LvlSelectionHandler::focusCentredTile)
        .method("hideParkedTiles", &LvlSelectionHandler::hideParkedTiles)
        .method("Close", &LvlSelectionHandler::Close);
}

void LvlSelectionHandler::Open() {
    MenuManager* m = MenuManager::Instance.get();
    MenuManager::copyOffsets(OffsetX, OffsetY);
    if (!gameObject().activeSelf()) gameObject().setActive(true);
    UnlockedLevelsCount = m ? m->unlockedLevelCount() : 1;
    eng::log::debug("LvlSelectionHandler: ", UnlockedLevelsCount, " levels open");
    if (coinsTxt) coinsTxt->text = eng::formatN0(StoreManager::GetCoins());
    paneltween::growIn(Title, 0.5f, 0.1f);
    // The offsets are half the canvas size, measured from its centre. With 640 and 360 the back
    // button drops from (-594, 460), above the top edge at 360, to (-594, 310).
    paneltween::dropIn(BackBtn, {46 - OffsetX, OffsetY + 100}, {46 - OffsetX, OffsetY - 50}, 0.5f, 0.6f);
    paneltween::dropIn(CoinsObj, {OffsetX - 60, OffsetY + 100}, {OffsetX - 60, OffsetY - 20}, 0.5f, 0.7f);
    paneltween::slideInFromX(scrollObj, {0, -60}, 1300, 0.5f, 0.2f);
    const int tiles = static_cast<int>(AllLevels.size());
    // Centres the last open level: 3 open levels give index 2. Without tiles the upper bound
    // becomes 0 instead of -1, since clamp needs its bounds in order.
    SelectedLvlIndex = std::clamp(UnlockedLevelsCount - 1, 0, std::max(0, tiles - 1));
    placeContent();
    // Tiles wait off screen, hidden: only the centred one is drawn and reached.
    for (int i = 0; i < tiles; ++i) {
        eng::GameObject* tile = AllLevels[static_cast<size_t>(i)].get();
        if (!tile) continue;
        // A slide left over from the last visit would overwrite the parking position set below.
        eng::Tween::stop(*tile);
        eng::Vec3 p = tile->transform().localPosition();
        // Earlier levels wait on the left and later ones on the right. The centred tile also
        // starts at +1200, so it enters from the right.
        p.x = i < SelectedLvlIndex ? -kParkX : kParkX;
        tile->transform().setLocalPosition(p);
        MenuManager::show(tile, i == SelectedLvlIndex);
    }
    // Comes after the visibility pass, because refresh fills just the tiles that are active.
    refresh();
    if (eng::GameObject* tile = SelectedLvlIndex < tiles ? AllLevels[static_cast<size_t>(SelectedLvlIndex)].get() : nullptr) {
        paneltween::slideX(*tile, 0, 0.3f, 0.2f);
        if (LevelData* d = tile->getComponent<LevelData>()) d->showDownAnim();
    }
    // Reopening the page soon after must not leave two calls pending. The 0.55 s wait outlasts the
    // slide above, which ends at 0.2 + 0.3 = 0.5 s.
    cancelInvoke("focusCentredTile");
    invoke("focusCentredTile", 0.55f);
}

void LvlSelectionHandler::focusCentredTile() {
    if (!eng::EventSystem::focusVisible() || SelectedLvlIndex >= static_cast<int>(AllLevels.size())) return;
    eng::GameObject* tile = AllLevels[static_cast<size_t>(SelectedLvlIndex)].get();
    LevelData* d = tile ? tile->getComponent<LevelData>() : nullptr;
    if (!d) return;
    // The first button that is active takes the focus, so the race button is preferred to the
    // lock.
    for (const eng::Ref<eng::GameObject>& b : {d->slectBtn, d->LockObj})
        if (b && b->activeInHierarchy()) {
            eng::EventSystem::setFocus(b.get(), true);
            return;
        }
}

// Content sits at the page of four of the centred tile, so the tile centred by an arrow is on
// screen whichever page it is on.
void LvlSelectionHandler::placeContent() {
    if (!Content) return;
    eng::Vec3 p = Content->transform().localPosition();
    // Integer division gives the page: tiles 0 to 3 put Content at x 0, tile 5 is on page 1 and
    // puts it at -1000.
    const int page = SelectedLvlIndex / 4;  // four levels a page
    p.x = static_cast<float>(page) * -kPageWidth;
    Content->transform().setLocalPosition(p);
}

// Expects SelectedLvlIndex to name the arriving tile already; `away` is the tile that leaves and
// `awayX` the side it is parked on.
void LvlSelectionHandler::slide(int away, float awayX) {
    const int tiles = static_cast<int>(AllLevels.size());
    SelectedLvlIndex = std::clamp(SelectedLvlIndex, 0, std::max(0, tiles - 1));
    placeContent();
    // `away` was worked out before the clamp above. With 5 tiles and SelectedLvlIndex set to 5,
    // `away` is 4 and the clamp gives 4 too; the inequality then keeps the centred tile from being
    // sent off. An index of -1 or past the end moves nothing.
    if (away >= 0 && away < tiles && away != SelectedLvlIndex)
        if (eng::GameObject* g = AllLevels[static_cast<size_t>(away)].get()) paneltween::slideX(*g, awayX, 0.3f, 0);
    if (SelectedLvlIndex < tiles)
        if (eng::GameObject* g = AllLevels[static_cast<size_t>(SelectedLvlIndex)].get()) {
            // The arriving tile was hidden while parked. It has to be active before refresh runs,
            // or its contents would not be filled.
            MenuManager::show(g, true);
            paneltween::slideX(*g, 0, 0.3f, 0.2f);
            if (LevelData* d = g->getComponent<LevelData>()) d->showDownAnim();
        }
    refresh();
    // A quick second press restarts the wait, so the tile that has just begun its 0.3 s slide is
    // not hidden halfway.
    cancelInvoke("hideParkedTiles");
    invoke("hideParkedTiles", 0.35f);
}

void LvlSelectionHandler::hideParkedTiles() {
    for (int i = 0; i < static_cast<int>(AllLevels.size()); ++i)
        if (i != SelectedLvlIndex) MenuManager::show(AllLevels[static_cast<size_t>(i)], false);
}

// The index has already moved on when these run. Going from 2 to 3, NextBtnClick sends tile 2 to
// -1200; going from 3 to 2, PrevBtnClick sends tile 3 to +1200.
void LvlSelectionHandler::NextBtnClick() { slide(SelectedLvlIndex - 1, -kParkX); }
void LvlSelectionHandler::PrevBtnClick() { slide(SelectedLvlIndex + 1, kParkX); }

void LvlSelectionHandler::refresh() {
    for (const eng::Ref<eng::GameObject>& t : AllLevels)
        if (t && t->activeInHierarchy())
            if (LevelData* d = t->getComponent<LevelData>()) d->fill();
    const MenuManager* m = MenuManager::Instance.get();
    const MenuTrack* level = m && SelectedLvlIndex < static_cast<int>(m->menuTracks.size())
                                 ? &m->menuTracks[static_cast<size_t>(SelectedLvlIndex)]
                                 : nullptr;
    // A level whose scene is missing offers neither purchase nor video, even while locked. With no
    // track at this index the actions are hidden as well.
    MenuManager::show(lockedActions, level && level->available && !level->unlocked);
    if (levelPriceTxt && level) levelPriceTxt->text = PlayerData::currencyText(level->price);
    if (levelCounterTxt && m)
        levelCounterTxt->text = "LEVEL " + std::to_string(SelectedLvlIndex + 1) + " / " + std::to_string(m->menuTracks.size());
}

void LvlSelectionHandler::watchvideocoins() {
    MenuManager::watchVideo(RewardNumber::LevelPageCoins);
}

void LvlSelectionHandler::videocoinreward() {
    if (MenuManager* m = MenuManager::Instance.get()) m->payVideoCoins(coinsTxt.get());
}

void LvlSelectionHandler::watchlevelvideo() {
    MenuManager::watchVideo(RewardNumber::LockedLevel);
}

void LvlSelectionHandler::watchtounlock() {
    MenuManager* m = MenuManager::Instance.get();
    // Cleared ahead of the early returns, so the pending reward number is spent on each path.
    if (AdManager* ads = AdManager::Get()) ads->rewardnum = toInt(RewardNumber::None);
    if (!m) return;
    // The mode of the menu (there is no race here); the count only grows, up to the last level.
    std::optional<std::string_view> key = progression::modeKey(progression::levelListMode(m->_raceType));
    if (!key) return;
    const int last = std::min(MenuManager::TotalLvls, static_cast<int>(m->menuTracks.size()));
    const int stored = eng::Store::getInt(*key, 1);
    UnlockedLevelsCount = stored;
    // The save holds a count, not a set of levels. With 3 stored and index 4 centred, want is 5,
    // so level 4 opens along with level 5.
    const int want = std::min(SelectedLvlIndex + 1, last);
    if (want <= stored) {
        eng::log::info("LvlSelectionHandler: level ", SelectedLvlIndex + 1, " is already open (", *key, " = ", stored, ")");
        return;
    }
    eng::Store::setInt(*key, want);
    UnlockedLevelsCount = want;
    eng::log::info("LvlSelectionHandler: ", *key, " ", stored, " -> ", want, " by the level video");
    // CheckForUnlockedVehiclesAndTracks moves trackIndex to the last open level. The centred index
    // is put back before UpdateLvlSelectionPage reads it, so the page keeps showing the same
    // level.
    const int shown = SelectedLvlIndex;
    m->CheckForUnlockedVehiclesAndTracks();
    m->trackIndex = shown;
    m->UpdateLvlSelectionPage();
    refresh();
}

bool LvlSelectionHandler::IsUnlockedAllCars() const { return UnlockedLevelsCount >= MenuManager::TotalLvls; }

void LvlSelectionHandler::Close() { gameObject().setActive(false); }

void LvlSelectionHandler::placeCorners() {
    // Takes the offsets from MenuManager, which must have recomputed them first, as followScreen
    // does.
    MenuManager::copyOffsets(OffsetX, OffsetY);
    paneltween::placeTopCorners({OffsetX, OffsetY}, BackBtn, CoinsObj);
}
