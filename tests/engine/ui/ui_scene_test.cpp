// UI scenes through the real frame loop: scene data, canvas scaling, wired handlers, code that
// moves UI objects, and what hides or blocks a click.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_map.h"
#include "engine/ui/ui_node.h"
#include "platform/input.h"
#include "platform/tween.h"
#include "tests/engine/ui/ui_scene_fixture.h"

namespace eng::uitest {
namespace {

// A level button in the bottom-right corner (200x80 reference units, 40 in from both edges)
// with a label over it, on a canvas that matches the height of 1280x720.
const char* kMenu = R"({"objects": [
  {"id": "menu", "name": "Menu", "components": [{"type": "CallLog"}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "EventSystem"},
      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
   "children": [
    {"id": "panel", "name": "Panel", "components": [
        {"type": "RectTransform", "anchors": "stretch", "sizeDelta": [0, 0]}],
     "children": [
      {"id": "level3", "name": "Level3", "components": [
          {"type": "RectTransform", "anchors": "bottom-right", "pivot": [1, 0],
           "anchoredPosition": [-40, 40], "sizeDelta": [200, 80]},
          {"type": "Image", "sprite": "ui:rounded-panel", "imageType": "Sliced", "color": [1, 0.5, 0, 1]},
          {"type": "Button", "onClick": [{"target": {"ref": "menu"}, "method": "SelectLevel", "arg": 3}]}],
       "children": [
        {"name": "Label", "components": [
            {"type": "RectTransform", "anchors": "stretch", "sizeDelta": [0, 0]},
            {"type": "Text", "text": "LEVEL 3", "alignment": "MiddleCenter", "fontSize": 32}]}]}]}]}]})";

std::string click(Vec2 p) { return "t=0 click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; }

struct ClickCase {
    Vec2 screen;
    Vec2 fromCorner;  // reference units left of and above the bottom-right corner
    bool scaled;      // false: the point is taken as pixels at 1280x720 (no canvas scaling)
    bool fires;
};

class MenuClick : public UiSceneTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MenuClick, FiresTheWiredHandlerOnlyInsideTheButton) {
    const ClickCase& c = GetParam();
    float s = c.scaled ? c.screen.y / 720 : 1.0f;
    Vec2 p{c.screen.x - c.fromCorner.x * s, c.fromCorner.y * s};
    play(c.screen, click(p));
    ASSERT_TRUE(loadScene(kMenu));
    frames(3);
    std::vector<std::string> expected;
    if (c.fires) expected = {"SelectLevel:3"};
    EXPECT_EQ(CallLog::calls, expected) << "click at " << p.x << ", " << p.y << " on " << c.screen.x << "x" << c.screen.y;
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, MenuClick,
    ::testing::Values(
        // The button's centre is 140 left of and 80 above the corner; its edges at 40 and 240.
        ClickCase{{1280, 720}, {140, 80}, true, true}, ClickCase{{1920, 1080}, {140, 80}, true, true},
        ClickCase{{2400, 1080}, {140, 80}, true, true},
        ClickCase{{1280, 720}, {235, 115}, true, true},    // near the top-left corner, on the label
        ClickCase{{1280, 720}, {250, 80}, true, false},    // 10 units left of it
        ClickCase{{1920, 1080}, {140, 125}, true, false},  // 5 units above it
        ClickCase{{2400, 1080}, {30, 80}, true, false},    // right of it
        // Where the button would be without scaling: on 2400x1080 that misses it.
        ClickCase{{2400, 1080}, {50, 50}, false, false}));

TEST_F(UiSceneTest, CanvasTransformIsTheScreenAndUiObjectsMirrorTheirLayout) {
    play({2400, 1080}, "");
    ASSERT_TRUE(loadScene(kMenu));
    auto* canvas = find<Canvas>("Canvas");
    ASSERT_TRUE(canvas);
    // Canvas offsets as the menus compute them on create: local position / canvas scale.
    EXPECT_EQ(canvas->transform().localPosition(), (Vec3{1200, 540, 0}));
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    EXPECT_FLOAT_EQ(canvas->size().x, 1600);
    // The button's pivot (its bottom-right corner) 40 units in from the corner of a 1600x720
    // canvas, as a local position from the canvas centre, already on create.
    auto* button = find<RectTransform>("Level3");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->transform().localPosition(), (Vec3{760, -320, 0}));
    EXPECT_EQ(button->transform().position(), (Vec3{2340, 60, 0}));
    EXPECT_EQ(button->screenPosition(), (Vec2{2340, 60}));
}

TEST_F(UiSceneTest, CodeAndTweensMoveUiObjectsThroughTheirTransform) {
    play({1280, 720}, "t=0.2 click 640 360\nt=0.9 click 940 360\n");
    ASSERT_TRUE(loadScene(kMenu));
    GameObject* button = findObject("Level3");
    // Placed at the canvas centre by code (the pivot is the bottom-right corner).
    button->transform().setLocalPosition({100, -40, 0});
    frames(6);  // 0.1 s: not clicked yet
    EXPECT_TRUE(CallLog::calls.empty());
    EXPECT_EQ(button->getComponent<RectTransform>()->anchoredPosition, (Vec2{-540, 320}));
    frames(12);  // the click at the centre
    EXPECT_EQ(CallLog::calls, (std::vector<std::string>{"SelectLevel:3"}));
    // A local-space tween slides it 300 to the right.
    Tween::moveTo(*button, {.x = 400, .time = 0.3f, .islocal = true, .easetype = Ease::linear});
    frames(30);
    EXPECT_NEAR(button->transform().localPosition().x, 400, 1e-3);
    frames(12);
    EXPECT_EQ(CallLog::calls, (std::vector<std::string>{"SelectLevel:3", "SelectLevel:3"}));
}

TEST_F(UiSceneTest, CodeReadsTheSameLayoutAtEveryResolution) {
    // A "top-left" element stays in the corner while the canvas changes shape.
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{2400, 1080}}) {
        ::test::EngineTest::reset();
        play(screen, "");
        ASSERT_TRUE(loadScene(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"},
            {"type": "CanvasScaler", "matchWidthOrHeight": 1}], "children": [
            {"name": "Coins", "components": [{"type": "RectTransform", "anchors": "top-left",
             "pivot": [0, 1], "anchoredPosition": [20, -20], "sizeDelta": [100, 50]}]}]}]})"));
        frames(1);
        float s = screen.y / 720;
        EXPECT_EQ(find<RectTransform>("Coins")->screenPosition(), (Vec2{20 * s, screen.y - 20 * s})) << screen.x;
    }
}

/// Moves its element 10 units right every frame, as HUD code moves its parts while a race runs.
class Slide : public Component {
    ENG_COMPONENT(Slide)
public:
    static void reflect(FieldList<Slide>&) {}
    void onFrame() override { getComponent<RectTransform>()->anchoredPosition.x += 10; }
};

TEST_F(UiSceneTest, WithNoDisplayWhatCodeReadsIsLaidOutAfterTheFramesMoves) {
    // Headless, the frame's end leaves the layout to whoever reads it next: every reader must
    // see the move made during the frame, not the layout of the frame's start.
    registerComponent<Slide>();
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Coins", "components": [{"type": "RectTransform", "anchors": "top-left", "pivot": [0, 1],
         "anchoredPosition": [20, -20], "sizeDelta": [100, 50]}, {"type": "Text", "text": "1250"}, {"type": "Slide"}]}]}]})"));
    frames(1);
    auto* coins = find<RectTransform>("Coins");
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->screenPosition(), (Vec2{30, 700}));
    EXPECT_TRUE(coins->containsScreenPoint({31, 699}));
    EXPECT_FALSE(coins->containsScreenPoint({29, 699}));
    frames(2);
    const ui::UiMap map = ui::captureUiMap();
    const ui::UiMapEntry* e = map.find("Coins");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->rect.min, (Vec2{50, 650}));
    EXPECT_EQ(findObject("C")->getComponent<Canvas>()->size(), (Vec2{1280, 720}));
}

struct BlockCase {
    const char* name;
    void (*block)();
};

class BlockedClick : public UiSceneTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockedClick, DoesNotFire) {
    play({1280, 720}, click({1140, 80}));
    ASSERT_TRUE(loadScene(kMenu));
    GetParam().block();
    frames(3);
    EXPECT_TRUE(CallLog::calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BlockedClick,
    ::testing::Values(
        BlockCase{"HiddenButton", [] { findObject("Level3")->setActive(false); }},
        BlockCase{"HiddenParent", [] { findObject("Panel")->setActive(false); }},
        BlockCase{"NotInteractable", [] { findObject("Level3")->getComponent<Button>()->interactable = false; }},
        BlockCase{"ButtonDisabled", [] { findObject("Level3")->getComponent<Button>()->setEnabled(false); }},
        BlockCase{"CanvasDisabled", [] { findObject("Canvas")->getComponent<Canvas>()->setEnabled(false); }},
        BlockCase{"CoveredByALaterSibling",
                  [] {
                      GameObject* cover = createObject("Cover", findObject("Panel"));
                      auto* rt = cover->addComponent<RectTransform>();
                      rt->anchors = "stretch";
                      rt->sizeDelta = {0, 0};
                      cover->addComponent<Image>()->color = {0, 0, 0, 0.5f};
                  }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace eng::uitest
