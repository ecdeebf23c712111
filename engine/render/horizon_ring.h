#pragma once
// The distant land round the horizon as a mesh of unit directions from the eye (the back end
// pins it to the far plane, so it never comes nearer), coloured per vertex: a far ridge drawn
// first, then a near one, each fading at its foot into `haze` (the fog colour) a few degrees
// below the horizon over a band of distant land (`land`, the sky's ground colour, fogged), so
// the ground runs into it without a seam where the track's own ground ends.

#include "platform/mesh_data.h"
#include "engine/render/renderer.h"

namespace eng::render {

/// Empty for HorizonShape::None.
MeshData horizonRing(const HorizonDef& def, Color haze, Color land, int segments = 256);

/// Elevation in degrees of ridge `layer` (0 far, 1 near) at `azimuth` radians; the shape's
/// profile (smooth hills, long low dunes, ridged peaks), periodic round the circle.
float horizonElevation(const HorizonDef& def, int layer, float azimuth);

}  // namespace eng::render
