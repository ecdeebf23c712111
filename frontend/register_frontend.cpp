/*
 * Registers the front end's component classes with the engine, one call for each class, in a
 * single function meant to run before a scene that uses them is loaded.
 */
#include "frontend/register_frontend.h"

#include "frontend/back_key.h"
#include "frontend/car_selection_handler.h"
#include "frontend/game_mode_handler.h"
#include "frontend/game_mode_selection_handler.h"
#include "frontend/game_mode_unlock_pop.h"
#include "frontend/launch_bonus.h"
#include "frontend/level_data.h"
#include "frontend/level_selection_handler.h"
#include "frontend/loading_page_handler.h"
#include "frontend/lvl_selection_handler.h"
#include "frontend/menu_manager.h"
#include "frontend/menu_page_handler.h"
#include "frontend/object_rotate.h"
#include "frontend/rate.h"
#include "frontend/rate_pop_handler.h"
#include "frontend/scene_start.h"
#include "frontend/settings_page_handler.h"
#include "frontend/showroom_truck.h"
#include "frontend/upgrade_page_handler.h"

// A new front-end component needs its header included above and a line here; its fields and
// callable methods are described by its own reflect.
void registerFrontendComponents() {
    eng::registerComponent<SceneStart>();
    eng::registerComponent<MenuManager>();
    eng::registerComponent<GameModeSelectionHandler>();
    eng::registerComponent<GameModeUnlockPop>();
    eng::registerComponent<LvlSelectionHandler>();
    eng::registerComponent<LevelData>();
    eng::registerComponent<UpgradePageHandler>();
    eng::registerComponent<ObjectRotate>();
    eng::registerComponent<ShowroomTruck>();
    eng::registerComponent<BackKey>();
    eng::registerComponent<LaunchBonus>();
    eng::registerComponent<LoadingPageHandler>();
    eng::registerComponent<MenuPageHandler>();
    eng::registerComponent<rate>();
    eng::registerComponent<RatePopHandler>();
    eng::registerComponent<settingsPageHandler>();
    // GameModeHandler and LevelSelectionHandler are types of their own beside the similarly named
    // GameModeSelectionHandler and LvlSelectionHandler above, so neither name can stand in for the
    // other.
    eng::registerComponent<GameModeHandler>();
    eng::registerComponent<CarSelectionHandler>();
    eng::registerComponent<LevelSelectionHandler>();
}
