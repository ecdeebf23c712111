/*
 * Checks how layers, trigger settings and ignored pairs decide what collides and what a ray sees.
 * The layer table says which layers meet in the simulation, while a ray is filtered by the mask
 * passed to raycast. A layer belongs to a collider, not to its body, so the parts of one body can
 * differ. Layer and pair changes are made on a live world and show in the steps that follow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/support/physics_test_track.h"

namespace eng::physics {
namespace {

constexpr float kDt = 0.02f;

TEST(LayerTable, StandardTableKeepsIgnoreCollisionOnTheGroundOnly) {
    LayerTable t = LayerTable::standard();
    int def = t.nameToLayer("Default"), track = t.nameToLayer("Track"),
        ic = t.nameToLayer("IgnoreCollision");
    ASSERT_GE(ic, 0);
    EXPECT_FALSE(t.collides(ic, def));
    EXPECT_FALSE(t.collides(ic, ic));
    EXPECT_TRUE(t.collides(ic, track));
    EXPECT_TRUE(t.collides(def, def));
    EXPECT_EQ(t.nameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(t.layerToName(ic), "IgnoreCollision");
    // A mask has 32 bits, one for each layer, so 40 cannot be a layer.
    EXPECT_FALSE(t.define(40, "Water"));
    EXPECT_FALSE(t.define(20, "Track"));  // name in use
    EXPECT_TRUE(t.define(20, "Mud"));
    // The unknown name adds no bit to the mask, although nameToLayer would give -1 for it.
    EXPECT_EQ(t.mask({"Default", "Mud", "Nope"}), (1u << def) | (1u << 20));
}

struct RayScene {
    PhysicsWorld world;
    ColliderId ground, wall, trigger;
    RayScene() {
        ground = testing::addFlatGround(world, 100, 4);
        // A wall on "Default" 5 m ahead and a trigger volume 2 m ahead of the ray origin.
        wall = world.createCollider({.shape = BoxShape{{5, 5, 0.5f}}, .localPose = {{0, 1, 5.5f}, {}}});
        trigger = world.createCollider(
            {.shape = BoxShape{{5, 5, 0.5f}}, .localPose = {{0, 1, 2.5f}, {}}, .trigger = true});
    }
};

TEST(Raycast, RespectsMasksTriggersAndReportsTheHit) {
    RayScene s;
    const LayerTable& L = s.world.layers();
    // hit names the RayScene member the ray should find, so the table needs no ids of its own;
    // nullptr stands for a miss.
    struct Case { const char* name; LayerMask mask; QueryTriggers triggers; ColliderId RayScene::*hit; float distance; };
    const Case cases[] = {
        {"all layers, triggers by default", kAllLayers, QueryTriggers::UseGlobal, &RayScene::trigger, 2.0f},
        {"triggers ignored", kAllLayers, QueryTriggers::Ignore, &RayScene::wall, 5.0f},
        {"Default masked out", ~(1u << L.kDefault), QueryTriggers::Ignore, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The ray runs level, 1 m above the ground, so with Default masked out nothing is left to
        // hit.
        auto hit = s.world.raycast({0, 1, 0}, {0, 0, 1}, 20, c.mask, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, s.*(c.hit));
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(distance(hit->point, {0, 1, c.distance}), 0, 1e-3f);
        EXPECT_NEAR(dot(hit->normal, {0, 0, -1}), 1, 1e-4f);
    }
    // Down onto the ground; too short a ray misses.
    auto down = s.world.raycast({3, 2, 0}, {0, -1, 0}, 5);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->collider, s.ground);
    EXPECT_NEAR(down->distance, 2, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1, 1e-4f);
    // From y = 2 a ray of 1.5 m ends 0.5 m above the ground.
    EXPECT_FALSE(s.world.raycast({3, 2, 0}, {0, -1, 0}, 1.5f));
}

TEST(Raycast, DefaultMaskSkipsIgnoreRaycastAndChildCollidersKeepTheirLayers) {
    PhysicsWorld w;
    BodyId b = w.createBody({.pose = {{0, 0, 5}, {}}, .useGravity = false});
    ColliderId near = w.createCollider({.shape = BoxShape{{2, 2, 0.2f}}, .body = b,
                                        .localPose = {{0, 0, -1}, {}}, .layer = LayerTable::kIgnoreRaycast});
    ColliderId far = w.createCollider({.shape = BoxShape{{2, 2, 0.2f}}, .body = b,
                                       .localPose = {{0, 0, 1}, {}}});
    // The near box, centred at z = 4, is on the ignored layer, so this mask lets the ray through
    // to the one at z = 6. Without a mask the near one is hit.
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, 20, w.layers().defaultRaycastMask());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far);
    EXPECT_EQ(hit->body, b);
    auto any = w.raycast({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->collider, near);
}

// Boxes answer exactly: the entry point lies on the face it names, also for rays that only just
// clip an edge, and a ray that starts inside a box does not see it.
TEST(Raycast, BoxesAreHitExactlyAtTheFaceTheRayEnters) {
    PhysicsWorld w;
    const Quat turn = Quat::euler(10, 30, 0);
    ColliderId wall = w.createCollider({.shape = BoxShape{{2, 1, 0.5f}}, .localPose = {{0, 1, 10}, turn}});
    BodyId b = w.createBody({.pose = {{-6, 1, 0}, Quat::euler(0, 45, 0)}, .useGravity = false});
    ColliderId part = w.createCollider({.shape = BoxShape{{1, 0.5f, 2}}, .body = b,
                                        .localPose = {{0.5f, 0, 0.3f}, Quat::euler(0, -20, 0)}});
    const Pose wallPose{{0, 1, 10}, turn};
    // Body pose times local pose gives the child box's world pose; the order matters, since both
    // have a rotation.
    const Pose partPose = w.pose(b) * Pose{{0.5f, 0, 0.3f}, Quat::euler(0, -20, 0)};
    struct Case { const char* name; Vec3 from, to; ColliderId* hit; Pose* pose; Vec3 half; };
    // Copies that are not const, because the cases hold plain Pose pointers.
    Pose wp = wallPose, pp = partPose;
    // Aim points just inside a corner of each box, so the ray clips its edge.
    const Vec3 wallCorner = wp.transformPoint({1.98f, 0.97f, -0.49f});
    const Vec3 partCorner = pp.transformPoint({-0.98f, 0.48f, 1.97f});
    // Rays towards a corner run on past it by a fifth or a tenth of the way, so the length limit
    // does not end them at the surface.
    const Case cases[] = {
        {"static box head on", {0, 1, 0}, {0, 1, 20}, &wall, &wp, {2, 1, 0.5f}},
        {"static box, clipping a corner", {3, 3, 0}, wallCorner + (wallCorner - Vec3{3, 3, 0}) * 0.2f, &wall, &wp, {2, 1, 0.5f}},
        {"body child box", {-6, 1, -8}, {-6, 1, 8}, &part, &pp, {1, 0.5f, 2}},
        {"body child box, clipping a corner", {-2, 2, -6}, partCorner + (partCorner - Vec3{-2, 2, -6}) * 0.1f, &part, &pp, {1, 0.5f, 2}},
        {"starting inside the wall", wallPose.position, wallPose.position + Vec3{0, 0, 20}, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 dir = (c.to - c.from).normalized();
        const float length = (c.to - c.from).magnitude();
        auto hit = w.raycast(c.from, dir, length);
        if (!c.hit) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, *c.hit);
        EXPECT_NEAR(distance(hit->point, c.from + dir * hit->distance), 0, 1e-4f);
        // On the surface: the point in box coordinates lies on the face the normal names.
        const Vec3 local = c.pose->inverseTransformPoint(hit->point);
        // Turned into the box's own axes, the normal has one component near 1 or -1, and the loop
        // finds which. That axis and sign pick the face the hit point must lie on: n.z = -1 on the
        // wall means local z = -0.5.
        const Vec3 n = c.pose->rotation.inverse() * hit->normal;
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(n[k]) > std::fabs(n[axis])) axis = k;
        EXPECT_NEAR(std::fabs(n[axis]), 1, 1e-4f);
        EXPECT_NEAR(local[axis], n[axis] > 0 ? c.half[axis] : -c.half[axis], 1e-4f);
        // Lying in the face's plane is not enough; the point must also be within the other two
        // extents.
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(local[k]), c.half[k] + 1e-4f);
        EXPECT_LT(dot(hit->normal, dir), 0) << "the normal faces the ray";
    }
}

TEST(Layers, MovingToIgnoreCollisionTakesEffectAtTheNextStep) {
    PhysicsWorld w;
    testing::addFlatGround(w, 100, 4);
    // A box resting on a crate (both "Default"), on the "Track" ground.
    ColliderId crate = w.createCollider({.shape = BoxShape{{1, 0.5f, 1}}, .localPose = {{0, 0.5f, 0}, {}}});
    BodyId box = w.createBody({.pose = {{0, 1.5f, 0}, {}}, .mass = 5});
    ColliderId part = w.createCollider({.shape = BoxShape{}, .body = box});
    for (int i = 0; i < 50; ++i) w.step(kDt);
    EXPECT_NEAR(w.pose(box).position.y, 1.5f, 0.02f);

    // IgnoreCollision meets Track but not Default, so the box loses the crate and drops 1 m to the
    // ground.
    w.setLayer(part, w.layers().nameToLayer("IgnoreCollision"));
    for (int i = 0; i < 75; ++i) w.step(kDt);
    // Through the crate, but still held by the track ground.
    EXPECT_NEAR(w.pose(box).position.y, 0.5f, 0.02f);
    (void)crate;
}

TEST(Layers, IgnoredPairPassesThroughUntilRestored) {
    PhysicsWorld w;
    // The floor's top is at y = 0, so the box below starts out just resting on it.
    ColliderId floor = w.createCollider({.shape = BoxShape{{10, 0.5f, 10}}, .localPose = {{0, -0.5f, 0}, {}}});
    BodyId box = w.createBody({.pose = {{0, 0.5f, 0}, {}}});
    ColliderId part = w.createCollider({.shape = BoxShape{}, .body = box});
    w.ignoreCollision(floor, part);
    // The pair is asked for in the other order here; the order must not matter.
    EXPECT_TRUE(w.isIgnored(part, floor));
    for (int i = 0; i < 10; ++i) w.step(kDt);
    EXPECT_LT(w.pose(box).position.y, 0.4f);
    w.ignoreCollision(floor, part, false);
    // The box has sunk into the floor by now, so it is put back on top and its fall speed cleared;
    // otherwise the restored pair would start out overlapping.
    w.setPose(box, {{0, 0.5f, 0}, {}});
    w.setVelocity(box, {});
    for (int i = 0; i < 20; ++i) w.step(kDt);
    EXPECT_NEAR(w.pose(box).position.y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace eng::physics
