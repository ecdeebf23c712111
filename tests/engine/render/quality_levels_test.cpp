// What each quality level changes in the frame handed to the back end (headless).

#include <gtest/gtest.h>

#include "engine/render/headless_backend.h"
#include "engine/render/render_backend.h"
#include "platform/mesh_builder.h"

namespace eng::render {
namespace {

// A truck-sized box, a wheel-sized one and a scenery-sized slab in front of a camera, under a
// shadow-casting sun, with six point lights and a 40-particle burst.
struct QualityScene {
    std::unique_ptr<Renderer> r = Renderer::createHeadless(320, 240);
    QualityScene() {
        MaterialRef m = makeMaterial({.name = "Grey"});
        auto add = [&](Vec3 size, Vec3 at) {
            r->createObject({.mesh = r->createMesh(mesh::box(size)), .materials = {m},
                             .transform = Mat4::trs(at, Quat::identity(), Vec3::one())});
        };
        add({2.5f, 3, 7}, {0, 1.5f, 10});     // truck: gets a blob
        add({1, 1, 0.4f}, {4, 0.5f, 10});     // wheel: too small for one
        add({40, 1, 40}, {0, -0.5f, 30});     // ground slab: too large for one
        add({6, 0.1f, 6}, {-6, 0, 10});       // mat: too flat for one
        r->createCamera({.position = {0, 3, -5}});
        r->createLight({.type = LightType::Directional, .rotation = Quat::euler(50, 30, 0),
                        .shadows = true});
        for (int i = 0; i < 6; ++i)
            r->createLight({.type = LightType::Point, .position = {static_cast<float>(i), 1, 8}});
        r->particles(r->createParticles({.maxParticles = 40, .emissionRate = 0}))->emit(40);
    }
    const FramePlan& frame() {
        r->render();
        return static_cast<HeadlessBackend&>(r->backend()).lastFrame();
    }
};

TEST(QualityLevels, EachLevelShapesTheFrame) {
    struct Case {
        const char* name;
        bool shadowMap;
        int blobs;
        size_t lights;
        int particles;
        bool skyDome;
        int anisotropy;
        float renderScale;
        AntiAlias antiAlias;
        int postDrawCalls;  // the stretch of a scaled view, FXAA, the sky dome
    };
    const Case cases[] = {
        {"Low", false, 1, 4, 20, false, 1, 0.5f, AntiAlias::None, 1},
        {"Medium", false, 1, 6, 40, true, 4, 0.5f, AntiAlias::Fxaa, 3},
        {"High", true, 0, 6, 40, true, 8, 1, AntiAlias::Msaa, 1},
    };
    ASSERT_EQ(qualityLevels().size(), std::size(cases));
    QualityScene s;
    EXPECT_EQ(s.r->qualityLevel(), 2) << "a new renderer starts at the richest level";
    for (int level = 0; level < 3; ++level) {
        const Case& c = cases[level];
        SCOPED_TRACE(c.name);
        s.r->setQualityLevel(level);
        EXPECT_EQ(s.r->quality().name, c.name);
        const FramePlan& f = s.frame();
        ASSERT_EQ(f.views.size(), 1u);
        EXPECT_EQ(f.shadow.enabled, c.shadowMap);
        EXPECT_EQ(f.views[0].blobVertices.size(), static_cast<size_t>(c.blobs) * 4);
        EXPECT_EQ(s.r->stats().blobShadows, c.blobs);
        EXPECT_EQ(f.views[0].lights.size(), c.lights);
        EXPECT_EQ(s.r->stats().particles, c.particles);
        EXPECT_EQ(f.skyDome, c.skyDome);
        EXPECT_EQ(static_cast<HeadlessBackend&>(s.r->backend()).anisotropy(), c.anisotropy);
        EXPECT_FLOAT_EQ(f.renderScale, c.renderScale);
        EXPECT_EQ(f.antiAlias, c.antiAlias);
        EXPECT_EQ(s.r->stats().postDrawCalls, c.postDrawCalls);
        // Blob shadows are one draw call and are counted with the shadow calls.
        EXPECT_EQ(s.r->stats().shadowDrawCalls > 0, c.shadowMap || c.blobs > 0);
    }
}

TEST(QualityLevels, OutOfRangeClampsAndCheapChangesLeaveFiltering) {
    QualityScene s;
    auto& backend = static_cast<HeadlessBackend&>(s.r->backend());
    s.r->setQualityLevel(0, false);
    EXPECT_EQ(s.r->quality().name, "Low");
    EXPECT_EQ(backend.anisotropy(), 8) << "anisotropy waits for an expensive change";
    EXPECT_FALSE(s.frame().shadow.enabled) << "the rest applies at once";
    s.r->setQualityLevel(-3);
    EXPECT_EQ(s.r->qualityLevel(), 0);
    EXPECT_EQ(backend.anisotropy(), 1);
    s.r->setQualityLevel(99);
    EXPECT_EQ(s.r->qualityLevel(), 2);
}

TEST(QualityLevels, BlobSitsUnderTheObjectAwayFromTheSun) {
    QualityScene s;
    s.r->setQualityLevel(0);
    const FramePlan& f = s.frame();
    ASSERT_EQ(f.views[0].blobVertices.size(), 4u);
    Vec3 centre;
    for (const ParticleVertex& v : f.views[0].blobVertices) centre += v.position * 0.25f;
    // Pulled towards the eye by up to 0.7 m, so a little above and in front of the ground.
    EXPECT_NEAR(centre.y, 0.0f, 0.5f);
    Vec3 away = Vec3{-f.toSun.x, 0, -f.toSun.z}.normalized();
    Vec3 shift{centre.x, 0, centre.z - 10};
    EXPECT_GT(dot(shift, away), 0.4f) << "the blob falls on the shadow side";
}

// Boxes in a row ahead of a camera at the origin, `gap` m apart, the first at `first` m.
struct RowScene {
    std::unique_ptr<Renderer> r = Renderer::createHeadless(320, 240);
    MeshId full = r->createMesh(mesh::box({1, 1, 1}));
    MeshId far = r->createMesh(mesh::box({1, 1, 1}));
    MaterialRef grey = makeMaterial({.name = "Grey"});
    RowScene() { r->createCamera({}); }
    ObjectId add(float z, ObjectDef def = {}) {
        def.mesh = full;
        def.materials = {grey};
        def.transform = Mat4::trs({0, 0, z}, Quat::identity(), Vec3::one());
        return r->createObject(def);
    }
    const ViewPlan& view() {
        r->render();
        return static_cast<HeadlessBackend&>(r->backend()).lastFrame().views.at(0);
    }
};

TEST(QualityLevels, FarMeshesAndDrawDistancesShrinkWithTheLevelsDetailDistance) {
    RowScene s;
    // Bounds reach 0.87 m towards the camera, so these lie about 14, 39 and 59 m away.
    s.add(15, {.lods = {{.mesh = s.far, .distance = 20}}});
    s.add(40, {.drawDistance = 50});
    s.add(60, {.lods = {{.mesh = s.far, .distance = 20}, {.mesh = MeshId{}, .distance = 30}}});
    struct Case {
        int level;
        size_t drawn;
        bool nearIsFar;  // the 15 m box shows its far mesh
    };
    for (const Case& c : {Case{2, 3, false}, Case{1, 3, false}, Case{0, 2, true}}) {
        SCOPED_TRACE(qualityLevels()[static_cast<size_t>(c.level)].name);
        s.r->setQualityLevel(c.level);
        const ViewPlan& v = s.view();
        ASSERT_EQ(v.opaque.size(), c.drawn) << "Low (0.6) draws the 40 m box only out to 30 m";
        int farDraws = 0;
        for (const DrawItem& d : v.opaque) farDraws += d.meshSlot == s.far.index;
        // The 60 m box: past both levels, and a destroyed far mesh keeps the one before it.
        EXPECT_EQ(farDraws, c.nearIsFar ? 2 : 1);
    }
}

TEST(QualityLevels, EachDrawGetsOnlyTheLightsThatReachIt) {
    RowScene s;
    s.add(5);
    s.add(30);
    s.r->createLight({.type = LightType::Point, .range = 4, .position = {0, 0, 3}});
    s.r->createLight({.type = LightType::Spot, .range = 30, .position = {0, 0, 0}});
    const ViewPlan& v = s.view();
    ASSERT_EQ(v.lights.size(), 2u);
    ASSERT_EQ(v.opaque.size(), 2u);
    for (const DrawItem& d : v.opaque) {
        bool nearBox = d.viewDepth < 10;
        SCOPED_TRACE(nearBox ? "5 m box" : "30 m box");
        // Lights come nearest first: the spot at the eye, then the point light at 3 m.
        EXPECT_EQ(d.lightMask, nearBox ? 0b11u : 0b01u);
    }
}

}  // namespace
}  // namespace eng::render
