/*
 * Runs the popup shown at the end of a race level. Open activates the page, hides the next button,
 * starts one tween for the popup and one for the restart button, and schedules callratepopup,
 * which brings the next button back three seconds later. Close deactivates the object. Sounds go
 * through RaceManager and are skipped when there is no instance.
 */
#include "frontend/lvl_complete_page_handler.h"

#include <string>

#include "frontend/menu_manager.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "race/race_manager.h"
#include "state/progression.h"

eng::Ref<LvlCompletePageHandler> LvlCompletePageHandler::Instance;

void LvlCompletePageHandler::reflect(eng::FieldList<LvlCompletePageHandler>& r) {
    r.field("OffsetX", &LvlCompletePageHandler::OffsetX)
        .field("OffsetY", &LvlCompletePageHandler::OffsetY)
        .field("PopUp", &LvlCompletePageHandler::PopUp)
        .field("RestartBtn", &LvlCompletePageHandler::RestartBtn)
        .field("NextBtn", &LvlCompletePageHandler::NextBtn);
    // Open schedules callratepopup by this string, so both spellings must stay equal.
    r.method("Open", &LvlCompletePageHandler::Open)
        .method("Close", &LvlCompletePageHandler::Close)
        .method("callratepopup", &LvlCompletePageHandler::callratepopup);
}

void LvlCompletePageHandler::Open() {
    eng::log::info("Level Complete ", MenuManager::LvlNo);
    eng::log::info("Level complete page open");
    gameObject().setActive(true);
    if (NextBtn) NextBtn->setActive(false);
    if (eng::GameObject* pop = PopUp.get()) {
        // A reopened page may still be moving. The tween is stopped and the rest position restored
        // first, because moveFrom ends where the popup stands: x runs from -1300 to 0.
        eng::Tween::stop(*pop);
        pop->transform().setLocalPosition({0, 20, 0});
        eng::Tween::moveFrom(*pop, {.x = -1300, .time = 0.4f, .delay = 0, .islocal = true, .easetype = eng::Ease::spring});
    }
    if (eng::GameObject* btn = RestartBtn.get()) {
        eng::Tween::stop(*btn);
        btn->transform().setLocalScale({1, 1, 1});
        // The 0.6 s delay starts the growth 0.2 s after the popup's 0.4 s slide has ended.
        eng::Tween::scaleFrom(*btn, {.x = 0, .y = 0, .time = 0.4f, .delay = 0.6f, .islocal = true, .easetype = eng::Ease::spring});
    }
    if (RaceManager* rm = RaceManager::instance.get()) rm->SoundSFX("WinPage");
    invoke("callratepopup", 3.0f);
}

void LvlCompletePageHandler::callratepopup() {
    if (NextBtn) NextBtn->setActive(true);
}

void LvlCompletePageHandler::Close() {
    if (RaceManager* rm = RaceManager::instance.get()) rm->SoundSFX("Button");
    gameObject().setActive(false);
}

bool LvlCompletePageHandler::IsUnlockedAllCars() { return progression::allTrucksOwned(MenuManager::TotalCars); }
