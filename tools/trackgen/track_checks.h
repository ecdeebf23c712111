#pragma once
// Whether a laid-out track can be raced: closed, 800-2000 m, bends a truck can take, road
// wide enough for four trucks, no part of the route crossing or touching another, and the
// grid on the road behind the line.

#include <string>
#include <vector>

#include "tools/trackgen/track_layout.h"

namespace trackgen {

/// Appends one message per fault (naming the track and where) and returns true when none.
bool checkRoute(const TrackLayout& t, std::vector<std::string>& errors);
/// Checks of the placed objects (grid, waypoints); run after placeObjects.
bool checkPlacements(const TrackLayout& t, std::vector<std::string>& errors);

/// True when segments ab and cd cross (touching ends count).
bool segmentsCross(P2 a, P2 b, P2 c, P2 d);

}  // namespace trackgen
