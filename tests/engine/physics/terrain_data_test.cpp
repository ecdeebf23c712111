/*
 * Checks on a 2 x 2 cell terrain how a world point is turned into a texture layer and a height,
 * and that arrays of the wrong length are reported by name.
 */
#include <gtest/gtest.h>

#include "engine/physics/terrain_data.h"
#include "platform/log.h"

namespace eng::physics {
namespace {

TerrainData twoLayerTerrain() {
    TerrainData t;
    t.name = "test terrain";
    t.position = {10, 0, 20};
    t.size = {40, 5, 40};
    t.resolution = 2;
    t.heights = {0, 0, 1, 1};  // rises along z
    t.alphaWidth = 2;
    t.alphaHeight = 2;
    t.layers = {"grass", "mud"};
    // cells (x, z): (0,0) grass, (1,0) mud, (0,1) equal weights, (1,1) mud
    t.weights = {1, 0, 0.2f, 0.8f, 0.5f, 0.5f, 0, 1};
    return t;
}

TEST(TerrainData, DominantLayerByCellWithTiesToTheLowerLayerAndClampedEdges) {
    TerrainData t = twoLayerTerrain();
    ASSERT_TRUE(t.validate());
    struct Case { Vec3 p; int layer; };
    const Case cases[] = {
        {{15, 0, 25}, 0}, {{45, 0, 25}, 1}, {{15, 0, 55}, 0},  // the tie goes to layer 0
        {{50, 0, 60}, 1},                                        // the far corner itself
        {{-100, 0, -100}, 0}, {{500, 0, 25}, 1},                 // outside: nearest cell
    };
    for (const auto& c : cases) EXPECT_EQ(t.dominantLayer(c.p), c.layer) << c.p.x << "," << c.p.z;
    // z = 40 is halfway along the 40 m that start at 20, so the height is 0.5 x 5 = 2.5 m.
    EXPECT_NEAR(t.heightAt(30, 40), 2.5f, 1e-5f);
}

TEST(TerrainData, MismatchedArraysAreReported) {
    log::Capture cap;
    TerrainData t = twoLayerTerrain();
    // Leaves 7 weights where 2 x 2 cells with 2 layers need 8. Lookups must then fall back to
    // layer 0 instead of reading the array.
    t.weights.pop_back();
    EXPECT_FALSE(t.validate());
    EXPECT_EQ(t.dominantLayer({15, 0, 25}), 0);
    EXPECT_TRUE(cap.contains("test terrain"));
    EXPECT_TRUE(cap.contains("weights"));
}

}  // namespace
}  // namespace eng::physics
