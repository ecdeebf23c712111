#pragma once
// Height-field terrain: a regular grid of heights plus per-texture weight maps (the surface
// under a wheel is the texture layer with the largest weight there).

#include <string>
#include <vector>

#include "platform/math.h"

namespace eng::physics {

struct TerrainData {
    std::string name;           ///< for log lines
    Vec3 position;              ///< world position of the grid's (min x, min z) corner, height 0
    Vec3 size{100, 20, 100};    ///< m: x extent, height of a sample of 1, z extent
    int resolution = 2;         ///< samples per side (>= 2)
    std::vector<float> heights; ///< resolution² samples in 0..1, row z-major: [z * resolution + x]

    int alphaWidth = 0;         ///< weight map cells along x
    int alphaHeight = 0;        ///< along z
    std::vector<std::string> layers;  ///< texture name of each layer
    std::vector<float> weights; ///< [(z * alphaWidth + x) * layers.size() + layer]

    /// Height in world y at world (x, z), bilinear; the edge value outside the grid.
    float heightAt(float x, float z) const;
    /// Index of the layer with the largest weight at a world position (a later layer wins only
    /// with a strictly larger weight; 0 when there are no weights). Positions outside the
    /// terrain, the far edge included, read the nearest cell.
    int dominantLayer(Vec3 worldPosition) const;
    /// False (and a log line naming the terrain and the field) when the arrays do not match
    /// the sizes.
    bool validate() const;
};

}  // namespace eng::physics
