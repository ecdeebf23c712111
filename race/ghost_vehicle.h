#pragma once
// Records the player's lap in time trials and replays the best one as a ghost copy.
// The recording itself is filled in with the ghost and replay feature.

#include "platform/scene.h"

class GhostVehicle : public eng::Component {
    ENG_COMPONENT(GhostVehicle)
public:
    bool record = false;  // recording the current lap
    int cachedLaps = 0;   // times CacheValues kept a lap
    static void reflect(eng::FieldList<GhostVehicle>& r) { r.field("record", &GhostVehicle::record); }
    void CacheValues() { ++cachedLaps; }
    void ClearValues() {}
    void UseCachedValues() {}
    /// Starts the replay of the kept lap on this copy.
    void StartGhost();
};
