#pragma once
// From a description to a checked layout: control points (given, or shaped from the seed),
// the centre line, the cross-section, the start line and every placed object.

#include <optional>
#include <string>
#include <vector>

#include "tools/trackgen/track_layout.h"

namespace trackgen {

/// The layout of a valid track, or empty with the reasons in `errors`. A seed-shaped track
/// tries a few variants of its seed (deterministically) before giving up.
std::optional<TrackLayout> generate(const TrackDescription& desc, std::vector<std::string>& errors);

}  // namespace trackgen
