/*
 * Finds or builds the race manager of a track scene. An existing manager is returned untouched;
 * otherwise a route object is the one thing required, and a new object gets the manager and its
 * companion components, wired to whatever named objects the scene has.
 */
#include "race/race_setup.h"

#include <algorithm>
#include <filesystem>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "race/data_loader.h"
#include "race/race_manager.h"
#include "race/rank_manager.h"
#include "race/waypoint_circuit.h"

namespace race_setup {

std::vector<std::string> aiTruckTemplates(const std::string& folder) {
    std::vector<std::string> out;
    const std::string dir = eng::Resources::resolve("resources/" + folder);
    std::error_code ec;
    // The error_code overloads report a missing or unreadable folder without throwing, so the
    // result is then just empty.
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return out;
    const std::string suffix = ".template.json";
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string file = e.path().filename().string();
        // "Blue.template.json" in "AITrucks" becomes "AITrucks/Blue"; a file named just like the
        // suffix has no name left and is skipped.
        if (file.size() > suffix.size() && file.ends_with(suffix))
            out.push_back(folder + "/" + file.substr(0, file.size() - suffix.size()));
    }
    // Directory order is unspecified, so sorting keeps the opponent list the same between
    // machines.
    std::sort(out.begin(), out.end());
    return out;
}

RaceManager* ensureRaceManager() {
    if (RaceManager* rm = RaceManager::instance.get()) return rm;
    eng::GameObject* route = nullptr;
    // With several circuits the last one found wins; an object named "Route" is only the fallback.
    for (WaypointCircuit* c : eng::findObjectsOfType<WaypointCircuit>()) route = &c->gameObject();
    if (!route) route = eng::findObject("Route");
    if (!route) return nullptr;
    auto transformOf = [](const char* name) -> eng::Transform* {
        eng::GameObject* g = eng::findObject(name);
        return g ? &g->transform() : nullptr;
    };
    eng::GameObject* g = eng::createObject("RaceManager");
    g->addComponent<DataLoader>();
    auto* rm = g->addComponent<RaceManager>();
    g->addComponent<RankManager>();
    rm->pathContainer = &route->transform();
    rm->spawnpointContainer = transformOf("SpawnPoints");
    rm->checkpointContainer = transformOf("Checkpoints");
    rm->timeTrialStartPoint = transformOf("TimeTrialStart");
    for (const std::string& path : aiTruckTemplates())
        if (eng::TemplateRef t = eng::Resources::loadTemplate(path)) rm->opponentCars.push_back(t);
    eng::log::info("Race set up on \"", route->name(), "\" with ", rm->opponentCars.size(), " AI truck templates");
    return rm;
}

}  // namespace race_setup
