#pragma once
// The static geometry of a track, built from its track data: the road (one piece per road
// surface, kerbs beside the asphalt), the verges, the run-off, the barriers on both sides
// (closed, no gaps) and the ground (the land round the track, or a flat plane). Each surface
// is its own mesh so that its collider can carry the surface's tag and grip.

#include <string>
#include <vector>

#include "platform/mesh_data.h"
#include "race/track/track_data.h"

namespace race {

struct TrackGeometry {
    struct Road {
        std::string surface;         ///< one of TrackData::roadSurfaces
        eng::render::MeshData mesh;  ///< sub-meshes: 0 the surface, 1 kerbs (asphalt only)
    };
    std::vector<Road> roads;         ///< roads[0] is the track's main road surface
    eng::render::MeshData verge;
    eng::render::MeshData runoff;
    eng::render::MeshData barriers;  ///< inner face, top and outer face of both walls
    eng::render::MeshData ground;    ///< flat, 0.1 m below the verges, beyond the barriers
};

TrackGeometry buildTrackGeometry(const TrackData& t);

}  // namespace race
