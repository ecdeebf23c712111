/*
 * Switches two optional scene objects on and off through methods that are also registered by name.
 * onCreate publishes the component and sets the opening state; an empty reference makes its calls
 * do nothing.
 */
#include "vehicles/level_handler.h"

eng::Ref<LevelHandler> LevelHandler::Instance;

void LevelHandler::reflect(eng::FieldList<LevelHandler>& r) {
    r.field("FinishObj", &LevelHandler::FinishObj);
    r.field("StartObj", &LevelHandler::StartObj);
    r.method("ShowFinishObj", &LevelHandler::ShowFinishObj);
    r.method("HideFinishObj", &LevelHandler::HideFinishObj);
    r.method("ShowStartObj", &LevelHandler::ShowStartObj);
    r.method("HideStartObj", &LevelHandler::HideStartObj);
}

void LevelHandler::onCreate() {
    // No check for an earlier handler: the one created last takes over Instance.
    Instance = this;
    HideFinishObj();
    ShowStartObj();
}

void LevelHandler::ShowFinishObj() {
    if (FinishObj) FinishObj->setActive(true);
}
void LevelHandler::HideFinishObj() {
    if (FinishObj) FinishObj->setActive(false);
}
void LevelHandler::ShowStartObj() {
    if (StartObj) StartObj->setActive(true);
}
void LevelHandler::HideStartObj() {
    if (StartObj) StartObj->setActive(false);
}
