#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/trigger_overlap.h"

namespace eng::physics {
namespace {

btTransform at(btVector3 position, btVector3 axis = {0, 1, 0}, float degrees = 0) {
    return btTransform(btQuaternion(axis, degrees * SIMD_PI / 180), position);
}

TEST(BoxSeparation, IsTheGapOrMinusTheDepthAlongTheAxisThatSeparatesMost) {
    const float r2 = std::sqrt(2.0f);
    const btVector3 unit{1, 1, 1};
    struct Case {
        const char* name;
        btTransform b;
        float expected;
    };
    const Case cases[] = {
        {"one inside the other", at({0, 0, 0}), -2},
        {"apart along a face", at({3, 0, 0}), 1},
        {"overlapping by half a metre", at({1.5f, 0, 0}), -0.5f},
        {"face to face, touching", at({0, 2, 0}), 0},
        // turned 45 degrees about y: reaches sqrt 2 along x
        {"a turned box apart", at({1 + r2 + 0.3f, 0, 0}, {0, 1, 0}, 45), 0.3f},
        {"a turned box overlapping", at({1 + r2 - 0.25f, 0, 0}, {0, 1, 0}, 45), -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(boxSeparation(at({0, 0, 0}), unit, c.b, unit, 1e9f), c.expected, 1e-4f);
        EXPECT_NEAR(boxSeparation(c.b, unit, at({0, 0, 0}), unit, 1e9f), c.expected, 1e-4f) << "either way round";
    }
}

TEST(BoxSeparation, FindsTheGapBetweenTwoEdgesThatNoFaceShows) {
    // A's vertical edge points along +x, B's edge along z points along -x: only the axis across
    // both edges (x) shows the 0.1 m between them; every face axis shows overlap.
    const float r2 = std::sqrt(2.0f);
    const btTransform a = at({0, 0, 0}, {0, 1, 0}, 45);
    const btTransform b = at({2 * r2 + 0.1f, 0, 0}, {0, 0, 1}, 45);
    EXPECT_NEAR(boxSeparation(a, {1, 1, 1}, b, {1, 1, 1}, 1e9f), 0.1f, 1e-4f);
    EXPECT_LT(boxSeparation(a, {1, 1, 1}, at({2 * r2 - 0.1f, 0, 0}, {0, 0, 1}, 45), {1, 1, 1}, 1e9f), 0);
}

TEST(BoxSeparation, StopsAtTheFirstAxisThatShowsEnough) {
    const float far = boxSeparation(at({0, 0, 0}), {1, 1, 1}, at({10, 0, 0}), {1, 1, 1}, 0.02f);
    EXPECT_GT(far, 0.02f);
    EXPECT_LE(far, 8.0f);
}

}  // namespace
}  // namespace eng::physics
