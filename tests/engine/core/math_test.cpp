// Maths with the engine's conventions: left-handed, y up, euler R = Ry * Rx * Rz.

#include <gtest/gtest.h>

#include "platform/math.h"

namespace {

// Compares each component on its own, so a failure names the axis that is off.
void expectNear(eng::Vec3 a, eng::Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, YawTurnsForwardToTheRightAndEulerReadsBackIn0To360) {
    // Forward is +z and right is +x, so a yaw of 90 carries one onto the other.
    expectNear(eng::Quat::euler(0, 90, 0) * eng::Vec3::forward(), {1, 0, 0});
    expectNear(eng::Quat::euler(90, 0, 0) * eng::Vec3::forward(), {0, -1, 0});  // pitch down
    eng::Vec3 e = eng::Quat::euler(30, -45, 10).eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 315, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    // roll is applied first, then pitch, then yaw: a spinning wheel steers about world up
    eng::Quat wheel = eng::Quat::euler(40, 20, 0);
    // Pitch turns about the x axis and so leaves right where it is; only the yaw of 20 moves it.
    expectNear(wheel * eng::Vec3::right(), eng::Quat::euler(0, 20, 0) * eng::Vec3::right());
}

TEST(Math, YawAloneIsEulerY) {
    // Upright, tilted, upside down, straight up and down (the gimbal case), and unnormalised.
    const eng::Quat cases[] = {eng::Quat::euler(0, 0, 0),     eng::Quat::euler(30, -45, 10),
                               eng::Quat::euler(-170, 200, 95), eng::Quat::euler(90, 33, 0),
                               eng::Quat::euler(-90, 271, 12), eng::Quat{0.2f, 1.7f, -0.4f, 0.9f}};
    // Compared exactly, without a tolerance: yaw() has to give the very same float as the full
    // conversion, so a change to the arithmetic of one needs the same change in the other.
    for (const eng::Quat& q : cases) EXPECT_EQ(q.yaw(), q.eulerAngles().y) << q.x << " " << q.y << " " << q.z << " " << q.w;
}

TEST(Math, LookRotationFacesTheDirectionWithUpKeptUp) {
    eng::Quat q = eng::Quat::lookRotation({1, 0, 1});
    expectNear(q * eng::Vec3::forward(), eng::Vec3{1, 0, 1}.normalized());
    EXPECT_GT((q * eng::Vec3::up()).y, 0.99f);
    // Looking straight up is the hard case, as the direction is parallel to the up vector and
    // leaves the roll open.
    expectNear(eng::Quat::lookRotation({0, 1, 0}) * eng::Vec3::forward(), {0, 1, 0});
}

TEST(Math, ScalarHelpers) {
    // The helpers clamp: a lerp at 2 stops at the end value, and 1 lies below the range 5 to 100,
    // so inverseLerp gives 0.
    EXPECT_EQ(eng::lerp(0.f, 10.f, 2.f), 10.f);
    EXPECT_EQ(eng::inverseLerp(5.f, 100.f, 1.f), 0.f);
    EXPECT_EQ(eng::moveTowards(0.f, 1.f, 0.3f), 0.3f);
    EXPECT_EQ(eng::moveTowards(0.9f, 1.f, 0.3f), 1.f);
    EXPECT_FLOAT_EQ(eng::repeat(450.f, 400.f), 50.f);
    EXPECT_FLOAT_EQ(eng::repeat(-50.f, 400.f), 350.f);
    EXPECT_FLOAT_EQ(eng::deltaAngle(350.f, 10.f), 20.f);
    // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
    EXPECT_FLOAT_EQ(eng::lerpAngle(350.f, 10.f, 0.5f), 360.f);
    EXPECT_EQ(eng::sign(0.f), 1.f);
    EXPECT_EQ(eng::roundHalfEven(2.5f), 2.f);
    EXPECT_EQ(eng::roundHalfEven(3.5f), 4.f);
    // 0.125 is exact in binary, so this is a true tie and goes to the even digit 2.
    EXPECT_DOUBLE_EQ(eng::roundHalfEven(0.125, 2), 0.12);
    EXPECT_EQ(eng::truncToInt(-1.7f), -1);
    EXPECT_NEAR(eng::angleBetween(eng::Vec3{1, 0, 0}, eng::Vec3{0, 0, -1}), 90.f, 1e-4);
}

TEST(Math, SmoothDampAngleReachesTheTargetTheShortWayRound) {
    float v = 0, a = 350;
    // v carries the speed from one step to the next. The 200 steps cover about 3.3 seconds, some
    // eleven times the smoothing time of 0.3.
    for (int i = 0; i < 200; ++i) a = eng::smoothDampAngle(a, 20, v, 0.3f, 1.0f / 60);
    EXPECT_NEAR(eng::deltaAngle(a, 20), 0, 0.05);
    EXPECT_GT(a, 300) << "went up through 360, not down through 180";
}

TEST(Math, RandomRangesAndSeed) {
    eng::Random::seed(7);
    int first = eng::Random::range(0, 1000);
    eng::Random::seed(7);
    EXPECT_EQ(eng::Random::range(0, 1000), first);
    EXPECT_EQ(eng::Random::range(1, 1), 1) << "an empty range gives its low end";
    for (int i = 0; i < 1000; ++i) {
        // Whole number ranges leave out the high end, so 4 must not appear; the float range below
        // may return its high end.
        int r = eng::Random::range(1, 4);
        EXPECT_TRUE(r >= 1 && r < 4);
        float f = eng::Random::range(0.5f, 0.75f);
        EXPECT_TRUE(f >= 0.5f && f <= 0.75f);
    }
}

TEST(Math, NoiseIsSmoothAndInUnitRange) {
    float prev = eng::perlinNoise(0, 3.7f);
    for (int i = 1; i < 2000; ++i) {
        float x = i * 0.01f, n = eng::perlinNoise(x, 3.7f);
        EXPECT_TRUE(n >= 0 && n <= 1);
        // Steps of 0.01 may change the value by less than 0.05, so a jump at a whole number, where
        // noise cells meet, would show.
        EXPECT_LT(std::fabs(n - prev), 0.05f);
        prev = n;
    }
}

TEST(Math, NumberTexts) {
    EXPECT_EQ(eng::formatN0(1234567), "1,234,567");
    EXPECT_EQ(eng::formatN0(-1500), "-1,500");
    EXPECT_EQ(eng::formatN0(999), "999");
    EXPECT_EQ(eng::formatFloat(57.0), "57");
    EXPECT_EQ(eng::formatFloat(57.5), "57.5");
    // 0.1f is not exactly 0.1, and the text must not show the stray digits.
    EXPECT_EQ(eng::formatFloat(0.1f), "0.1");
}

}  // namespace
