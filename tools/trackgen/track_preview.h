#pragma once
// The level preview of a track: the lap seen from above in its setting's colours (the land
// shaded by its hills, the road in its surfaces, kerbs, barriers, the start line and the
// scenery), drawn large and shrunk for smooth edges. The level catalogue names it
// (tools/trackgen/levels.py) and the level tiles show it.

#include <string>

#include "tools/trackgen/track_layout.h"

namespace trackgen {

inline constexpr int kPreviewWidth = 512, kPreviewHeight = 288;

/// Writes the preview PNG; false (with a message) when the file cannot be written.
bool drawPreview(const TrackLayout& t, const std::string& pngPath, std::string& error);

}  // namespace trackgen
