/*
 * Picks the one help text that matches the running race type whenever the panel is enabled, hiding
 * all of them first so that none stays from an earlier opening.
 */
#include "race/help_page_handler.h"

#include "platform/log.h"
#include "race/race_manager.h"

void HelpPageHandler::onEnable() {
    for (const eng::Ref<eng::GameObject>& d : Desc)
        if (d) d->setActive(false);
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    size_t index = 0;
    switch (rm->_raceType) {
    case RaceType::Circuit: index = 0; break;
    case RaceType::LapKnockout: index = 1; break;
    case RaceType::Checkpoints: index = 2; break;
    case RaceType::Drift: index = 3; break;  // the drift mode of the mode page
    // Other race types have no text, so the panel shows none.
    default: return;
    }
    if (index >= Desc.size() || !Desc[index]) {
        eng::log::error("HelpPageHandler \"", name(), "\": Desc has no entry ", index, " for ", toString(rm->_raceType),
                        " races; add one description per game mode");
        return;
    }
    Desc[index]->setActive(true);
}
