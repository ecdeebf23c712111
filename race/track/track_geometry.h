#pragma once
// The static geometry of a track, built from its track data: the road (asphalt and kerbs),
// the verges, the run-off, the barriers on both sides (closed, no gaps) and the ground. Each
// surface is its own mesh so that its collider can carry the surface's tag.

#include "platform/mesh_data.h"
#include "race/track/track_data.h"

namespace race {

struct TrackGeometry {
    eng::render::MeshData road;      ///< sub-meshes: 0 asphalt, 1 kerbs
    eng::render::MeshData verge;
    eng::render::MeshData runoff;
    eng::render::MeshData barriers;  ///< inner face, top and outer face of both walls
    eng::render::MeshData ground;    ///< flat, 0.1 m below the verges, beyond the barriers
};

TrackGeometry buildTrackGeometry(const TrackData& t);

}  // namespace race
