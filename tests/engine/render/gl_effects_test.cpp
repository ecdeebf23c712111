// The effects a player sees, drawn by the GL back end offscreen: lamp flares, additive and
// stretched particles, and the sky's sun, clouds and horizon.

#include <gtest/gtest.h>

#include "platform/mesh_builder.h"
#include "tests/support/render_fixture.h"

namespace eng::render {
namespace {

using testing::OffscreenGl;

constexpr int kW = 320, kH = 240;

// A dark grey floor seen from above and behind, no sun, a plain dark sky.
class GlEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = OffscreenGl::open(kW, kH, false, 2);
        ASSERT_TRUE(gl.renderer) << "no offscreen GL (SDL_VIDEODRIVER=offscreen with Mesa)";
        Renderer& r = *gl.renderer;
        r.createObject({.name = "Floor", .mesh = r.createMesh(mesh::plane(40, 40, 1, 1)),
                        .materials = {makeMaterial({.name = "Floor", .shader = "Unlit", .color = {0.2f, 0.2f, 0.2f, 1}})}});
        cam = r.createCamera({.position = {0, 3, -8}, .rotation = Quat::euler(15, 0, 0), .clear = ClearMode::SolidColor,
                              .clearColor = {0.05f, 0.05f, 0.1f, 1}});
    }
    TextureData frame() {
        gl.renderer->render();
        TextureData img;
        EXPECT_TRUE(gl.renderer->readPixels(img));
        return img;
    }
    Color32 at(const TextureData& img, Vec3 world) {
        Vec3 s = gl.renderer->worldToScreenPoint(cam, world);
        return img.at(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    OffscreenGl gl;
    CameraId cam;
};

TEST_F(GlEffectsTest, LampFlareGlowsWhileTheLampShinesAndASpotOnlyTowardsItsFront) {
    Renderer& r = *gl.renderer;
    const Vec3 lamp{0, 1, 0};
    LightId brake = r.createLight({.type = LightType::Point, .color = {1, 0.05f, 0.05f, 1}, .intensity = 0,
                                   .range = 2, .position = lamp, .flareSize = 1.2f});
    Color32 off = at(frame(), lamp);
    r.light(brake)->intensity = 8;
    Color32 on = at(frame(), lamp);
    EXPECT_GT(on.r, off.r + 120) << "a lit brake lamp glows red";
    EXPECT_LT(on.g, on.r / 2);

    // A head lamp (spot) pointing away from the camera shows no glow; turned towards it, it does.
    r.light(brake)->intensity = 0;
    LightId head = r.createLight({.type = LightType::Spot, .color = {1, 1, 0.9f, 1}, .intensity = 4, .range = 10,
                                  .spotAngle = 50, .position = lamp, .rotation = Quat::euler(0, 0, 0), .flareSize = 1.2f});
    Color32 away = at(frame(), lamp);
    r.light(head)->rotation = Quat::euler(0, 180, 0);
    Color32 towards = at(frame(), lamp);
    EXPECT_LT(away.g, 90);
    EXPECT_GT(towards.g, away.g + 100);
}

TEST_F(GlEffectsTest, AdditiveParticlesBrightenAndStretchedOnesStreakAlongTheirMotion) {
    Renderer& r = *gl.renderer;
    // One spark still in the middle, and one streak moving sideways (along x) to the left of it.
    ParticlesId still = r.createParticles({.emissionRate = 0, .startLifetime = 5, .startSpeed = 0, .startSize = 0.6f,
                                           .startColor = {1, 0.8f, 0.3f, 1}, .endAlpha = 1,
                                           .material = makeMaterial({.name = "Spark", .shader = "Additive"})});
    r.particles(still)->setTransform({2, 1, 0}, Quat::identity());
    r.particles(still)->emit(1);
    ParticlesId streak = r.createParticles({.emissionRate = 0, .startLifetime = 5, .startSpeed = 10, .startSize = 0.2f,
                                            .startColor = {1, 1, 1, 1}, .endAlpha = 1, .stretch = 0.3f, .coneAngle = 0,
                                            .shapeRadius = 0, .material = makeMaterial({.name = "Line", .shader = "Particle"})});
    r.particles(streak)->setTransform({-2, 1, 0}, Quat::euler(0, 90, 0));  // emits along +x
    r.particles(streak)->emit(1);
    TextureData img = frame();
    Color32 spark = at(img, {2, 1, 0});
    EXPECT_GT(spark.r, 200) << "added on the dark floor, the spark is bright";
    // The streak is about 3 m long across the screen and its size (0.2 m) high.
    EXPECT_GT(at(img, {-3.2f, 1, 0}).r, 150) << "1.2 m along its motion";
    EXPECT_GT(at(img, {-0.8f, 1, 0}).r, 150);
    EXPECT_LT(at(img, {-2, 1.6f, 0}).r, 80) << "0.6 m across it is the floor";
}

TEST_F(GlEffectsTest, SkyHasSunCloudsAndAHorizonAtTheRichLevelsAndAHorizonAtLow) {
    Renderer& r = *gl.renderer;
    r.camera(cam)->clear = ClearMode::Sky;
    r.camera(cam)->rotation = Quat::euler(-8, 0, 0);  // looking a little up, over the floor's far edge
    r.camera(cam)->position = {0, 3, -30};
    EnvironmentDef& e = r.environment();
    e.sky.top = {0.1f, 0.3f, 0.8f, 1};
    e.sky.horizon = {0.7f, 0.8f, 0.9f, 1};
    e.horizon = {.shape = HorizonShape::Mountains, .height = 12, .nearColor = {0.1f, 0.5f, 0.1f, 1},
                 .farColor = {0.1f, 0.5f, 0.1f, 1}};
    TextureData solidWhite = TextureData::solid(4, 4, Color::white());
    e.sky.clouds = {.texture = r.createTexture(solidWhite), .cover = 1, .color = {1, 1, 1, 1}, .shade = {1, 1, 1, 1}};
    r.createLight({.type = LightType::Directional, .rotation = Quat::euler(10, 0, 0)});  // low in front
    auto greenPixels = [](const TextureData& img) {
        int n = 0;
        for (const Color32& p : img.pixels) n += p.g > p.r + 60 && p.g > p.b + 60;
        return n;
    };
    TextureData img = frame();
    EXPECT_GT(greenPixels(img), kW * 4) << "the ridges stand above the horizon";
    Color32 high = img.at(kW / 2, 2);
    EXPECT_GT(high.r, 200) << "full cloud cover whitens the sky overhead";
    EXPECT_GT(high.b, 200);

    r.setQualityLevel(0);
    TextureData low = frame();
    EXPECT_GT(greenPixels(low), kW * 2) << "Low keeps the horizon";
    EXPECT_LT(low.at(kW / 2, 2).r, 200) << "and has no clouds";
}

}  // namespace
}  // namespace eng::render
