#pragma once
// The colliders of a track's barriers: solid boxes in and behind the drawn walls, their inner
// faces on the walls' inner faces, deeper and taller than the drawn walls. A knee-high
// triangle wall lets a fast truck ride up over it on its wheels and body; a box taller than
// any truck turns it back towards the road, and one deeper than a truck's corner sinks into
// it keeps the contact pushing the truck back to the road. (The physics keeps fast bodies
// from sinking deep into a wall in one step: engine/physics/continuous_collision.cpp.)

#include <vector>

#include "platform/math.h"
#include "race/track/track_data.h"

namespace race {

struct WallBox {
    eng::Vec3 center;    ///< world, m
    eng::Quat rotation;  ///< +z along the wall, +x away from the road or towards it
    eng::Vec3 size;      ///< m: thickness, height, length
};

/// Boxes along both barriers. Consecutive points whose inner face lies within `tolerance` m
/// of one straight line share a box of at most `maxLength` m.
std::vector<WallBox> buildBarrierWalls(const TrackData& t, float tolerance = 0.1f, float maxLength = 40.0f);

}  // namespace race
