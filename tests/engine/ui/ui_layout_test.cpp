/*
 * Checks the arithmetic of canvas scaling and rectangle placement on objects built in the tests,
 * with no scene data and no frames run. The scaler test goes from a screen size to a scale; the
 * others set a screen size on a Canvas and read positions, sizes and hit results from its nodes.
 * At 1280x720 the canvas scale is 1, so units there equal pixels, counted from the bottom left.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace eng::ui {
namespace {

TEST(CanvasScaler, ScaleFollowsTheMatchMode) {
    struct Case {
        Vec2 screen;
        CanvasScaler::Match match;
        float matchWidthOrHeight;
        float expected;
    };
    // The reference is 1280x720, so 2400x1080 has a width ratio of 1.875 and a height ratio of
    // 1.5. Expand takes the smaller and Shrink the larger; a match of 0 takes the width, 1 the
    // height, and 0.5 their geometric mean.
    const Case cases[] = {
        {{1280, 720}, CanvasScaler::Match::MatchWidthOrHeight, 0, 1.0f},
        {{1920, 1080}, CanvasScaler::Match::MatchWidthOrHeight, 1, 1.5f},
        {{2400, 1080}, CanvasScaler::Match::MatchWidthOrHeight, 0, 1.875f},
        {{2400, 1080}, CanvasScaler::Match::MatchWidthOrHeight, 1, 1.5f},
        {{2400, 1080}, CanvasScaler::Match::MatchWidthOrHeight, 0.5f, 1.677051f},  // sqrt(1.875 * 1.5)
        {{2400, 1080}, CanvasScaler::Match::Expand, 0, 1.5f},
        {{2400, 1080}, CanvasScaler::Match::Shrink, 0, 1.875f},
        // Narrower than 4:3: as wide in canvas units as 4:3 at that height (1108 for a half
        // match, 960 matching the height), the page taller instead; width matching is as ever.
        {{1200, 900}, CanvasScaler::Match::MatchWidthOrHeight, 0.5f, 1.082532f},  // exactly 4:3: sqrt(0.9375 * 1.25)
        {{900, 900}, CanvasScaler::Match::MatchWidthOrHeight, 0.5f, 0.811899f},   // 900 / 1108.5
        {{900, 900}, CanvasScaler::Match::MatchWidthOrHeight, 1, 0.9375f},        // 900 / 960
        {{900, 900}, CanvasScaler::Match::MatchWidthOrHeight, 0, 0.703125f},
    };
    for (const auto& c : cases) {
        CanvasScaler s;
        s.screenMatchMode = c.match;
        s.matchWidthOrHeight = c.matchWidthOrHeight;
        EXPECT_NEAR(s.scaleFor(c.screen), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(CanvasScaler, CanvasOffsetsAreHalfTheCanvasInReferenceUnits) {
    // canvasScale = min(w / 1280, h / 720); offset = the root's local position / canvasScale.
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2400, 1080}}) {
        Canvas c;
        c.setScreenSize(screen);
        float canvasScale = std::min(screen.x / 1280, screen.y / 720);
        Vec3 lp = c.root().localPosition();
        EXPECT_FLOAT_EQ(lp.x, screen.x / 2);
        EXPECT_FLOAT_EQ(lp.y / canvasScale, 360);
        // Half the width is 640 units only at 16:9: 2400x1080 has scale 1.5 and gives 1200 / 1.5 =
        // 800.
        if (screen.x / screen.y == 16.0f / 9.0f) {
            EXPECT_FLOAT_EQ(lp.x / canvasScale, 640);
        }
    }
}

TEST(RectTransform, AnchorsPivotAndSizePlaceTheRectangle) {
    Canvas c;
    c.setScreenSize({1280, 720});
    Node& root = c.root();
    Node& panel = root.addChild("Panel");  // stretched over the right half, inset 10
    panel.rect.anchorMin = {0.5f, 0};
    panel.rect.anchorMax = {1, 1};
    panel.rect.sizeDelta = {-20, -20};
    // The anchors span 640x720 and the negative sizeDelta takes 20 off each length. The pivot
    // defaults to the centre, hence x = 640 + 320.
    EXPECT_EQ(panel.size(), Vec2(620, 700));
    EXPECT_EQ(panel.worldPosition(), Vec3(960, 360, 0));

    Node& corner = panel.addChild("Corner");  // top-right corner, pivot at its own top-right
    corner.rect.anchorMin = corner.rect.anchorMax = {1, 1};
    corner.rect.pivot = {1, 1};
    corner.rect.sizeDelta = {100, 50};
    corner.rect.anchoredPosition = {-5, -5};
    // The panel's top-right is (960 + 310, 360 + 350) = (1270, 710), less 5 each way. The corner
    // then covers x 1165 to 1265 and y 655 to 705.
    EXPECT_EQ(corner.worldPosition(), Vec3(1265, 705, 0));
    EXPECT_TRUE(corner.containsScreenPoint({1200, 680}));
    EXPECT_FALSE(corner.containsScreenPoint({1150, 680}));

    // Local position round-trips and keeps the anchor offset.
    corner.setLocalPosition({0, 0, 3});
    EXPECT_EQ(corner.localPosition(), Vec3(0, 0, 3));
    corner.setWorldPosition({100, 200, 0});
    EXPECT_NEAR(corner.worldPosition().x, 100, 1e-3f);
    EXPECT_NEAR(corner.worldPosition().y, 200, 1e-3f);
}

TEST(RectTransform, ScaleAndRotationChangeTheHitArea) {
    Canvas c;
    c.setScreenSize({1280, 720});
    Node& n = c.root().addChild("Needle");
    n.rect.sizeDelta = {200, 20};
    EXPECT_TRUE(n.containsScreenPoint({730, 360}));
    n.rect.rotationZ = 90;
    // Turned upright about its centre, the needle covers x 630 to 650 and y 260 to 460, no longer
    // x 540 to 740.
    EXPECT_FALSE(n.containsScreenPoint({730, 360}));
    EXPECT_TRUE(n.containsScreenPoint({640, 450}));
    n.rect.localScale = {0, 0, 1};  // a scale-from entrance at its start
    // A zero scale leaves no area, so even the needle's own centre misses.
    EXPECT_FALSE(n.containsScreenPoint({640, 360}));
}

}  // namespace
}  // namespace eng::ui
