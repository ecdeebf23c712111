#pragma once
// The compact description of one track (tools/trackgen/tracks/<Name>.json):
//   {"name": "Track01", "level": 1, "seed": 1101,
//    "controlPoints": [[x, z], ...]            (optional: without it the seed shapes the loop)
//    "shape": {"points": 10, "radiusX": 240, "radiusZ": 150, "jitter": 0.2},  (seed only)
//    "roadWidth": 17, "banking": 3, "sceneryDensity": 1.0,
//    "surfaces": {"road": "street", "verge": "grass", "runoff": "sand"}}
// Distances in metres, banking in degrees (the most a bend leans in).

#include <cstdint>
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

struct TrackDescription {
    std::string name;
    int level = 1;
    uint64_t seed = 1;
    std::vector<P2> controlPoints;  ///< empty: made from the seed and `shape`
    ShapeDef shape;
    double roadWidth = 17;          ///< asphalt, m
    double banking = 0;             ///< degrees
    double sceneryDensity = 1;      ///< 0 = bare, 1 = normal, up to 3
    std::string roadTag = "street", vergeTag = "grass", runoffTag = "sand";
};

/// Reads a description. On bad data returns empty and appends one message per fault to
/// `errors`, each naming `file` and the field.
std::optional<TrackDescription> parseDescription(const eng::Value& doc, const std::string& file,
                                                 std::vector<std::string>& errors);
/// Reads and parses a description file (bad JSON is an error message, never a crash).
std::optional<TrackDescription> loadDescription(const std::string& path, std::vector<std::string>& errors);

}  // namespace trackgen
