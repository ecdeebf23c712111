#pragma once
// The rules of the truck and level catalogues (docs/catalogues.md) beyond what the menu
// checks when it reads them: stats in range and as measured (tools/trucks/truck_stats), a
// price ladder from a free first truck up, and levels whose laps, opponents, difficulty and
// prices never fall, with no more opponents than the grid holds.

#include <map>
#include <string>
#include <vector>

namespace content_check {

struct Catalogues {
    std::vector<std::string> faults;
    std::vector<std::string> truckTemplates;     ///< "PlayerVehicles/<resourceName>" in page order
    std::map<std::string, int> sceneOpponents;   ///< track scene -> the most AI trucks a level races on it
};

/// Reads content/catalogues/ (the content folder in use) and the measured stats file (a path
/// on disk; "" skips the comparison).
Catalogues checkCatalogues(const std::string& measuredStats);

}  // namespace content_check
