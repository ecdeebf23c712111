// A small scene through the GL back end offscreen: a lit box on a textured plane, with a UI
// panel holding a label, a half-filled bar and a button on top. Known pixels are checked.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"
#include "platform/mesh_builder.h"
#include "tests/support/render_fixture.h"

namespace eng::ui {
namespace {

using render::Color32;
using render::testing::colourDistance;

constexpr int kW = 640, kH = 360;  // half the reference resolution: 1 canvas unit = 0.5 px

// An element anchored by its top-left corner at (x, -y) units from its parent's top-left.
Node& topLeft(Node& parent, const char* name, float x, float y, float w, float h) {
    Node& n = parent.addChild(name);
    n.rect.anchorMin = n.rect.anchorMax = {0, 1};
    n.rect.pivot = {0, 1};
    n.rect.anchoredPosition = {x, -y};
    n.rect.sizeDelta = {w, h};
    return n;
}

TEST(UiScreenshot, PanelTextHalfFilledBarAndButtonOverALitScene) {
    auto gl = render::testing::OffscreenGl::open(kW, kH);
    ASSERT_TRUE(gl.renderer) << "no offscreen GL (SDL_VIDEODRIVER=offscreen with Mesa)";
    render::Renderer& r = *gl.renderer;
    using namespace render;
    TextureId checker = r.createTexture(TextureData::checker(8, 8, 4, {1, 0.9f, 0, 1}, {0, 0.2f, 1, 1}),
                                        {.mipmaps = false, .linear = false});
    auto planeMat = makeMaterial({.name = "Ground", .shader = "Unlit", .mainTexture = checker});
    auto boxMat = makeMaterial({.name = "Box", .color = {0.9f, 0.1f, 0.1f, 1}});
    r.createObject({.name = "Plane", .mesh = r.createMesh(mesh::plane(10, 10, 4, 1)), .materials = {planeMat}});
    r.createObject({.name = "Box", .mesh = r.createMesh(mesh::box({1.5f, 1.5f, 1.5f})), .materials = {boxMat},
                    .transform = Mat4::trs({0, 0.75f, 0}, Quat::identity(), Vec3::one())});
    CameraId cam = r.createCamera({.position = {0, 4, -7}, .rotation = Quat::euler(28, 0, 0), .fieldOfView = 60});
    r.createLight({.type = LightType::Directional, .intensity = 1.0f, .rotation = Quat::euler(50, 30, 0)});

    const Color navy{0.1f, 0.15f, 0.35f, 1}, green{0.1f, 0.8f, 0.2f, 1}, orange{1, 0.5f, 0, 1};
    Canvas canvas;
    SpriteRef rounded = sprites::roundedPanel(r, 64, 16);
    Node& panel = topLeft(canvas.root(), "Panel", 20, 20, 500, 300);  // px 10..260 x 10..160
    panel.image = std::make_unique<Image>();
    panel.image->sprite = rounded;
    panel.image->type = Image::Type::Sliced;
    panel.image->color = navy;
    Node& title = topLeft(panel, "Title", 30, 10, 440, 100);  // px 25..245 x 15..65
    title.text = std::make_unique<Text>();
    title.text->text = "SCORE";
    title.text->fontSize = 72;
    title.text->color = Color::white();
    title.text->alignment = TextAnchor::MiddleCenter;
    title.text->outline = true;
    Node& bar = topLeft(panel, "Bar", 50, 150, 400, 40);  // px 35..235 x 85..105, filled to 135
    bar.image = std::make_unique<Image>();
    bar.image->color = green;
    bar.image->type = Image::Type::Filled;
    bar.image->setFillAmount(0.5f);
    Node& button = topLeft(panel, "PlayBtn", 50, 210, 300, 70);  // px 35..185 x 115..150
    button.image = std::make_unique<Image>();
    button.image->sprite = rounded;
    button.image->type = Image::Type::Sliced;
    button.image->color = orange;
    button.widget = std::make_unique<Button>();

    UiRenderer ui(r);
    ui.draw(canvas);
    r.render();
    TextureData img;
    ASSERT_TRUE(r.readPixels(img));
    savePng(std::string(UI_TEST_OUT) + "/ui_scene.png", img);

    // The 3D scene around the panel.
    Vec3 top = r.worldToScreenPoint(cam, {0, 1.5f, 0});
    Color32 boxTop = img.at(static_cast<int>(top.x), static_cast<int>(top.y));
    EXPECT_GT(boxTop.r, 150);
    EXPECT_LT(boxTop.g, 60);
    Vec3 cell = r.worldToScreenPoint(cam, {3.5f, 0, 3.5f});
    EXPECT_LE(colourDistance(img.at(static_cast<int>(cell.x), static_cast<int>(cell.y)), {0, 51, 255, 255}), 8);

    // The UI.
    EXPECT_LE(colourDistance(img.at(250, 150), toColor32(navy)), 3);   // panel corner area
    EXPECT_LE(colourDistance(img.at(60, 95), toColor32(green)), 3);    // the filled half
    EXPECT_LE(colourDistance(img.at(200, 95), toColor32(navy)), 3);    // the empty half shows the panel
    EXPECT_LE(colourDistance(img.at(110, 132), toColor32(orange)), 3); // the button
    EXPECT_GT(colourDistance(img.at(9, 80), toColor32(navy)), 40);     // just left of the panel
    int white = 0;
    for (int y = 15; y < 65; ++y)
        for (int x = 25; x < 245; ++x)
            if (colourDistance(img.at(x, y), {255, 255, 255, 255}) < 20) ++white;
    EXPECT_GT(white, 200) << "the label's glyphs";
    EXPECT_LE(colourDistance(img.at(30, 40), toColor32(navy)), 3);     // left of the centred text
}

}  // namespace
}  // namespace eng::ui
