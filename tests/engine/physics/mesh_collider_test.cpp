// A large static triangle mesh collides in pieces; rays, contacts, moves and removal must still
// treat it as one collider made of all its triangles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/triangle_grid.h"
#include "tests/support/physics_test_track.h"

namespace eng::physics {
namespace {

constexpr float kDt = 0.02f;

// Closest hit of a downward ray from `from` over every triangle, the slow way.
std::optional<float> bruteForceDrop(const TriangleMesh& m, Vec3 from) {
    std::optional<float> best;
    const Vec3 dir{0, -1, 0};
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        Vec3 a = m.vertices[m.indices[3 * t]], b = m.vertices[m.indices[3 * t + 1]], c = m.vertices[m.indices[3 * t + 2]];
        Vec3 e1 = b - a, e2 = c - a, p = cross(dir, e2);
        float det = dot(e1, p);
        if (std::fabs(det) < 1e-9f) continue;
        Vec3 s = from - a;
        float u = dot(s, p) / det;
        Vec3 q = cross(s, e1);
        float v = dot(dir, q) / det;
        if (u < 0 || v < 0 || u + v > 1) continue;
        float d = dot(e2, q) / det;
        if (d >= 0 && (!best || d < *best)) best = d;
    }
    return best;
}

TEST(MeshCollider, LargeMeshAnswersRaysLikeItsTriangles) {
    // 20,000 bumpy triangles over 800 m: well past the size that is split.
    auto mesh = testing::makeGridMesh(800, 100, 3.0f);
    PhysicsWorld w;
    ColliderId ground = w.createCollider({.shape = MeshShape{mesh}, .layer = LayerTable::kTrack});
    ASSERT_TRUE(w.alive(ground));
    // Rays on a lattice that crosses cell seams, corners and the mesh's outer edge.
    int hits = 0;
    for (float x = -395; x <= 395; x += 37.3f)
        for (float z = -395; z <= 395; z += 41.9f) {
            Vec3 from{x, 20, z};
            std::optional<float> want = bruteForceDrop(*mesh, from);
            auto hit = w.raycast(from, {0, -1, 0}, 100);
            ASSERT_EQ(hit.has_value(), want.has_value()) << x << ", " << z;
            if (!hit) continue;
            ++hits;
            EXPECT_EQ(hit->collider, ground);
            EXPECT_NEAR(hit->distance, *want, 1e-3f) << x << ", " << z;
        }
    EXPECT_GT(hits, 300);

    // Moving the collider moves every piece; removing it removes every piece.
    w.setStaticPose(ground, {{0, -5, 0}, {}});
    for (Vec3 from : {Vec3{-390, 20, -390}, Vec3{0, 20, 0}, Vec3{390, 20, 390}}) {
        auto hit = w.raycast(from, {0, -1, 0}, 100);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, *bruteForceDrop(*mesh, from) + 5, 1e-3f);
    }
    w.destroyCollider(ground);
    for (Vec3 from : {Vec3{-390, 20, -390}, Vec3{0, 20, 0}, Vec3{390, 20, 390}})
        EXPECT_FALSE(w.raycast(from, {0, -1, 0}, 100));
}

// Contacts read the triangles under a box from the grid: each triangle whose bounds meet the
// box exactly once, whatever cells the box spans, and none that are far from it.
TEST(MeshCollider, GridHandsEachTriangleUnderABoxOnce) {
    auto mesh = testing::makeGridMesh(60, 12, 2.0f);
    std::vector<uint32_t> all(mesh->indices);
    // A sliver that spans many cells, so it is binned in all of them.
    const uint32_t base = uint32_t(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(), {{-29, 0.5f, 0.1f}, {29, 0.5f, 0.3f}, {29, 0.6f, -0.2f}});
    all.insert(all.end(), {base, base + 1, base + 2});
    const TriangleGrid grid(*mesh, all);
    struct Collect : btTriangleCallback {
        std::vector<int> seen;
        void processTriangle(btVector3*, int, int index) override { seen.push_back(index); }
    };
    struct Box { const char* name; btVector3 lo, hi; };
    const Box boxes[] = {
        {"inside one cell", {1, -5, 1}, {1.5f, 5, 1.5f}},
        {"across many cells and the sliver", {-20, -5, -3}, {20, 5, 3}},
        {"the whole mesh", {-40, -10, -40}, {40, 10, 40}},
        {"above everything", {-40, 8, -40}, {40, 10, 40}},
        {"beside the mesh", {50, -5, 50}, {60, 5, 60}},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        Collect c;
        grid.forEachTriangle(c, b.lo, b.hi);
        std::vector<int> want;
        for (size_t t = 0; t < all.size() / 3; ++t) {
            btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
            for (int k = 0; k < 3; ++k) {
                const Vec3 v = mesh->vertices[all[3 * t + size_t(k)]];
                lo.setMin(btVector3(v.x, v.y, v.z));
                hi.setMax(btVector3(v.x, v.y, v.z));
            }
            if (lo.x() <= b.hi.x() && hi.x() >= b.lo.x() && lo.y() <= b.hi.y() && hi.y() >= b.lo.y() &&
                lo.z() <= b.hi.z() && hi.z() >= b.lo.z())
                want.push_back(int(t));
        }
        std::sort(c.seen.begin(), c.seen.end());
        EXPECT_EQ(c.seen, want);
        EXPECT_EQ(grid.anyTriangleIn(b.lo, b.hi), !want.empty());
    }
}

// A body is paired with a mesh piece only while the piece has triangles under the body's
// bounds, worked out in the piece's own frame: a piece turned on end and moved away from the
// origin still stops a body that runs into it, along every axis it could be turned to.
TEST(MeshCollider, ATurnedAndMovedPieceStopsABodyRunningIntoIt) {
    auto slab = std::make_shared<TriangleMesh>();
    slab->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    slab->indices = {0, 1, 2, 0, 2, 3};
    const Vec3 at{60, 8, -40};
    for (Quat turn : {Quat::angleAxis(90, Vec3::right()), Quat::angleAxis(35, Vec3::up()) * Quat::angleAxis(-90, Vec3::forward()),
                      Quat::angleAxis(120, Vec3{1, 1, 0}.normalized())}) {
        PhysicsWorld w;
        w.createCollider({.shape = MeshShape{slab}, .localPose = {at, turn}});
        const Vec3 normal = turn * Vec3::up();
        BodyId box = w.createBody({.pose = {at + normal * 6, {}}, .mass = 100, .useGravity = false, .velocity = normal * -20});
        w.createCollider({.shape = BoxShape{{0.5f, 0.5f, 0.5f}}, .body = box});
        for (int i = 0; i < 60; ++i) w.step(kDt);
        EXPECT_GT(dot(w.pose(box).position - at, normal), 0.3f) << "stopped in front of the slab";
    }
}

TEST(MeshCollider, PlankLongerThanAPieceRestsLevelAcrossTheSeams) {
    PhysicsWorld w;
    testing::addFlatGround(w, 800, 100);
    // 200 m long, so it lies across pieces whatever their size; each box settles level.
    for (Quat turn : {Quat{}, Quat::angleAxis(90, Vec3::up()), Quat::angleAxis(30, Vec3::up())}) {
        BodyId plank = w.createBody({.pose = {{10.3f, 1.0f, -20.2f}, turn}, .mass = 500});
        w.createCollider({.shape = BoxShape{{100, 0.5f, 0.5f}}, .body = plank});
        for (int i = 0; i < 150; ++i) w.step(kDt);
        EXPECT_NEAR(w.pose(plank).position.y, 0.5f, 0.02f);
        EXPECT_LT(w.velocity(plank).magnitude(), 0.01f);
        EXPECT_GT(dot(w.pose(plank).rotation.up(), Vec3::up()), 0.9999f);
        w.destroyBody(plank);
    }
}

TEST(MeshCollider, WheelProbesFindTheSameGroundAsRays) {
    // Turned and lifted, so the probes' own lookup works in the mesh's frame.
    auto mesh = testing::makeGridMesh(800, 100, 3.0f);
    PhysicsWorld w;
    ColliderId ground = w.createCollider({.shape = MeshShape{mesh},
                                          .localPose = {{7, 2, -3}, Quat::angleAxis(30, Vec3::up())},
                                          .layer = LayerTable::kTrack});
    BodyId body = w.createBody({.mass = 100, .kinematic = true});
    WheelId wheel = w.createWheel({.body = body, .radius = 0.5f, .suspensionDistance = 0.3f});
    int checked = 0;
    // Within the circle the turned square covers.
    for (float x = -270; x <= 270; x += 37.3f)
        for (float z = -270; z <= 270; z += 35.9f) {
            auto ray = w.raycast({x, 30, z}, {0, -1, 0}, 100);
            ASSERT_TRUE(ray) << x << ", " << z;
            // Hub 0.6 m above the ground: inside the 0.8 m reach.
            w.setPose(body, {{x, ray->point.y + 0.6f, z}, {}});
            w.step(kDt);
            WheelHit hit;
            ASSERT_TRUE(w.groundHit(wheel, hit)) << x << ", " << z;
            EXPECT_EQ(hit.collider, ground);
            EXPECT_NEAR(hit.point.y, ray->point.y, 1e-3f) << x << ", " << z;
            EXPECT_GT(dot(hit.normal, ray->normal), 0.9999f) << x << ", " << z;
            ++checked;
        }
    EXPECT_GT(checked, 200);
}

// Probes read every static mesh from one shared lookup: it follows meshes added, moved and
// removed, and each mesh's layer still decides whether a wheel sees it.
TEST(MeshCollider, WheelProbesFollowStaticMeshesAsTheyChange) {
    PhysicsWorld w;
    const int ignore = w.layers().nameToLayer("IgnoreCollision");
    ASSERT_GE(ignore, 0);
    ColliderId track = w.createCollider({.shape = MeshShape{testing::makeGridMesh(40, 8)}, .layer = LayerTable::kTrack});
    // A "Default" sheet 0.3 m above the track, which an IgnoreCollision wheel passes through.
    w.createCollider({.shape = MeshShape{testing::makeGridMesh(40, 8)}, .localPose = {{0, 0.3f, 0}, {}}});
    BodyId body = w.createBody({.pose = {{1, 0.6f, 1}, {}}, .mass = 100, .kinematic = true});
    WheelId wheel = w.createWheel({.body = body, .radius = 0.5f, .suspensionDistance = 0.3f, .layer = ignore});
    auto groundY = [&]() -> std::optional<float> {
        w.step(kDt);
        WheelHit hit;
        if (!w.groundHit(wheel, hit)) return std::nullopt;
        return hit.point.y;
    };
    ASSERT_TRUE(groundY());
    EXPECT_NEAR(*groundY(), 0.0f, 1e-4f) << "the sheet on another layer is not seen";
    w.setStaticPose(track, {{0, -0.15f, 0}, {}});
    ASSERT_TRUE(groundY());
    EXPECT_NEAR(*groundY(), -0.15f, 1e-4f) << "moved";
    w.destroyCollider(track);
    EXPECT_FALSE(groundY()) << "removed";
    w.createCollider({.shape = MeshShape{testing::makeGridMesh(40, 8)}, .localPose = {{0, 0.05f, 0}, {}},
                      .layer = LayerTable::kTrack});
    ASSERT_TRUE(groundY());
    EXPECT_NEAR(*groundY(), 0.05f, 1e-4f) << "added";
}

}  // namespace
}  // namespace eng::physics
