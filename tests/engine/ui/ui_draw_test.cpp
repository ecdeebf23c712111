// Geometry the UI records into the 2D layer, on the headless renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/canvas_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_renderer.h"

namespace eng::ui {
namespace {

// Total area of the recorded triangles, in pixels.
float area(const render::CanvasRenderer& c) {
    // The absolute value makes the winding of a triangle irrelevant. Overlapping triangles are
    // counted twice, so an expected total also fails when a shape is drawn over itself.
    float a = 0;
    const auto& v = c.vertices();
    const auto& idx = c.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 p = v[idx[i]].position, q = v[idx[i + 1]].position, r = v[idx[i + 2]].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

TEST(UiDraw, FillMethodsCoverTheirShareOfTheImage) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float fill;
        float share;
    };
    // A 200 x 200 image: these fills cover a share that symmetry fixes exactly.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.5f, 0.5f}, {Image::FillMethod::Horizontal, 1, 0.3f, 0.3f},
        {Image::FillMethod::Vertical, 0, 0.25f, 0.25f}, {Image::FillMethod::Radial360, 0, 0.25f, 0.25f},
        {Image::FillMethod::Radial360, 2, 0.75f, 0.75f}, {Image::FillMethod::Radial360, 1, 1.0f, 1.0f},
        {Image::FillMethod::Radial90, 0, 0.5f, 0.5f},   {Image::FillMethod::Radial90, 3, 1.0f, 1.0f},
        {Image::FillMethod::Radial180, 0, 0.5f, 0.5f},  {Image::FillMethod::Radial180, 1, 0.0f, 0.0f},
    };
    auto r = render::Renderer::createHeadless(1280, 720);
    UiRenderer ui(*r);
    for (const auto& c : cases) {
        // Each case gets a new canvas, so no bar from an earlier case adds to the area; the
        // renderer is shared, and begin() starts its recording afresh.
        Canvas canvas;
        Node& n = canvas.root().addChild("Bar");
        n.rect.sizeDelta = {200, 200};
        n.image = std::make_unique<Image>();
        n.image->type = Image::Type::Filled;
        n.image->fillMethod = c.method;
        n.image->fillOrigin = c.origin;
        n.image->setFillAmount(c.fill);
        r->canvas().begin(1280, 720);
        ui.draw(canvas);
        // The full image is 200 x 200 = 40000 square pixels, so a fill of 0.3 must come to 12000,
        // give or take one.
        EXPECT_NEAR(area(r->canvas()), 40000 * c.share, 1.0f)
            << static_cast<int>(c.method) << " origin " << c.origin << " fill " << c.fill;
    }
}

TEST(UiDraw, HalfHorizontalFillEndsAtTheMiddleAndTheScreenIsFlippedToTopDown) {
    auto r = render::Renderer::createHeadless(1280, 720);
    UiRenderer ui(*r);
    Canvas canvas;
    Node& n = canvas.root().addChild("Bar");
    // With anchors and pivot all at the top-left and no offset, the bar's corner sits exactly on
    // the screen's corner, so the largest x and y are its drawn width and height.
    n.rect.anchorMin = n.rect.anchorMax = {0, 1};  // top-left corner
    n.rect.pivot = {0, 1};
    n.rect.sizeDelta = {400, 50};
    n.image = std::make_unique<Image>();
    n.image->type = Image::Type::Filled;
    n.image->setFillAmount(0.5f);
    r->canvas().begin(1280, 720);
    ui.draw(canvas);
    // Half of the 400-unit width gives 200. Without the flip the bar would lie at y 670 to 720 and
    // maxY would come out as 720, not 50.
    float maxX = 0, maxY = 0;
    for (const auto& v : r->canvas().vertices()) {
        maxX = std::max(maxX, v.position.x);
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_FLOAT_EQ(maxX, 200);
    EXPECT_FLOAT_EQ(maxY, 50);  // top-left in the 2D layer's top-down pixels
}

TEST(UiDraw, SlicedPanelsKeepTheirCornersAndHiddenOrFadedElementsDrawNothing) {
    auto r = render::Renderer::createHeadless(1280, 720);
    UiRenderer ui(*r);
    Canvas canvas;
    Node& n = canvas.root().addChild("Panel");
    n.rect.sizeDelta = {300, 100};
    n.image = std::make_unique<Image>();
    n.image->type = Image::Type::Sliced;
    n.image->sprite = sprites::roundedPanel(*r, 64, 16);
    r->canvas().begin(1280, 720);
    ui.draw(canvas);
    // Nine cells of two triangles, with three indices each, make 54.
    EXPECT_EQ(r->canvas().indices().size(), 9u * 6u);
    EXPECT_NEAR(area(r->canvas()), 30000, 1);
    const auto& v = r->canvas().vertices();
    // This relies on the corner cell being recorded first, with its first two vertices along the
    // horizontal edge.
    EXPECT_EQ(v[1].position.x - v[0].position.x, 16);  // the corner cell stays 16 px wide

    n.alpha = 0;
    r->canvas().begin(1280, 720);
    ui.draw(canvas);
    EXPECT_TRUE(r->canvas().empty());
}

TEST(UiDraw, TheFocusRingSurroundsTheWidgetOutsideItAndGrowsWithTheCanvas) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        // The canvas matches the height, so one unit is 1 pixel at 720 and 1.5 pixels at 1080; the
        // limits below are in units and multiplied by this.
        float s = static_cast<float>(h) / 720;
        auto r = render::Renderer::createHeadless(w, h);
        UiRenderer ui(*r);
        Canvas canvas;
        canvas.scaler.matchWidthOrHeight = 1;
        canvas.setScreenSize({static_cast<float>(w), static_cast<float>(h)});
        Node& n = canvas.root().addChild("Button");
        n.rect.sizeDelta = {200, 100};
        n.image = std::make_unique<Image>();
        r->canvas().begin(w, h);
        ui.draw(canvas);
        // The first draw has no focused node, so its vertex count marks where the ring starts in
        // the second draw. This holds only while the ring is recorded after everything else.
        size_t plain = r->canvas().vertices().size();
        r->canvas().begin(w, h);
        ui.draw({&canvas}, &n);
        const auto& v = r->canvas().vertices();
        ASSERT_GT(v.size(), plain) << w;
        // Every ring vertex lies outside the widget's box and within 12 units of it.
        float cx = static_cast<float>(w) / 2, cy = static_cast<float>(h) / 2;
        float minX = 1e9f, maxX = -1e9f;
        for (size_t i = plain; i < v.size(); ++i) {
            // dx and dy tell how far a vertex lies beyond the 200 x 100 box on each axis, negative
            // when within it. One of them being positive is enough to be outside, as for a vertex
            // right above the middle of the button.
            float dx = std::fabs(v[i].position.x - cx) - 100 * s, dy = std::fabs(v[i].position.y - cy) - 50 * s;
            // The ring keeps a gap of 2 units; 1.99 leaves room for float rounding.
            EXPECT_TRUE(dx >= 1.99f * s || dy >= 1.99f * s) << w << ": a ring vertex inside the widget";
            EXPECT_LE(std::max(dx, dy), 12 * s) << w;
            minX = std::min(minX, v[i].position.x);
            maxX = std::max(maxX, v[i].position.x);
        }
        // The expected width is the button plus 10.5 units on either side: 221 pixels at 720 and
        // 331.5 at 1080.
        EXPECT_NEAR(maxX - minX, (200 + 2 * 10.5f) * s, 1.5f * s) << w << ": the ring's outer width";
        bool amber = false;
        // One amber vertex is enough, so other ring vertices may have another colour.
        for (size_t i = plain; i < v.size(); ++i) amber |= v[i].color.r == 255 && v[i].color.b < 60;
        EXPECT_TRUE(amber);
    }
}

TEST(UiDraw, ALabelIsLaidOutAgainOnlyWhenItsTextChangesAndAScalingLabelNeedsFewGlyphSizes) {
    auto r = render::Renderer::createHeadless(1280, 720);
    UiRenderer ui(*r);
    Canvas canvas;
    Node& n = canvas.root().addChild("Timer");
    n.rect.sizeDelta = {400, 80};
    n.text = std::make_unique<Text>();
    n.text->fontSize = 40;
    n.text->outline = true;
    auto drawWith = [&](const std::string& s) {
        n.text->text = s;  // as the HUD does: set every frame, mostly to the same string
        r->canvas().begin(1280, 720);
        ui.draw(canvas);
    };
    for (int i = 0; i < 50; ++i) drawWith("00:12:34");
    ASSERT_TRUE(n.textLayout);
    // The counter goes up once for each pass, so an outlined label adds two per new layout. Fifty
    // frames with the same string must leave it at two.
    EXPECT_EQ(n.textLayout->layouts(), 2);  // the glyphs and their outline, once
    size_t vertices = r->canvas().vertices().size();
    drawWith("00:12:35");
    EXPECT_EQ(n.textLayout->layouts(), 4);
    // One digit replaces another, so the number of glyph quads stays the same.
    EXPECT_EQ(r->canvas().vertices().size(), vertices);
    n.rect.sizeDelta = {300, 80};
    drawWith("00:12:35");
    EXPECT_EQ(n.textLayout->layouts(), 6);  // a new rectangle

    // A countdown digit growing to twice its size over 60 frames.
    n.text->outline = false;
    drawWith("3");
    // The count is taken after the digit was drawn at its normal size, and as a difference,
    // because the default font is shared and may already hold glyphs from other tests.
    size_t before = Font::defaultFont()->glyphCount();
    for (int i = 0; i <= 60; ++i) {
        float s = 1 + static_cast<float>(i) / 60;
        n.rect.localScale = {s, s, 1};
        drawWith("3");
    }
    // The loop draws 61 different scales, so a glyph for each size would go far past this limit.
    // The subtraction is unsigned: a shrinking count would wrap to a huge number and fail as well.
    EXPECT_LE(Font::defaultFont()->glyphCount() - before, 3u);  // at 1, 1.41 and 2 times the size
    EXPECT_EQ(Font::defaultFont()->overflows(), 0);
}

TEST(TextLayout, AlignsWrapsAndScalesWithTheCanvas) {
    auto font = Font::defaultFont();
    ASSERT_TRUE(font);
    Text t;
    t.text = "RACE COMPLETED";
    t.fontSize = 40;
    t.alignment = TextAnchor::MiddleCenter;
    t.wrap = false;
    Box rect{{-300, -50}, {300, 50}};
    auto quads = layoutText(*font, t, rect, 1.0f, false);
    // The string has 14 characters, one of them a space.
    ASSERT_EQ(quads.size(), 13u);  // the space draws nothing
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& q : quads) {
        minX = std::min(minX, q.box.min.x);
        maxX = std::max(maxX, q.box.max.x);
    }
    // The rectangle is symmetric about x = 0, so the left and right ends of centred text nearly
    // cancel out; the tolerance allows for uneven space around the outer glyphs.
    EXPECT_NEAR(minX + maxX, 0, 4);  // centred
    // At twice the pixels per unit the glyphs are rasterised larger but keep their size in units.
    auto big = layoutText(*font, t, rect, 2.0f, false);
    ASSERT_EQ(big.size(), quads.size());
    EXPECT_NEAR(big[0].box.size().y, quads[0].box.size().y, 1.0f);

    t.wrap = true;
    t.alignment = TextAnchor::UpperLeft;
    // The box hangs down from y = 0 with y pointing up, so text further down has a lower, negative
    // y.
    auto wrapped = layoutText(*font, t, {{0, -200}, {200, 0}}, 1.0f, false);
    float lowest = 0;
    for (const auto& q : wrapped) lowest = std::min(lowest, q.box.min.y);
    EXPECT_LT(lowest, -60);  // "COMPLETED" went to a second line
    t.outline = true;
    auto outline = layoutText(*font, t, rect, 1.0f, true);
    // Only the size of the first glyph is compared, so the wrap and alignment changed since
    // `quads` was made do not matter.
    EXPECT_GT(outline[0].box.size().x, quads[0].box.size().x);  // outline glyphs are wider
}

TEST(Sprites, IconsComeFromTheIconFont) {
    auto r = render::Renderer::createHeadless(64, 64);
    SpriteRef cog = sprites::icon(*r, 0xf013, 48);
    // Stops the test here if the icon is missing, since the next lines dereference it.
    ASSERT_TRUE(cog) << sprites::iconFontPath();
    EXPECT_GT(cog->size.x, 30);
    EXPECT_TRUE(r->textureExists(cog->texture));
}

}  // namespace
}  // namespace eng::ui
