/*
 * Shows which race modes are locked and leads from a picked mode to the next scene. The three
 * click methods all go through pick(), which either shows a hint for a closed mode or records the
 * race type and loads nextScene. The locks are set once in onCreate(), while pick() asks
 * progression again on each press.
 */
#include "frontend/game_mode_handler.h"

#include "frontend/scene_check.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "state/progression.h"

eng::Ref<GameModeHandler> GameModeHandler::Instance;

void GameModeHandler::reflect(eng::FieldList<GameModeHandler>& r) {
    r.field("TimeTrialLockObj", &GameModeHandler::TimeTrialLockObj)
        .field("EliminationLockObj", &GameModeHandler::EliminationLockObj)
        .field("lockedHint", &GameModeHandler::lockedHint)
        .field("nextScene", &GameModeHandler::nextScene)
        .field("backScene", &GameModeHandler::backScene);
    r.method("GameModeClick_1", &GameModeHandler::GameModeClick_1)
        .method("GameModeClick_2", &GameModeHandler::GameModeClick_2)
        .method("GameModeClick_3", &GameModeHandler::GameModeClick_3)
        .method("Close", &GameModeHandler::Close)
        .method("hideHint", &GameModeHandler::hideHint);
}

void GameModeHandler::onCreate() {
    Instance = this;
    if (TimeTrialLockObj) TimeTrialLockObj->setActive(!progression::isModeOpen(RaceType::Checkpoints));
    if (EliminationLockObj) EliminationLockObj->setActive(!progression::isModeOpen(RaceType::LapKnockout));
    hideHint();
}

void GameModeHandler::onDestroy() {
    // Cleared only while it still points here, so a handler created since then keeps its place.
    if (Instance == this) Instance.reset();
}

void GameModeHandler::GameModeClick_1() { pick(RaceType::Circuit, "Circuit"); }
void GameModeHandler::GameModeClick_2() { pick(RaceType::Checkpoints, "Time Trial"); }
void GameModeHandler::GameModeClick_3() { pick(RaceType::LapKnockout, "Elimination"); }

void GameModeHandler::pick(RaceType type, const char* mode) {
    if (!progression::isModeOpen(type)) {
        eng::log::info("GameModeHandler: ", mode, " is not open yet");
        if (lockedHint) {
            lockedHint->setActive(true);
            // The earlier timer is dropped so each press gives the hint its full time: with
            // presses at 0 and 2 s it hides at 4.5 s, not at 2.5 s.
            cancelInvoke("hideHint");
            invoke("hideHint", 2.5f);
        }
        return;
    }
    eng::log::debug("GameModeHandler: ", mode, ", on to \"", nextScene, "\"");
    if (!scenecheck::inBuild(nextScene, *this, "the mode buttons")) return;
    // Recorded only once the scene is known to be available, and before the load, so the scenes
    // that follow can read it. Being static, it outlasts this component.
    chosenRaceType = type;
    eng::SceneManager::loadScene(nextScene);
}

void GameModeHandler::Close() {
    eng::log::debug("GameModeHandler: back to \"", backScene, "\"");
    if (scenecheck::inBuild(backScene, *this, "the back button")) eng::SceneManager::loadScene(backScene);
}

void GameModeHandler::hideHint() {
    if (lockedHint) lockedHint->setActive(false);
}
