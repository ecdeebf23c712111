#pragma once
// Puts a race on a track scene that has the route, grid and timing objects but no race
// manager yet: a "RaceManager" object with the race manager, its preferences loader and the
// ranking, wired to the scene's "Route", "SpawnPoints", "Checkpoints" and "TimeTrialStart"
// objects, with every AI truck template under "AITrucks/" as opponents.

#include <string>
#include <vector>

class RaceManager;

namespace race_setup {

/// The AI truck templates found under `folder` (content-relative), sorted by name.
std::vector<std::string> aiTruckTemplates(const std::string& folder = "AITrucks");
/// The scene's race manager, creating one as above when the scene has none. Null when the
/// scene has no route object either.
RaceManager* ensureRaceManager();

}  // namespace race_setup
