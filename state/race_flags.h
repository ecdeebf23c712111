#pragma once
// The process-wide race-completed flag, not saved: set when the player's race ends or fails,
// cleared when a race manager or a player truck is created. While it is set both driving
// models stop and the race music is silent. It outlives scenes, so it sits with the other
// process-wide state where every area may read it; the vehicles know it by its old name,
// VehicleCamera::raceCompleted.

namespace raceflags {

inline bool raceCompleted = false;

}  // namespace raceflags
