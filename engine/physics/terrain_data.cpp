/*
 * Looks up a terrain's height and surface layer at a world point. Heights are blended from four
 * neighbouring samples, while a layer comes from a single weight cell, unblended. The two grids
 * may differ in resolution but share one origin and extent. Both lookups check the array sizes
 * themselves and fall back to the base height or layer 0, so they do not rely on validate, which
 * reports the mismatch.
 */
#include "engine/physics/terrain_data.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace eng::physics {

float TerrainData::heightAt(float x, float z) const {
    if (resolution < 2 || heights.size() < size_t(resolution) * size_t(resolution)) return position.y;
    float cell = float(resolution - 1);
    float fx = std::clamp((x - position.x) / std::max(size.x, 1e-6f), 0.0f, 1.0f) * cell;
    float fz = std::clamp((z - position.z) / std::max(size.z, 1e-6f), 0.0f, 1.0f) * cell;
    // At the far edge fx equals resolution - 1. With 5 samples, fx = 4 gives ix = 3 and tx = 1,
    // which reads the last sample in full and keeps ix + 1 in range.
    int ix = std::min(int(fx), resolution - 2), iz = std::min(int(fz), resolution - 2);
    float tx = fx - float(ix), tz = fz - float(iz);
    auto h = [&](int i, int j) { return heights[size_t(j) * size_t(resolution) + size_t(i)]; };
    float a = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx;
    float b = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * tx;
    return position.y + (a + (b - a) * tz) * size.y;
}

int TerrainData::dominantLayer(Vec3 p) const {
    size_t n = layers.size();
    if (n == 0 || alphaWidth <= 0 || alphaHeight <= 0 ||
        weights.size() < size_t(alphaWidth) * size_t(alphaHeight) * n)
        return 0;
    // Whole part of the fraction times the map size, clamped: the far edge maps to the last
    // cell rather than one past it.
    auto cellOf = [](float v, float origin, float extent, int cells) {
        float f = extent > 0 ? (v - origin) / extent * float(cells) : 0.0f;
        // Converting NaN or infinity to int is undefined, so they become cell 0 first.
        if (!std::isfinite(f)) f = 0;
        // With 4 cells over 100 m, 60 m in gives 2.4 and cell 2; 100 m gives 4, clamped to 3.
        return std::clamp(int(f), 0, cells - 1);
    };
    int mx = cellOf(p.x, position.x, size.x, alphaWidth);
    int mz = cellOf(p.z, position.z, size.z, alphaHeight);
    const float* w = &weights[(size_t(mz) * size_t(alphaWidth) + size_t(mx)) * n];
    int best = 0;
    for (size_t i = 1; i < n; ++i)
        if (w[i] > w[best]) best = int(i);
    return best;
}

// Sizes must match exactly here, whereas the lookups accept arrays that are too long.
bool TerrainData::validate() const {
    if (resolution < 2 || heights.size() != size_t(resolution) * size_t(resolution)) {
        log::error("Terrain '", name, "': field heights has ", heights.size(),
                   " samples but resolution ", resolution, " needs ", resolution * resolution,
                   "; using a flat terrain");
        return false;
    }
    if (!layers.empty() &&
        weights.size() != size_t(alphaWidth) * size_t(alphaHeight) * layers.size()) {
        log::error("Terrain '", name, "': field weights has ", weights.size(), " entries, expected ",
                   alphaWidth, " x ", alphaHeight, " x ", layers.size(),
                   "; surface lookups read layer 0");
        return false;
    }
    return true;
}

}  // namespace eng::physics
