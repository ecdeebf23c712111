#include <gtest/gtest.h>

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
    EXPECT_FALSE(t.define(40, "Water"));
    EXPECT_FALSE(t.define(20, "Track"));  // name in use
    EXPECT_TRUE(t.define(20, "Mud"));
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
    struct Case { const char* name; LayerMask mask; QueryTriggers triggers; ColliderId RayScene::*hit; float distance; };
    const Case cases[] = {
        {"all layers, triggers by default", kAllLayers, QueryTriggers::UseGlobal, &RayScene::trigger, 2.0f},
        {"triggers ignored", kAllLayers, QueryTriggers::Ignore, &RayScene::wall, 5.0f},
        {"Default masked out", ~(1u << L.kDefault), QueryTriggers::Ignore, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
    EXPECT_FALSE(s.world.raycast({3, 2, 0}, {0, -1, 0}, 1.5f));
}

TEST(Raycast, DefaultMaskSkipsIgnoreRaycastAndChildCollidersKeepTheirLayers) {
    PhysicsWorld w;
    BodyId b = w.createBody({.pose = {{0, 0, 5}, {}}, .useGravity = false});
    ColliderId near = w.createCollider({.shape = BoxShape{{2, 2, 0.2f}}, .body = b,
                                        .localPose = {{0, 0, -1}, {}}, .layer = LayerTable::kIgnoreRaycast});
    ColliderId far = w.createCollider({.shape = BoxShape{{2, 2, 0.2f}}, .body = b,
                                       .localPose = {{0, 0, 1}, {}}});
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, 20, w.layers().defaultRaycastMask());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far);
    EXPECT_EQ(hit->body, b);
    auto any = w.raycast({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->collider, near);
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

    w.setLayer(part, w.layers().nameToLayer("IgnoreCollision"));
    for (int i = 0; i < 75; ++i) w.step(kDt);
    // Through the crate, but still held by the track ground.
    EXPECT_NEAR(w.pose(box).position.y, 0.5f, 0.02f);
    (void)crate;
}

TEST(Layers, IgnoredPairPassesThroughUntilRestored) {
    PhysicsWorld w;
    ColliderId floor = w.createCollider({.shape = BoxShape{{10, 0.5f, 10}}, .localPose = {{0, -0.5f, 0}, {}}});
    BodyId box = w.createBody({.pose = {{0, 0.5f, 0}, {}}});
    ColliderId part = w.createCollider({.shape = BoxShape{}, .body = box});
    w.ignoreCollision(floor, part);
    EXPECT_TRUE(w.isIgnored(part, floor));
    for (int i = 0; i < 10; ++i) w.step(kDt);
    EXPECT_LT(w.pose(box).position.y, 0.4f);
    w.ignoreCollision(floor, part, false);
    w.setPose(box, {{0, 0.5f, 0}, {}});
    w.setVelocity(box, {});
    for (int i = 0; i < 20; ++i) w.step(kDt);
    EXPECT_NEAR(w.pose(box).position.y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace eng::physics
