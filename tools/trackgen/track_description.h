#pragma once
// The compact description of one track (tools/trackgen/tracks/<Name>.json):
//   {"name": "Track01", "level": 1, "seed": 1101, "setting": "hills",
//    "controlPoints": [[x, z], [x, z, y], ...]   (optional: without it the seed shapes the loop;
//                                               a third number is the road's height there)
//    "shape": {"points": 10, "radiusX": 240, "radiusZ": 150, "jitter": 0.2},  (seed only)
//    "reverse": false,                         (drive the loop the other way round)
//    "elevation": {"amplitude": 8, "waves": 3, "seed": 7},  (rise and fall along the lap)
//    "terrain": {"hills": 25, "scale": 180},   (the land beyond the barriers)
//    "roadWidth": 17, "banking": 3, "sceneryDensity": 1.0,
//    "surfaces": {"road": "asphalt", "verge": "grass", "runoff": "gravel"},
//    "roadSections": [{"from": 0.3, "to": 0.55, "surface": "dirt"}]}
// Distances and heights in metres, banking in degrees (the most a bend leans in); road
// sections run between fractions of the lap counted from the start line. Surface names are
// those of tools/trackgen/surfaces.json.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "tools/trackgen/centreline.h"

namespace trackgen {

struct ShapeDef {
    int points = 10;
    double radiusX = 240, radiusZ = 150;
    double jitter = 0.2;
};

struct ElevationDef {
    double amplitude = 0;  ///< m: the highest point of the lap above the lowest is about twice this
    int waves = 3;         ///< hills and dips round the lap
    uint64_t seed = 0;
};

struct TerrainDef {
    double hills = 0;      ///< m of rise and fall of the land beyond the barriers
    double scale = 180;    ///< m between hill tops
};

/// A stretch of the road with another surface, between fractions of the lap (0 = start line).
struct RoadSection {
    double from = 0, to = 0;
    std::string surface;
};

/// The settings a track can be in (content/environments/<name>.json holds their look).
inline const char* const kSettings[] = {"hills", "desert", "snow"};

struct TrackDescription {
    std::string name;
    int level = 1;
    uint64_t seed = 1;
    std::string setting = "hills";
    std::vector<P2> controlPoints;  ///< empty: made from the seed and `shape`
    std::vector<double> controlHeights;  ///< empty, or the road's height at each control point (m)
    ShapeDef shape;
    bool reverse = false;
    ElevationDef elevation;
    TerrainDef terrain;
    double roadWidth = 17;          ///< asphalt, m
    double banking = 0;             ///< degrees
    double sceneryDensity = 1;      ///< 0 = bare, 1 = normal, up to 3
    std::string roadTag = "asphalt", vergeTag = "grass", runoffTag = "gravel";
    std::vector<RoadSection> roadSections;
};

/// The surfaces a track may use (tools/trackgen/surfaces.json): grip and whether the AI counts
/// it as road, by name.
struct SurfaceInfo {
    double grip = 1;
    bool onRoad = true;
    std::string particle = "Props/SkidDust";
    bool skidmarks = false;
};
using SurfaceTable = std::map<std::string, SurfaceInfo>;
/// Reads the surface table; false with a message naming the file and field on bad data.
bool loadSurfaces(const std::string& path, SurfaceTable& out, std::vector<std::string>& errors);
/// The table the generator uses (loaded once from TRACKGEN_DIR/surfaces.json).
const SurfaceTable& surfaces();

/// Reads a description. On bad data returns empty and appends one message per fault to
/// `errors`, each naming `file` and the field.
std::optional<TrackDescription> parseDescription(const eng::Value& doc, const std::string& file,
                                                 std::vector<std::string>& errors);
/// Reads and parses a description file (bad JSON is an error message, never a crash).
std::optional<TrackDescription> loadDescription(const std::string& path, std::vector<std::string>& errors);

}  // namespace trackgen
