#pragma once
// A top-down picture of a laid-out track (PNG), to look at what the generator made:
// surfaces, barriers, waypoints, grid, triggers and scenery.

#include <string>

#include "tools/trackgen/track_layout.h"

namespace trackgen {

/// Writes the picture; false (with a message) when the file cannot be written.
bool plotTrack(const TrackLayout& t, const std::string& pngPath, std::string& error);

}  // namespace trackgen
