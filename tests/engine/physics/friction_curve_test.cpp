/*
 * Checks the curve from slip to friction: evaluate gives its value, and grip scales with stiffness
 * and is capped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/friction_curve.h"

namespace eng::physics {
namespace {

TEST(FrictionCurve, RisesToTheExtremumThenBlendsToTheAsymptote) {
    FrictionCurve c{.extremumSlip = 0.4f, .extremumValue = 1.0f, .asymptoteSlip = 0.8f,
                    .asymptoteValue = 0.5f, .stiffness = 1.0f};
    struct Case { float slip, value; };
    // Halfway up, at 0.2, the curve is already at 0.75, so the rise is not linear; halfway down,
    // at 0.6, it is midway between 1 and 0.5. Slip of -0.4 counts like 0.4.
    const Case cases[] = {{0, 0}, {0.2f, 0.75f}, {0.4f, 1.0f}, {0.6f, 0.75f}, {0.8f, 0.5f},
                          {5, 0.5f}, {-0.4f, 1.0f}};
    for (const auto& k : cases) EXPECT_NEAR(c.evaluate(k.slip), k.value, 1e-5f) << k.slip;
}

TEST(FrictionCurve, GripScalesByStiffnessAndIsCapped) {
    FrictionCurve side = FrictionCurve::defaultSideways();
    side.stiffness = 1.5f;  // 1 + traction
    EXPECT_NEAR(side.grip(0.2f), 1.5f, 1e-5f);
    // A truck template's asymptote of 7500 means full grip, not 7500 times the load.
    FrictionCurve truck{.extremumSlip = 0.2f, .extremumValue = 1, .asymptoteSlip = 2,
                        .asymptoteValue = 7500, .stiffness = 0.8f};
    EXPECT_EQ(truck.grip(3.0f), kMaxGrip);
    EXPECT_NEAR(truck.grip(0.2f), 0.8f, 1e-5f);
    // Zero and negative slips must not lead to a division by zero, and negative stiffness gives no
    // grip rather than a reversed one.
    FrictionCurve broken{.extremumSlip = 0, .extremumValue = 1, .asymptoteSlip = -1,
                         .asymptoteValue = 1, .stiffness = -2};
    EXPECT_EQ(broken.grip(0.5f), 0.0f);
    EXPECT_TRUE(std::isfinite(broken.evaluate(0.5f)));
}

}  // namespace
}  // namespace eng::physics
