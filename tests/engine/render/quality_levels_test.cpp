// What each quality level changes in the frame handed to the back end (headless).

#include <gtest/gtest.h>

#include "engine/render/headless_backend.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_backend.h"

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
        bool skyDome, linear;
    };
    const Case cases[] = {
        {"Low", false, 1, 4, 20, false, false},
        {"Medium", false, 1, 6, 40, true, true},
        {"High", true, 0, 6, 40, true, true},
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
        EXPECT_EQ(static_cast<HeadlessBackend&>(s.r->backend()).linearFiltering(), c.linear);
        // Blob shadows are one draw call and are counted with the shadow calls.
        EXPECT_EQ(s.r->stats().shadowDrawCalls > 0, c.shadowMap || c.blobs > 0);
    }
}

TEST(QualityLevels, OutOfRangeClampsAndCheapChangesLeaveFiltering) {
    QualityScene s;
    auto& backend = static_cast<HeadlessBackend&>(s.r->backend());
    s.r->setQualityLevel(0, false);
    EXPECT_EQ(s.r->quality().name, "Low");
    EXPECT_TRUE(backend.linearFiltering()) << "filtering waits for an expensive change";
    EXPECT_FALSE(s.frame().shadow.enabled) << "the rest applies at once";
    s.r->setQualityLevel(-3);
    EXPECT_EQ(s.r->qualityLevel(), 0);
    EXPECT_FALSE(backend.linearFiltering());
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

}  // namespace
}  // namespace eng::render
