// The replay's compact frame store: what comes back from it, and how much it keeps.

#include <gtest/gtest.h>

#include <cmath>

#include "race/replay_frames.h"

namespace {

// A truck going round a 120 m circle at 40 m/s, rolling over once a lap, with a respawn
// (a jump of 300 m) at frame 700.
VehicleState at(int i) {
    const float t = static_cast<float>(i) * 0.02f, a = t / 3.0f;
    VehicleState s;
    s.Position = {120 * std::cos(a) + (i >= 700 ? 300.0f : 0.0f), 2 + 0.3f * std::sin(5 * t), 120 * std::sin(a) - 1500};
    s.Rotation = (eng::Quat::angleAxis(a * 57.29578f + 170, eng::Vec3::up()) * eng::Quat::angleAxis(a * 57.29578f, {1, 0, 0})).normalized();
    s.Velocity = {-40 * std::sin(a), 1.5f * std::cos(5 * t), 40 * std::cos(a)};
    s.AngularVelocity = {0.33f, -0.33f * std::sin(t), 6.0f * std::cos(t)};
    s.Throttle = 0.5f + 0.5f * std::sin(t);
    s.Steer = std::sin(3 * t);
    s.Nitro = i % 100 < 30;
    return s;
}

TEST(ReplayFrames, FramesComeBackWithinTheirStepsAndTheStoreIsHalfTheFloats) {
    ReplayFrames f;
    const int n = 4096;  // two whole chunks
    for (int i = 0; i < n; ++i) f.push_back(at(i));
    ASSERT_EQ(f.size(), static_cast<size_t>(n));
    float pos = 0, rot = 0, vel = 0, ang = 0;
    for (int i = 0; i < n; ++i) {
        const VehicleState want = at(i), got = f[static_cast<size_t>(i)];
        pos = std::max(pos, eng::distance(got.Position, want.Position));
        rot = std::max(rot, eng::angleBetween(got.Rotation, want.Rotation));
        vel = std::max(vel, eng::distance(got.Velocity, want.Velocity));
        ang = std::max(ang, eng::distance(got.AngularVelocity, want.AngularVelocity));
        EXPECT_NEAR(got.Throttle, want.Throttle, 0.6f / 255) << i;
        EXPECT_NEAR(got.Steer, want.Steer, 0.6f / 127) << i;
        EXPECT_EQ(got.Nitro, want.Nitro) << i;
    }
    EXPECT_LT(pos, 0.001f) << "metres, the respawn included";
    EXPECT_LT(rot, 0.02f) << "degrees";
    EXPECT_LT(vel, 0.01f) << "m/s";
    EXPECT_LT(ang, 0.003f) << "rad/s";
    EXPECT_EQ(f[704].Position.x, at(704).Position.x) << "a key frame keeps its position exactly";
    EXPECT_LT(f.bytes(), static_cast<size_t>(n) * sizeof(ReplayFrames::Packed) * 6 / 10);

    // Read back and pushed again (a ghost file written and read), every frame stays as it was.
    ReplayFrames again;
    for (size_t i = 0; i < f.size(); ++i) again.pushPacked(f.packed(i));
    for (size_t i = 0; i < f.size(); ++i) {
        const ReplayFrames::Packed a = f.packed(i), b = again.packed(i);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(a.position[k], b.position[k]) << i;
            EXPECT_EQ(a.velocity[k], b.velocity[k]) << i;
        }
        EXPECT_NEAR(eng::angleBetween(f[i].Rotation, again[i].Rotation), 0, 0.01f) << i;
    }
}

TEST(ReplayFrames, ValuesNoTruckHasAreHeldAtTheirLimitsNotWrapped) {
    ReplayFrames f;
    VehicleState s;
    s.Velocity = {1000, -1000, NAN};
    s.AngularVelocity = {200, 0, 0};
    f.push_back(s);
    s.Position = {NAN, 0, 0};
    f.push_back(s);
    EXPECT_NEAR(f[0].Velocity.x, 256, 0.01f);
    EXPECT_NEAR(f[0].Velocity.y, -256, 0.01f);
    EXPECT_EQ(f[0].Velocity.z, 0);
    EXPECT_NEAR(f[0].AngularVelocity.x, 64, 0.01f);
    EXPECT_TRUE(std::isnan(f[1].Position.x)) << "kept as it came, not read as a neighbour's";
}

}  // namespace
