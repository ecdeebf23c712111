#pragma once
// The truck and level catalogues of the menu scene (content/catalogues/, docs/catalogues.md):
// the records as the menu uses them, read from the data files and checked against the content,
// so a truck without a template or a level without a scene is known before anyone picks it.

#include <string>
#include <vector>

#include "platform/reflect.h"
#include "platform/scene.h"
#include "state/race_types.h"
#include "vehicles/truck_paint.h"
#include "vehicles/visual_upgrade.h"

/// One truck of the truck page.
struct MenuVehicle {
    ENG_STRUCT(MenuVehicle)
    std::string name;          // shown; the suffix of the truck's paint keys
    std::string resourceName;  // "PlayerVehicles/<resourceName>", written to "PlayerVehicle"
    int price = 0;             // coins
    float speed = 0, acceleration = 0, handling = 0, braking = 0;  // 0..1, the stat bars
    PaintTarget bodyPaint = PaintTarget::body();
    PaintTarget rimPaint = PaintTarget::rims();

    // Not data: set by the menu.
    bool unlocked = false;                 // owned, from the saved flags
    bool available = true;                 // its template exists
    eng::Ref<eng::Transform> vehicle;      // the truck standing in the showroom
    static void reflect(eng::FieldList<MenuVehicle>& r);
};

/// One level; the same list serves the three game modes.
struct MenuTrack {
    ENG_STRUCT(MenuTrack)
    std::string name;
    std::string trackLength;
    std::string sceneName;
    std::string image;                  // content path of the preview, "" none
    RaceType raceType = RaceType::Circuit;
    AiDifficulty aiDifficulty = AiDifficulty::Meduim;
    int laps = 3;
    int aiCount = 4;
    int price = 0;                      // currency

    // Not data: set by the menu.
    bool unlocked = false;              // playable in the current mode
    bool available = true;              // its scene is in the build list
    static void reflect(eng::FieldList<MenuTrack>& r);
};

/// Everything the menu offers, read once when the scene loads.
struct MenuCatalogue {
    std::vector<MenuVehicle> vehicles;
    std::vector<MenuTrack> tracks;
    std::vector<VisualUpgrade> bodyColors;
    std::vector<VisualUpgrade> rims;

    /// Reads the three files (content paths). Problems are logged naming the file, the entry
    /// and the field; an entry without a name is left out; a truck whose template or a level
    /// whose scene does not exist stays in the list, unavailable; lists longer than
    /// `maxTrucks` / `maxLevels` are cut there.
    static MenuCatalogue load(const std::string& trucks, const std::string& levels, const std::string& customisation,
                              int maxTrucks, int maxLevels);
};
