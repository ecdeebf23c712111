#pragma once
// The rules every shipped track keeps, checked on what the game loads (the track file and
// the track scene), not on what the generator meant to write: the lap is closed and never
// crosses itself, the road is wide enough, every bend can be taken at the speed the brake
// zones let a truck arrive at it, the grid slots stand on the road, the checkpoints,
// triggers and pickups lie on the route in lap order, and both barriers run unbroken round
// the lap.

#include <string>
#include <vector>

namespace content_check {

/// The faults of the track scene `scene` ("Track01"), each naming the file, the object or
/// point and the rule. `opponents` is the most AI trucks a level puts on it.
std::vector<std::string> checkTrack(const std::string& scene, int opponents);

}  // namespace content_check
