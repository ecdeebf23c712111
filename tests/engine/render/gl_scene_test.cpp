// Renders small scenes through the GL back end offscreen and checks known pixels.

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/mesh_builder.h"
#include "tests/support/render_fixture.h"

namespace eng::render {
namespace {

using testing::colourDistance;
using testing::OffscreenGl;

constexpr int kW = 320, kH = 240;

// A lit red box on a yellow/blue checker plane under a sun, seen from behind and above,
// with a 2D panel over the top-left corner.
class GlSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = OffscreenGl::open(kW, kH, false, 2);  // "High": the shadow map
        ASSERT_TRUE(gl.renderer) << "no offscreen GL (SDL_VIDEODRIVER=offscreen with Mesa)";
        Renderer& r = *gl.renderer;
        checker = r.createTexture(TextureData::checker(8, 8, 4, {1, 0.9f, 0, 1}, {0, 0.2f, 1, 1}),
                                  {.mipmaps = false, .linear = false});
        MeshId planeMesh = r.createMesh(mesh::plane(10, 10, 4, 1));
        MeshId boxMesh = r.createMesh(mesh::box({1.5f, 1.5f, 1.5f}));
        planeMat = makeMaterial({.name = "Ground", .shader = "Unlit", .mainTexture = checker});
        boxMat = makeMaterial({.name = "Box", .color = {0.9f, 0.1f, 0.1f, 1}});
        plane = r.createObject({.name = "Plane", .mesh = planeMesh, .materials = {planeMat}});
        box = r.createObject({.name = "Box", .mesh = boxMesh, .materials = {boxMat},
                              .transform = Mat4::trs({0, 0.75f, 0}, Quat::identity(), Vec3::one())});
        cam = r.createCamera({.position = {0, 4, -7}, .rotation = Quat::euler(28, 0, 0),
                              .fieldOfView = 60});
        sun = r.createLight({.type = LightType::Directional, .intensity = 1.0f,
                             .rotation = Quat::euler(50, 30, 0), .shadows = true});
    }

    Color32 pixelAt(const TextureData& img, Vec3 world) {
        Vec3 s = gl.renderer->worldToScreenPoint(cam, world);
        return img.at(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    TextureData frame(const char* name) {
        gl.renderer->render();
        TextureData img;
        EXPECT_TRUE(gl.renderer->readPixels(img));
        savePng(std::string(RENDER_TEST_OUT) + "/" + name + ".png", img);
        return img;
    }

    OffscreenGl gl;
    TextureId checker;
    MaterialRef planeMat, boxMat;
    ObjectId plane, box;
    CameraId cam;
    LightId sun;
};

TEST_F(GlSceneTest, LitBoxTexturedPlaneSkyAndPanel) {
    Renderer& r = *gl.renderer;
    r.canvas().drawRect({8, 8, 60, 30}, {0.1f, 0.8f, 0.2f, 1});
    TextureData img = frame("scene");
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);

    // Box top faces the sun: bright red; its front face (towards the camera, away from the sun)
    // is darker red, lit by ambient only.
    Color32 top = pixelAt(img, {0, 1.5f, 0});
    Color32 front = pixelAt(img, {0, 0.75f, -0.75f});
    EXPECT_GT(top.r, 150);
    EXPECT_LT(top.g, 60);
    EXPECT_GT(top.r, front.r + 30) << "the sunlit face must be brighter than the shaded one";
    EXPECT_GT(front.r, front.g + 30);

    // Plane cells: 4-pixel cells of an 8x8 texture over 10 m => 5 m cells, uv (0,0) at the
    // far-left corner (x = -5, z = +5) is yellow; the cell to its right is blue.
    Color32 yellow = pixelAt(img, {-3.5f, 0, 3.5f});
    Color32 blue = pixelAt(img, {3.5f, 0, 3.5f});
    EXPECT_LE(colourDistance(yellow, {255, 230, 0, 255}), 8);
    EXPECT_LE(colourDistance(blue, {0, 51, 255, 255}), 8);

    // Sky at the top of the frame, panel in the corner.
    Color32 sky = img.at(kW / 2, 2);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_LE(colourDistance(img.at(30, 20), toColor32({0.1f, 0.8f, 0.2f, 1})), 2);
    EXPECT_EQ(r.stats().canvasDrawCalls, 1);
}

TEST_F(GlSceneTest, BoxCastsAShadowOnLitGround) {
    Renderer& r = *gl.renderer;
    planeMat->shader = "Standard";
    planeMat->mainTexture = {};
    planeMat->color = {0.5f, 0.5f, 0.5f, 1};
    // Sun from behind the box, shining towards the camera: the shadow falls in front-left of
    // the box, in view. A ray from the test point back to the sun passes through the box.
    Vec3 dir = Vec3{-0.6f, -1, -0.6f}.normalized();
    r.light(sun)->rotation = Quat::lookRotation(dir);
    const Vec3 inShadow{-1.1f, 0, -1.0f};
    const Vec3 lit{2.5f, 0, -2.5f};
    TextureData img = frame("shadow");
    Color32 dark = pixelAt(img, inShadow), bright = pixelAt(img, lit);
    EXPECT_LT(dark.r + 40, bright.r) << "shadowed ground must be clearly darker";
    EXPECT_GT(r.stats().shadowDrawCalls, 0);

    r.light(sun)->shadows = false;
    TextureData flat = frame("no_shadow");
    EXPECT_LE(colourDistance(pixelAt(flat, inShadow), pixelAt(flat, lit)), 6);
    EXPECT_EQ(r.stats().shadowDrawCalls, 0);
}

TEST_F(GlSceneTest, LowQualityBlobShadowAndPlainSky) {
    Renderer& r = *gl.renderer;
    r.setQualityLevel(0);
    planeMat->shader = "Standard";
    planeMat->mainTexture = {};
    planeMat->color = {0.5f, 0.5f, 0.5f, 1};
    r.light(sun)->rotation = Quat::lookRotation(Vec3{-0.6f, -1, -0.6f}.normalized());
    // The blob lies under the box, moved towards the camera's left by the sun.
    TextureData img = frame("low_blob");
    Color32 dark = pixelAt(img, {-0.95f, 0, -0.85f}), bright = pixelAt(img, {2.5f, 0, -2.5f});
    EXPECT_LT(dark.r + 20, bright.r) << "the blob must darken the ground beside the box";
    EXPECT_EQ(r.stats().blobShadows, 1);
    EXPECT_EQ(r.stats().shadowDrawCalls, 1);
    // A plain sky: the top row is one colour, still bluer than red.
    Color32 left = img.at(2, 2), right = img.at(kW - 3, 2);
    EXPECT_LE(colourDistance(left, right), 1);
    EXPECT_GT(left.b, left.r);
}

}  // namespace
}  // namespace eng::render
