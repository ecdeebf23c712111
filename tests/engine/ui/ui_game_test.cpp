// The UI from game code, the way the HUD and the menus use it: texts, fills, click handlers
// replaced by code, value changes from code and from the pointer, pointer down/up wiring,
// animator triggers, and what gets drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_node.h"
#include "tests/engine/ui/ui_scene_fixture.h"

namespace eng::uitest {
namespace {

/// A HUD as the race code writes one: references to its widgets, set every frame.
class TestHud : public Component {
    ENG_COMPONENT(TestHud)
public:
    Ref<Text> coinsText;
    Ref<Image> nitroBar;
    Ref<Button> pauseBtn;
    int coins = 1250;
    int pauses = 0;
    static void reflect(FieldList<TestHud>& r) {
        r.field("coinsText", &TestHud::coinsText).field("nitroBar", &TestHud::nitroBar).field("pauseBtn", &TestHud::pauseBtn);
    }
    void onFirstFrame() override {
        pauseBtn->onClick.addListener([this] { pauses += 100; });  // replaced below
        pauseBtn->onClick.removeAllListeners();
        pauseBtn->onClick.addListener([this] {
            ++pauses;
            coins -= 50;
        });
    }
    void onFrame() override {
        coinsText->text = std::to_string(coins);
        coinsText->color = pauses ? Color{1, 0, 0, 1} : Color::white();
        nitroBar->fillAmount = 0.25f;
    }
};

const char* kHud = R"({"objects": [
  {"id": "log", "name": "Log", "components": [{"type": "CallLog"}]},
  {"id": "hud", "name": "HUD", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"},
      {"type": "TestHud", "coinsText": {"ref": "coins"}, "nitroBar": {"ref": "nitro"}, "pauseBtn": {"ref": "pause"}}],
   "children": [
    {"id": "coins", "name": "Coins", "components": [
        {"type": "RectTransform", "anchors": "top-left", "pivot": [0, 1], "anchoredPosition": [20, -20], "sizeDelta": [300, 60]},
        {"type": "Text", "text": "0", "fontSize": 40, "outline": true}]},
    {"id": "nitro", "name": "Nitro", "components": [
        {"type": "RectTransform", "anchors": "bottom-left", "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [400, 40]},
        {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "color": [0, 1, 0, 1]}]},
    {"id": "pause", "name": "Pause", "components": [
        {"type": "RectTransform", "anchors": "top-right", "pivot": [1, 1], "anchoredPosition": [-20, -20], "sizeDelta": [100, 100]},
        {"type": "Image", "sprite": "icon:pause"},
        {"type": "Button", "onClick": [{"target": {"ref": "log"}, "method": "Pause"}]}]},
    {"name": "Volume", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 40]},
        {"type": "Image"},
        {"type": "Slider", "fillRect": {"ref": "fill"}, "onValueChanged": [{"target": {"ref": "log"}, "method": "Volume"}]}],
     "children": [{"id": "fill", "name": "Fill", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
    {"id": "toggle", "name": "Tilt", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -150], "sizeDelta": [60, 60]}, {"type": "Image"},
        {"type": "Toggle", "graphic": {"ref": "check"}}],
     "children": [{"id": "check", "name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]}]},
    {"name": "Pedal", "components": [
        {"type": "RectTransform", "anchors": "bottom-right", "pivot": [1, 0], "anchoredPosition": [-20, 20], "sizeDelta": [150, 150]},
        {"type": "Image"},
        {"type": "PointerTrigger",
         "onPointerDown": [{"target": {"ref": "log"}, "method": "CarAccelForward", "arg": 1.0}],
         "onPointerUp": [{"target": {"ref": "log"}, "method": "CarAccelForward", "arg": 0.0}]}]},
    {"id": "name", "name": "Name", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 150], "sizeDelta": [400, 60]}, {"type": "Image"},
        {"type": "InputField", "textComponent": {"ref": "nameText"}, "characterLimit": 12,
         "onEndEdit": [{"target": {"ref": "log"}, "method": "SetName"}]}],
     "children": [{"id": "nameText", "name": "NameText", "components": [
        {"type": "RectTransform", "anchors": "stretch", "sizeDelta": [0, 0]}, {"type": "Text", "raycastTarget": false}]}]},
    {"id": "quality", "name": "Quality", "components": [
        {"type": "RectTransform", "anchors": "left", "pivot": [0, 0.5], "anchoredPosition": [20, 0], "sizeDelta": [200, 40]},
        {"type": "Image"},
        {"type": "Dropdown", "options": ["Low", "Medium", "High"], "captionText": {"ref": "caption"}}],
     "children": [{"id": "caption", "name": "Caption", "components": [
        {"type": "RectTransform", "anchors": "stretch", "sizeDelta": [0, 0]}, {"type": "Text", "raycastTarget": false}]}]},
    {"id": "countdown", "name": "Countdown", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 250], "sizeDelta": [200, 100]},
        {"type": "Text", "text": "3", "raycastTarget": false}, {"type": "CallLog"},
        {"type": "Animator", "clips": [{"name": "Pop", "length": 0.5, "scale": [{"time": 0, "value": 2}, {"time": 0.5, "value": 1}],
                                        "events": [{"time": 0.25, "method": "activateclosebtn"}]}]}]}]}]})";

class UiGameTest : public UiSceneTest {
protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        registerComponent<TestHud>();
    }
};

TEST_F(UiGameTest, HudTextFillAndClickHandlersFromGameCode) {
    // The pause button's centre: 70 in from the top-right corner of 1280x720.
    play({1280, 720}, "t=0.1 click 1210 650\n");
    ASSERT_TRUE(loadScene(kHud));
    auto renderer = render::Renderer::createHeadless(1280, 720);
    ui::UiSystem::get().setRenderer(renderer.get());
    frames(12);
    auto* hud = find<TestHud>("HUD");
    EXPECT_EQ(hud->pauses, 1);  // only the listener added after removeAllListeners
    EXPECT_EQ(CallLog::calls, (std::vector<std::string>{"Pause"}));  // scene-wired handlers stay
    // What the elements hold after the last frame's layout.
    ui::Node& coins = find<RectTransform>("Coins")->node();
    ASSERT_TRUE(coins.text);
    EXPECT_EQ(coins.text->text, "1200");
    EXPECT_EQ(coins.text->color, (Color{1, 0, 0, 1}));
    ui::Node& nitro = find<RectTransform>("Nitro")->node();
    ASSERT_TRUE(nitro.image);
    EXPECT_FLOAT_EQ(nitro.image->fillAmount(), 0.25f);
    // Drawn: the bar's green quad ends a quarter along, at x = 100 + 400 / 4 pixels.
    float greenRight = 0;
    for (const auto& v : renderer->canvas().vertices())
        if (v.color.g == 255 && v.color.r == 0 && v.color.b == 0) greenRight = std::max(greenRight, v.position.x);
    EXPECT_NEAR(greenRight, 200, 0.01);
}

TEST_F(UiGameTest, ValueChangesFromCodeAndFromThePointer) {
    // Drag along the volume slider (400 wide at the centre) from its left end to 3/4.
    play({1280, 720}, "t=0.1 mouse move 440 360\nt=0.1 mouse down 0\nt=0.2 mouse move 740 360\nt=0.3 mouse up 0\n"
                      "t=0.5 click 640 210\n");  // the toggle
    ASSERT_TRUE(loadScene(kHud));
    auto* slider = find<Slider>("Volume");
    std::vector<float> heard;
    slider->onValueChanged.addListener([&](float v) { heard.push_back(v); });
    slider->setValue(0.5f);  // subscribe, then set: the listener hears it
    slider->setValue(0.5f);  // no change, no call
    slider->setValueWithoutNotify(0.1f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f}));
    frames(36);  // 0.6 s
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_FLOAT_EQ(heard.back(), 0.75f);
    EXPECT_EQ(find<RectTransform>("Fill")->anchorMax.x, 0.75f);
    EXPECT_EQ(CallLog::calls.front(), "Volume:0.500000");  // wired handlers get the value
    // The toggle went off with its click and hid its checkmark.
    auto* toggle = find<Toggle>("Tilt");
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(findObject("Tilt")->transform().child(0)->gameObject().activeSelf());
}

TEST_F(UiGameTest, PointerDownAndUpReachWiredHandlers) {
    // The pedal (bottom-right, 150 square): a finger goes down, slides off, and lifts.
    play({1280, 720}, "t=0.1 touch 3 down 1185 95\nt=0.2 touch 3 move 900 95\nt=0.3 touch 3 up 900 95\n");
    ASSERT_TRUE(loadScene(kHud));
    frames(9);
    EXPECT_EQ(CallLog::calls, (std::vector<std::string>{"CarAccelForward:1"}));
    EXPECT_TRUE(EventSystem::isPointerOverUi());
    frames(12);
    EXPECT_EQ(CallLog::calls, (std::vector<std::string>{"CarAccelForward:1", "CarAccelForward:0"}));
    EXPECT_EQ(EventSystem::objectUnderPointer({1185, 95}), findObject("Pedal"));
    EXPECT_EQ(EventSystem::objectUnderPointer({900, 300}), nullptr);
}

TEST_F(UiGameTest, InputFieldAndDropdown) {
    play({1280, 720},
         "t=0.1 click 640 510\nt=0.2 text Player One\nt=0.3 key tap Return\n"
         "t=0.5 click 120 360\n"     // opens the quality list under the dropdown
         "t=0.7 click 120 240\n");  // its third item (40 units each, below the dropdown)
    ASSERT_TRUE(loadScene(kHud));
    frames(48);  // 0.8 s
    EXPECT_EQ(CallLog::calls, (std::vector<std::string>{"SetName:Player One"}));
    EXPECT_EQ(find<Text>("NameText")->text, "Player One");
    EXPECT_EQ(find<Dropdown>("Quality")->value(), 2);
    EXPECT_FALSE(find<Dropdown>("Quality")->isOpen());
    EXPECT_EQ(find<Text>("Caption")->text, "High");
}

TEST_F(UiGameTest, AnimatorTriggersFadeAndClipsWithEvents) {
    ASSERT_TRUE(loadScene(kHud));
    auto* anim = find<Animator>("Countdown");
    anim->setTrigger("Fade");
    frames(31);  // the first update shows the start; then 0.5 s of the 1 s fade
    ui::Node& label = find<RectTransform>("Countdown")->node();
    EXPECT_NEAR(label.alpha, 0.5f, 0.02f);
    EXPECT_NEAR(findObject("Countdown")->transform().localScale().x, 1.25f, 0.02f);
    anim->setTrigger("Pop");
    frames(20);
    EXPECT_EQ(CallLog::calls, (std::vector<std::string>{"activateclosebtn"}));
    anim->setTrigger("Nope");  // logged, ignored
    frames(1);
    EXPECT_EQ(anim->currentClip(), "Pop");
}

}  // namespace
}  // namespace eng::uitest
