#pragma once
// Turns the race preferences saved by the menu into the race manager's settings.

#include <string>

#include "platform/scene.h"

class RaceManager;

class DataLoader : public eng::Component {
    ENG_COMPONENT(DataLoader)
public:
    std::string ResourceFolder = "PlayerVehicles/";  // prefix of the player's truck templates
    static void reflect(eng::FieldList<DataLoader>& r) { r.field("ResourceFolder", &DataLoader::ResourceFolder); }
    /// Applies each saved preference that exists to `RaceManager::instance`.
    void LoadRacePreferences();
};
