/*
 * Builds the level picker from the catalogue and turns a tile press into a race. On create it
 * loads the tracks, works out which are open in the current mode, and sets the locks and texts.
 * SelectLevel then checks the choice, stores the race settings and starts LoadLevel, a sequence
 * that spreads the wait for the scene over frames. The `async` handle links the two: while it is
 * held, further choices are ignored.
 */
#include "frontend/level_selection_handler.h"

#include <algorithm>

#include "frontend/game_mode_handler.h"
#include "frontend/menu_manager.h"
#include "frontend/button_sound.h"
#include "frontend/scene_check.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "state/progression.h"
#include "state/save_keys.h"

eng::Ref<LevelSelectionHandler> LevelSelectionHandler::Instance;

namespace {
const char* modeName(RaceType t) {
    switch (t) {
        case RaceType::Checkpoints: return "TIME TRIAL";
        case RaceType::LapKnockout: return "ELIMINATION";
        default: return "CIRCUIT";
    }
}
/// Opponents of level `index` (from 0) raced as `type`: Elimination levels 1-10 race 2,
/// 11-20 race 3, then 4, as in the menu scene; other modes the level's own count.
int opponents(RaceType type, int index, const MenuTrack& t) {
    if (type != RaceType::LapKnockout) return t.aiCount;
    // `index` is one less than the level number: index 9 is level 10 with 2 opponents, index 10 is
    // level 11 with 3, and index 20 is level 21 with 4.
    return index <= 9 ? 2 : index <= 19 ? 3 : 4;
}
}  // namespace

void LevelSelectionHandler::reflect(eng::FieldList<LevelSelectionHandler>& r) {
    r.field("trackIndex", &LevelSelectionHandler::trackIndex)
        .field("loadingBar", &LevelSelectionHandler::loadingBar)
        .field("loadingPanel", &LevelSelectionHandler::loadingPanel)
        .field("levelCatalogue", &LevelSelectionHandler::levelCatalogue)
        .field("tiles", &LevelSelectionHandler::tiles)
        .field("modeTitle", &LevelSelectionHandler::modeTitle)
        .field("details", &LevelSelectionHandler::details)
        .field("backScene", &LevelSelectionHandler::backScene);
    r.method("SelectLevel", &LevelSelectionHandler::SelectLevel)
        .method("Close", &LevelSelectionHandler::Close)
        .method("LoadLevel", &LevelSelectionHandler::LoadLevel);
}

// Locks, title and stored settings all take the mode from here, so they agree. With no mode chosen
// the first track decides, and an empty catalogue gives Circuit.
RaceType LevelSelectionHandler::raceType() const {
    if (GameModeHandler::chosenRaceType) return *GameModeHandler::chosenRaceType;
    return menuTracks.empty() ? RaceType::Circuit : menuTracks[0].raceType;
}

void LevelSelectionHandler::onCreate() {
    Instance = this;
    // Loaded before raceType() is called, since its fallback reads the first track.
    menuTracks = MenuCatalogue::load("catalogues/trucks.json", levelCatalogue, "catalogues/customisation.json",
                                     MenuManager::TotalCars, MenuManager::TotalLvls)
                     .tracks;
    if (!loadingPanel)
        eng::log::error("LevelSelectionHandler on \"", name(), "\": field \"loadingPanel\" is empty; levels load without it");
    else
        loadingPanel->setActive(false);
    const RaceType type = raceType();
    const int open = progression::unlockedLevels(type);
    for (size_t i = 0; i < menuTracks.size(); ++i) {
        MenuTrack& t = menuTracks[i];
        // A level bought with currency in the menu scene stays open, as it does there.
        t.unlocked = static_cast<int>(i) < open || eng::Store::getInt(t.name, 0) == 1;
        // Tiles pair with levels by position, and a level without a tile still gets its `unlocked`
        // state. The lock picture also covers levels that are open but not available, which
        // SelectLevel turns down separately.
        eng::Transform* tile = tiles && static_cast<int>(i) < tiles->childCount() ? tiles->child(static_cast<int>(i)) : nullptr;
        if (eng::Transform* lock = tile ? tile->find("Lock") : nullptr) lock->gameObject().setActive(!t.unlocked || !t.available);
    }
    if (tiles && tiles->childCount() != static_cast<int>(menuTracks.size()))
        eng::log::error("LevelSelectionHandler on \"", name(), "\": ", tiles->childCount(), " level tiles for ",
                        menuTracks.size(), " levels of ", levelCatalogue, "; run tools/menus/front_pages.py");
    if (modeTitle) modeTitle->text = modeName(type);
    // The highest open level, kept within the catalogue: with 30 levels, an open count of 31 gives
    // 30 and a count of 0 gives 1. The inner max keeps the upper bound at 1 or more for an empty
    // catalogue, as clamp needs bounds in order.
    const int last = std::clamp(open, 1, std::max(1, static_cast<int>(menuTracks.size())));
    if (details && !menuTracks.empty()) {
        const MenuTrack& t = menuTracks[static_cast<size_t>(last - 1)];
        details->text = "Level " + std::to_string(last) + ": " + t.name + " - " + std::to_string(t.laps) +
                        (t.laps == 1 ? " lap, " : " laps, ") + eng::formatN0(progression::levelReward(last)) + " coins to win";
    }
}

void LevelSelectionHandler::onDestroy() {
    // Cleared only while it still points here, so a page that has since registered itself is not
    // wiped out by this one going away.
    if (Instance == this) Instance.reset();
}

void LevelSelectionHandler::SelectLevel(int Index) {
    if (Index < 0 || Index >= static_cast<int>(menuTracks.size())) {
        eng::log::error("LevelSelectionHandler: SelectLevel(", Index, "): there is no such level in ", levelCatalogue);
        return;
    }
    const MenuTrack& t = menuTracks[static_cast<size_t>(Index)];
    if (!t.unlocked) {
        eng::log::info("LevelSelectionHandler: level ", Index + 1, " is locked in this mode");
        return;
    }
    if (!t.available || !scenecheck::inBuild(t.sceneName, *this, "the level tile")) return;
    // Returning here, ahead of the writes below, keeps a second press from replacing the settings
    // of the race already being loaded.
    if (async) return;  // on its way
    playButtonSound();
    trackIndex = Index;
    const RaceType type = raceType();
    // The settings are all written before the load starts, so the new scene can find them from its
    // first moment. Choosing Index 10 in Elimination stores 3 opponents and sets LvlNo to 11.
    eng::Store::setString(savekeys::kRaceType, toString(type));
    eng::Store::setString(savekeys::kAiDifficulty, toString(t.aiDifficulty));
    eng::Store::setInt(savekeys::kOpponents, opponents(type, Index, t));
    eng::Store::setInt(savekeys::kLaps, t.laps);
    // The race pays and unlocks by the level raced, as a level chosen in the menu scene does.
    MenuManager::LvlNo = Index + 1;
    MenuManager::LvlReward = progression::levelReward(Index + 1);
    eng::log::info("LevelSelectionHandler: level ", Index + 1, " \"", t.name, "\" (", t.sceneName, "), ", toString(type));
    startSequence(LoadLevel());
}

eng::Sequence LevelSelectionHandler::LoadLevel() {
    // Relies on trackIndex being a valid position, which SelectLevel has checked before it starts
    // this sequence.
    const std::string scene = menuTracks[static_cast<size_t>(trackIndex)].sceneName;
    if (loadingPanel) loadingPanel->setActive(true);
    async = eng::SceneManager::loadSceneAsync(scene);
    // Yields once per frame so that the game keeps running and the bar can be redrawn as progress
    // moves.
    while (async && !async->isDone()) {
        if (loadingBar) loadingBar->fillAmount = async->progress();
        co_await eng::nextFrame();
    }
    if (async && async->failed()) {
        eng::log::error("LevelSelectionHandler on \"", name(), "\": the scene \"", scene, "\" did not load; staying here");
        // Dropping the handle lets SelectLevel accept a choice again; if it were kept, later
        // presses would return early. After a successful load it stays set, so presses remain
        // ignored until the scene changes.
        async.reset();
        if (loadingPanel) loadingPanel->setActive(false);
    }
}

void LevelSelectionHandler::Close() {
    // The same build check as for a track scene, so a back scene that fails it leaves the player
    // on this page.
    if (scenecheck::inBuild(backScene, *this, "the back button")) eng::SceneManager::loadScene(backScene);
}
