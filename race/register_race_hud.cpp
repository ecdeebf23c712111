/*
 * Registers the HUD's component types and connects the rewarded videos to it.
 */
#include "race/register_race_hud.h"

#include "frontend/back_key.h"
#include "frontend/level_fail_page_handler.h"
#include "frontend/lvl_complete_page_handler.h"
#include "race/help_page_handler.h"
#include "race/race_ui.h"

void registerRaceHudComponents() {
    eng::registerComponent<RaceUI>();
    eng::registerComponent<HelpPageHandler>();
    eng::registerComponent<LvlCompletePageHandler>();
    eng::registerComponent<LevelFailPageHandler>();
    eng::registerComponent<BackKey>();  // the end pages' back key
    // Needs no RaceUI yet: the finders look the instance up when they are called.
    RaceUI::registerVideoRewards();
}
