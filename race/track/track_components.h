#pragma once
// Registers the track's components (TrackBuilder, TrackProp) with the scene loader.

namespace race {

void registerTrackComponents();

}  // namespace race
