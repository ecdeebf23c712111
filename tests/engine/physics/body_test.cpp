/*
 * Drives rigid bodies through PhysicsWorld and compares what it reports with values worked out by
 * hand. Each test builds its own world, so nothing carries over between tests. A body is created
 * first and its id then ties colliders to it. Forces and kinematic moves are requested before
 * step, which applies them over kDt, and poses and velocities are read back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/physics_world.h"
#include "platform/log.h"
#include "tests/support/physics_test_track.h"

namespace eng::physics {
namespace {

constexpr float kDt = 0.02f;

// Rounds to the nearest whole step, because a float quotient can land just under the whole number
// and truncation would then drop a step. 2.0 s gives 100 steps.
void run(PhysicsWorld& w, float seconds) {
    for (int i = 0; i < int(std::lround(seconds / kDt)); ++i) w.step(kDt);
}

BodyId dropBox(PhysicsWorld& w, Vec3 at, Vec3 half = {0.5f, 0.5f, 0.5f}) {
    BodyId b = w.createBody({.pose = {at, {}}, .mass = 10});
    w.createCollider({.shape = BoxShape{half}, .body = b});
    return b;
}

// Heights are stored as fractions of size.y, so a 2 m surface is stored as 0.2. The 81 entries are
// the 9 by 9 samples that resolution asks for, and must change with it.
std::shared_ptr<TerrainData> flatTerrain(float height) {
    auto t = std::make_shared<TerrainData>();
    t->position = {-50, 0, -50};
    t->size = {100, 10, 100};
    t->resolution = 9;
    t->heights.assign(81, height / 10.0f);
    return t;
}

struct GroundCase {
    const char* name;
    float groundTop;
    std::function<void(PhysicsWorld&)> make;
};

TEST(RigidBody, BoxSettlesOnEveryKindOfGround) {
    const GroundCase cases[] = {
        {"box", 0.0f, [](PhysicsWorld& w) {
             w.createCollider({.shape = BoxShape{{50, 1, 50}}, .localPose = {{0, -1, 0}, {}}});
         }},
        {"mesh", 0.0f, [](PhysicsWorld& w) { testing::addFlatGround(w, 100, 10); }},
        {"terrain", 2.0f, [](PhysicsWorld& w) {
             w.createCollider({.shape = TerrainShape{flatTerrain(2.0f)}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        c.make(w);
        BodyId box = dropBox(w, {0.3f, c.groundTop + 3.0f, -0.2f});
        run(w, 3.0f);
        // The centre rests one half-extent above the surface: 0.5 on the box and the mesh, 2.5 on
        // the terrain.
        EXPECT_NEAR(w.pose(box).position.y, c.groundTop + 0.5f, 0.02f);
        EXPECT_LT(w.velocity(box).magnitude(), 0.01f);
        EXPECT_GT(dot(w.pose(box).rotation.up(), Vec3::up()), 0.999f);
    }
}

TEST(RigidBody, ForceModesScaleByMassAndTime) {
    struct Case { ForceMode mode; Vec3 input; Vec3 velocity; };
    // Impulse divides by the 2 kg mass but ignores time, so 4 gives 2 m/s; VelocityChange ignores
    // both and gives 4.
    const Case cases[] = {
        {ForceMode::Force, {10, 0, 0}, {0.1f, 0, 0}},          // 10 N on 2 kg for 0.02 s
        {ForceMode::Acceleration, {10, 0, 0}, {0.2f, 0, 0}},   // 10 m/s² for 0.02 s
        {ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}},
        {ForceMode::VelocityChange, {4, 0, 0}, {4, 0, 0}},
    };
    for (const auto& c : cases) {
        PhysicsWorld w;
        BodyId b = w.createBody({.mass = 2, .angularDrag = 0, .useGravity = false});
        w.createCollider({.shape = SphereShape{0.5f}, .body = b});
        w.addForce(b, c.input, c.mode);
        w.step(kDt);
        EXPECT_NEAR(w.velocity(b).x, c.velocity.x, 1e-4f) << int(c.mode);
        EXPECT_NEAR(w.angularVelocity(b).magnitude(), 0, 1e-6f);
    }
}

TEST(RigidBody, ForceOffTheCentreOfMassSpinsAndRelativeForceUsesBodyAxes) {
    PhysicsWorld w;
    BodyId b = w.createBody({.pose = {{}, Quat::angleAxis(90, Vec3::up())}, .mass = 1, .useGravity = false});
    w.createCollider({.shape = BoxShape{}, .body = b});
    w.addRelativeForce(b, {0, 0, 10});  // body forward is world +x after the yaw
    // At 1 m along x this push turns the body about y. It adds speed along z only, so x still
    // shows just the relative force: 10 N on 1 kg for 0.02 s is 0.2 m/s.
    w.addForceAtPosition(b, {0, 0, 1}, {1, 0, 0});
    w.step(kDt);
    EXPECT_NEAR(w.velocity(b).x, 0.2f, 1e-4f);
    EXPECT_GT(std::fabs(w.angularVelocity(b).y), 0.01f);
}

TEST(RigidBody, CentreOfMassMovesWithoutMovingTheObject) {
    PhysicsWorld w;
    BodyId b = w.createBody({.pose = {{1, 2, 3}, Quat::angleAxis(30, Vec3::up())}, .useGravity = false});
    w.createCollider({.shape = BoxShape{{1, 0.5f, 2}}, .body = b});
    w.setCentreOfMass(b, {0, -0.8f, 0.5f});
    // The pose belongs to the object's origin, so shifting the centre of mass must leave it alone.
    Pose p = w.pose(b);
    EXPECT_NEAR(distance(p.position, {1, 2, 3}), 0, 1e-5f);
    EXPECT_EQ(w.centreOfMass(b), Vec3(0, -0.8f, 0.5f));
    Vec3 expected = p.transformPoint({0, -0.8f, 0.5f});
    EXPECT_NEAR(distance(w.worldCentreOfMass(b), expected), 0, 1e-5f);
    // A push through the centre of mass does not spin the body.
    w.addForceAtPosition(b, {0, 0, 100}, expected);
    w.step(kDt);
    EXPECT_NEAR(w.angularVelocity(b).magnitude(), 0, 1e-5f);
}

// The box round a body holds every collider where it is now, wherever the centre of mass sits;
// a body without colliders has none.
TEST(RigidBody, BoundsHoldTheCollidersAsTheyAreNow) {
    PhysicsWorld w;
    BodyId b = w.createBody({.pose = {{1, 2, 3}, Quat::angleAxis(90, Vec3::up())}, .useGravity = false});
    w.createCollider({.shape = BoxShape{{1, 0.5f, 2}}, .body = b, .localPose = {{0, 1, 0}, {}}});
    w.setCentreOfMass(b, {0, -0.8f, 0.5f});
    Vec3 lo, hi;
    ASSERT_TRUE(w.bodyBounds(b, lo, hi));
    // turned a quarter: the box's 2 m half-length lies along x
    const float margin = 0.1f;
    // The yaw swaps the half-extents to 2 along x and 1 along z, round a centre at (1, 3, 3).
    // Enclosing is required exactly, while the checks below let the bounds be up to 0.1 m too
    // large.
    EXPECT_TRUE(lo.x <= -1 && lo.y <= 2.5f && lo.z <= 2 && hi.x >= 3 && hi.y >= 3.5f && hi.z >= 4) << "holds the box";
    EXPECT_NEAR(lo.x, -1, margin);
    EXPECT_NEAR(hi.x, 3, margin);
    EXPECT_NEAR(lo.z, 2, margin);
    EXPECT_NEAR(hi.z, 4, margin);
    EXPECT_NEAR(lo.y, 2.5f, margin);
    EXPECT_NEAR(hi.y, 3.5f, margin);
    w.setPose(b, {{11, 2, 3}, Quat::angleAxis(90, Vec3::up())});  // moved by code: the box follows at once
    ASSERT_TRUE(w.bodyBounds(b, lo, hi));
    EXPECT_NEAR(lo.x, 9, margin);
    EXPECT_NEAR(hi.x, 13, margin);

    BodyId bare = w.createBody({.pose = {{0, 0, 0}, {}}});
    EXPECT_FALSE(w.bodyBounds(bare, lo, hi));
    EXPECT_FALSE(w.bodyBounds(BodyId{}, lo, hi));
}

TEST(RigidBody, DragDecaysExponentially) {
    PhysicsWorld w;
    BodyId b = w.createBody({.drag = 0.5f, .angularDrag = 2.0f, .useGravity = false,
                             .velocity = {10, 0, 0}, .angularVelocity = {0, 1, 0}});
    w.createCollider({.shape = SphereShape{}, .body = b});
    run(w, 2.0f);
    // Drag times time is 0.5 * 2 = 1, so 10 falls to about 3.68. Multiplying by (1 - 0.01) on each
    // of the 100 steps would give 3.66, outside the tolerance.
    EXPECT_NEAR(w.velocity(b).x, 10 * std::exp(-1.0f), 0.01f);
    EXPECT_NEAR(w.angularVelocity(b).y, std::exp(-4.0f), 0.002f);
}

TEST(RigidBody, KinematicMoveReachesTargetAndPushesDynamicBodies) {
    PhysicsWorld w({.gravity = {}});
    BodyId k = w.createBody({.kinematic = true});
    w.createCollider({.shape = BoxShape{}, .body = k});
    BodyId d = w.createBody({.pose = {{0.9f, 0, 0}, {}}, .mass = 1});
    w.createCollider({.shape = BoxShape{{0.2f, 0.2f, 0.2f}}, .body = d});
    for (int i = 1; i <= 10; ++i) {
        w.movePosition(k, {0.05f * float(i), 0, 0});
        w.step(kDt);
        EXPECT_NEAR(w.pose(k).position.x, 0.05f * float(i), 1e-5f);
    }
    // The kinematic box's front face ends at x = 1.0 and the pushed box has half-size 0.2, so it
    // belongs at 1.2 or beyond; 0.1 m of overlap is tolerated.
    EXPECT_GT(w.pose(d).position.x, 1.1f);
    // Forces do not move a kinematic body; switching it to dynamic lets gravity act.
    w.addForce(k, {1000, 0, 0});
    w.step(kDt);
    EXPECT_NEAR(w.pose(k).position.x, 0.5f, 1e-5f);
    w.setGravity({0, -9.81f, 0});
    w.setKinematic(k, false);
    run(w, 0.2f);
    EXPECT_LT(w.pose(k).position.y, -0.1f);
}

TEST(RigidBody, DeadHandlesReadAsAbsent) {
    PhysicsWorld w;
    BodyId b = dropBox(w, {0, 5, 0});
    ColliderId c = w.createCollider({.shape = SphereShape{}, .body = b});
    w.destroyBody(b);
    EXPECT_FALSE(w.alive(b));
    EXPECT_FALSE(w.alive(c));
    EXPECT_EQ(w.velocity(b), Vec3{});
    w.addForce(b, {1, 0, 0});  // no effect, no crash
    BodyId again = dropBox(w, {0, 5, 0});
    // The freed slot is used again, yet the ids differ, so an old handle cannot pass for the new
    // body.
    EXPECT_EQ(again.index, b.index);
    EXPECT_NE(again, b);
    w.step(kDt);
}

TEST(RigidBody, BadDefinitionsAreLoggedAndRecovered) {
    // Must exist before the bad definitions are made, so that it catches what they log.
    log::Capture cap;
    PhysicsWorld w;
    BodyId b = w.createBody({.mass = -3});
    EXPECT_EQ(w.mass(b), 1.0f);
    ColliderId box = w.createCollider({.shape = BoxShape{{-1, 0.5f, 0.5f}}, .body = b});
    EXPECT_TRUE(w.alive(box));
    auto broken = std::make_shared<TriangleMesh>();
    broken->vertices = {{0, 0, 0}, {1, 0, 0}};
    broken->indices = {0, 1, 7};
    // A broken mesh yields no live collider, unlike the box with a negative extent, which is kept.
    EXPECT_FALSE(w.alive(w.createCollider({.shape = MeshShape{broken}})));
    EXPECT_GE(cap.errors(), 3);
    EXPECT_TRUE(cap.contains("field mass"));
    EXPECT_TRUE(cap.contains("past its 2 vertices"));
}

}  // namespace
}  // namespace eng::physics
