/*
 * Shows and hides the page for a lost race, with entrance animations and sounds. Opening activates
 * the object first, then starts the popup's slide and the two delayed button animations. Sounds go
 * through the race manager and are skipped when there is none.
 */
#include "frontend/level_fail_page_handler.h"

#include "platform/log.h"
#include "platform/tween.h"
#include "race/race_manager.h"
#include "state/progression.h"

eng::Ref<LevelFailPageHandler> LevelFailPageHandler::Instance;

void LevelFailPageHandler::reflect(eng::FieldList<LevelFailPageHandler>& r) {
    r.field("OffsetX", &LevelFailPageHandler::OffsetX)
        .field("OffsetY", &LevelFailPageHandler::OffsetY)
        .field("PopUp", &LevelFailPageHandler::PopUp)
        .field("RestartBtn", &LevelFailPageHandler::RestartBtn)
        .field("HomeBtn", &LevelFailPageHandler::HomeBtn);
    r.method("Open", &LevelFailPageHandler::Open).method("Close", &LevelFailPageHandler::Close);
}

namespace {
void growIn(eng::GameObject* btn, float delay) {
    if (!btn) return;
    // A tween that starts "from" a value ends at the current scale. The old tween is stopped and
    // full size restored, or reopening mid-animation would leave the button at a partial size.
    eng::Tween::stop(*btn);
    btn->transform().setLocalScale({1, 1, 1});
    eng::Tween::scaleFrom(*btn, {.x = 0, .y = 0, .time = 0.4f, .delay = delay, .islocal = true, .easetype = eng::Ease::spring});
}
}  // namespace

void LevelFailPageHandler::Open() {
    eng::log::info("Level fail page open");
    gameObject().setActive(true);
    if (eng::GameObject* pop = PopUp.get()) {
        eng::Tween::stop(*pop);
        pop->transform().setLocalPosition({0, 50, 0});
        eng::Tween::moveFrom(*pop, {.x = -1300, .time = 0.4f, .delay = 0, .islocal = true, .easetype = eng::Ease::spring});
    }
    // The slide ends at 0.4 s, so the buttons follow it: restart starts at 0.6 s and home at 0.7
    // s, finishing at 1.1 s.
    growIn(RestartBtn.get(), 0.6f);
    growIn(HomeBtn.get(), 0.7f);
    if (RaceManager* rm = RaceManager::instance.get()) rm->SoundSFX("FailPage");
}

void LevelFailPageHandler::Close() {
    if (RaceManager* rm = RaceManager::instance.get()) rm->SoundSFX("Button");
    gameObject().setActive(false);
}

bool LevelFailPageHandler::IsUnlockedAllLevels() { return progression::allLevelsUnlocked(); }
