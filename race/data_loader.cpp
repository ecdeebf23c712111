/*
 * Copies the race choices kept in the store into the live race manager, one key at a time. Each
 * key is handled on its own: a missing or unusable entry leaves the manager's current setting in
 * place, apart from the vehicle, which can be cleared or end the whole load. The vehicle comes
 * first, so its outcome decides whether the name, laps, opponents, difficulty and race type are
 * looked at.
 */
#include "race/data_loader.h"

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/store.h"
#include "race/race_manager.h"
#include "state/save_keys.h"
#include "state/stored_value.h"

void DataLoader::LoadRacePreferences() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    using eng::Store;
    if (Store::hasKey("PlayerVehicle")) {
        const std::string value = Store::getString("PlayerVehicle");
        // Plain concatenation, so the folder must bring its own trailing slash: "PlayerVehicles/"
        // and "Truck" give "PlayerVehicles/Truck".
        const std::string path = ResourceFolder + value;
        // The saved name only ever selects a template inside the content folder.
        const auto kind = eng::Resources::isSafePath(path) ? eng::Resources::kindOf(path) : eng::Resources::Kind::Other;
        if (kind == eng::Resources::Kind::Template) {
            rm->playerCar = eng::Resources::loadTemplate(path);
            eng::log::info("Loaded race preference PlayerVehicle: ", value);
        } else if (kind == eng::Resources::Kind::Missing) {
            // Drops any template set earlier, so the manager doesn't keep a car that differs from
            // the saved choice; loading then goes on.
            rm->playerCar.reset();
            eng::log::warning("DataLoader: saved \"PlayerVehicle\" names \"", path, "\", which does not exist");
        } else {
            eng::log::error("DataLoader: saved \"PlayerVehicle\" names \"", path, "\", which is not a truck template; stopped loading the race preferences");
            // Leaves playerCar and all the later settings as they were.
            return;
        }
    }
    if (Store::hasKey("PlayerName")) {
        const std::string value = Store::getString("PlayerName");
        if (!value.empty()) {
            rm->playerName = value;
            eng::log::info("Loaded race preference PlayerName: ", value);
        }
    }
    if (std::optional<int> laps = storedvalue::readIntIn(savekeys::kLaps, savekeys::kMinLaps, savekeys::kMaxLaps)) {
        rm->totalLaps = *laps;
        eng::log::info("Loaded race preference Laps: ", rm->totalLaps);
    }
    if (std::optional<int> opponents =
            storedvalue::readIntIn(savekeys::kOpponents, savekeys::kMinOpponents, savekeys::kMaxOpponents)) {
        // The racer total includes the player: 3 saved opponents give 4 racers, and the log line
        // subtracts the one again.
        rm->totalRacers = *opponents + 1;
        eng::log::info("Loaded race preference Opponents: ", rm->totalRacers - 1);
    }
    if (Store::hasKey("AiDifficulty")) {
        const std::string value = Store::getString("AiDifficulty");
        bool known = true;
        // Matching is exact and case-sensitive, so "easy" counts as unknown; both spellings of the
        // middle level select the same enumerator.
        if (value == "Easy") rm->aiDifficulty = AiDifficulty::Easy;
        else if (value == "Medium" || value == "Meduim") rm->aiDifficulty = AiDifficulty::Meduim;
        else if (value == "Hard") rm->aiDifficulty = AiDifficulty::Hard;
        else known = false;
        if (known) eng::log::info("Loaded race preference AiDifficulty: ", value);
        else eng::log::info("Race preference AiDifficulty \"", value, "\" is unknown: not loaded");
    }
    if (Store::hasKey("RaceType")) {
        const std::string value = Store::getString("RaceType");
        if (value.empty()) {
            eng::log::info("Race preference RaceType is empty: not loaded");
        } else if (auto t = parseRaceType(value)) {
            rm->_raceType = *t;
            eng::log::info("Loaded race preference RaceType: ", value);
        } else {
            eng::log::info("Race preference RaceType \"", value, "\" is unknown: not loaded");
        }
    }
}
