// The UI map test drivers read: what is listed, where, and when the file is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json_value.h"
#include "engine/ui/ui_map.h"
#include "platform/log.h"
#include "tests/engine/ui/ui_scene_fixture.h"

namespace eng::uitest {
namespace {

// A labelled Play button in the top-right corner (300x100, 20 in), a slider, a text faded
// out, a text off the screen, a hidden button, and a hidden full-screen cover with a button.
const char* kPage = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": 3},
      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
   "children": [
    {"name": "Page", "components": [{"type": "RectTransform", "anchors": "stretch", "sizeDelta": [0, 0]}],
     "children": [
      {"name": "Play", "components": [
          {"type": "RectTransform", "anchors": "top-right", "pivot": [1, 1], "anchoredPosition": [-20, -20],
           "sizeDelta": [300, 100]},
          {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Label", "components": [
          {"type": "RectTransform", "anchors": "stretch", "sizeDelta": [0, 0]},
          {"type": "Text", "text": "PLAY", "fontSize": 40}]}]},
      {"name": "Volume", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [400, 40]},
          {"type": "Image"}, {"type": "Slider", "value": 0.25}]},
      {"name": "Ghost", "components": [
          {"type": "RectTransform", "sizeDelta": [200, 50]}, {"type": "Text", "text": "faded"},
          {"type": "Animator"}]},
      {"name": "Away", "components": [
          {"type": "RectTransform", "anchoredPosition": [2000, 0], "sizeDelta": [200, 50]},
          {"type": "Text", "text": "off the screen"}]},
      {"name": "Hidden", "active": false, "components": [
          {"type": "RectTransform", "sizeDelta": [200, 50]}, {"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Cover", "active": false, "components": [
        {"type": "RectTransform", "anchors": "stretch", "sizeDelta": [0, 0]}, {"type": "Image"}],
     "children": [{"name": "Ok", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]}]}]}]})";

// Starts each test from the same settled page, 90 frames in, at 2400x1080, where matching the
// height gives a canvas scale of 1.5. The script is empty, so no click or key alters the page.
class UiMapTest : public UiSceneTest {
protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        // Replaces the 1280x720 input set by the base SetUp, before the load so that the page
        // starts out at this size.
        play({2400, 1080}, "");
        ASSERT_TRUE(loadScene(kPage, "MapPage"));
        findObject("Ghost")->getComponent<Animator>()->setTrigger("Fade");
        frames(90);  // the fade is over
    }
    // Returns the whole file, or an empty string when it can't be opened.
    static std::string read(const std::string& path) {
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(UiMapTest, ListsWhatIsSeenWithTopLeftAndBottomLeftPixelsAndTheButtonsLabel) {
    ui::UiMap map = ui::captureUiMap();
    EXPECT_EQ(map.scene, "MapPage");
    EXPECT_EQ(map.window, (Vec2{2400, 1080}));
    std::vector<std::string> names;
    for (const auto& e : map.widgets) names.push_back(e.kind + ":" + e.name);
    // Hierarchy order, parents before children. Ghost has faded, Away sits 2000 units right of
    // centre where the screen ends at 800, and Hidden and Cover are inactive, so none of them is
    // listed.
    EXPECT_EQ(names, (std::vector<std::string>{"Button:Play", "Text:Label", "Slider:Volume"}));

    const ui::UiMapEntry* play = map.find("Play");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->path, "Canvas/Page/Play");
    // The button's text comes from its child Label, which is also listed as a Text entry of its
    // own.
    EXPECT_EQ(play->text, "PLAY");
    EXPECT_TRUE(play->interactable);
    EXPECT_TRUE(play->clickable);
    EXPECT_EQ(play->canvas, "Canvas");
    EXPECT_EQ(play->sortOrder, 3);
    // Scale 1.5: 450x150 pixels, 30 in from the top-right corner.
    EXPECT_FLOAT_EQ(play->rect.min.x, 2400 - 30 - 450);
    // The map's rect counts from the bottom left, so max.y is the top edge, 1050. The JSON rect
    // flips it: y = 1080 - 1050 = 30, and the centre is 30 + 150 / 2 = 105 from the top.
    EXPECT_FLOAT_EQ(play->rect.max.y, 1080 - 30);
    EXPECT_FLOAT_EQ(map.find("Volume")->value, 0.25f);

    std::string err;
    auto doc = parseJson(ui::uiMapJson(map), err);
    ASSERT_TRUE(doc) << err;
    const Value& first = doc->find("widgets")->asArray()[0];
    const Value& rect = *first.find("rect");
    EXPECT_DOUBLE_EQ(rect.find("x")->asDouble(), 1920);
    EXPECT_DOUBLE_EQ(rect.find("y")->asDouble(), 30);  // top-left origin
    EXPECT_DOUBLE_EQ(first.find("center")->find("y")->asDouble(), 105);
    EXPECT_DOUBLE_EQ(first.find("centerBottomLeft")->find("y")->asDouble(), 1080 - 105);
    // SetUp ran 90 frames and this test adds none.
    EXPECT_EQ(doc->find("frame")->asInt(), 90);
    // With the flag off the frame number is left out, so texts taken in different frames don't
    // differ by it alone.
    EXPECT_FALSE(parseJson(ui::uiMapJson(map, false), err)->find("frame"));
}

TEST_F(UiMapTest, ACoveredButtonIsListedAsNotClickable) {
    // Cover comes after Page among the canvas's children and stretches an Image over the screen,
    // so it lies above Play and takes its clicks. Ok is Cover's own child and stays on top of it.
    findObject("Canvas")->transform().find("Cover")->gameObject().setActive(true);
    frames(1);
    ui::UiMap map = ui::captureUiMap();
    ASSERT_TRUE(map.find("Ok"));
    EXPECT_TRUE(map.find("Ok")->clickable);
    ASSERT_TRUE(map.find("Play"));
    EXPECT_FALSE(map.find("Play")->clickable);
}

TEST_F(UiMapTest, TheFileIsReplacedWholeOnlyWhenTheUiChanged) {
    std::string path = (std::filesystem::temp_directory_path() / "ui_map_test.json").string();
    // A file left by an earlier run must not pass for this one's output.
    std::filesystem::remove(path);
    ui::UiMapWriter writer(path, 0);
    // World is given a pointer to a local object, so removeSystem must run before the test
    // returns. An ASSERT placed in between could return early and skip it.
    World::get().addSystem(&writer);
    frames(5);
    EXPECT_EQ(writer.writes(), 1);  // the same picture five times
    findObject("Label")->getComponent<Text>()->text = "GO";
    frames(5);
    EXPECT_EQ(writer.writes(), 2);
    World::get().removeSystem(&writer);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::string err;
    auto doc = parseJson(read(path), err);
    ASSERT_TRUE(doc) << err;
    // Play is still the first widget, and its text follows the Label changed above.
    EXPECT_EQ(doc->find("widgets")->asArray()[0].find("text")->asString(), "GO");
    std::filesystem::remove(path);

    ui::UiMapWriter nowhere("/nonexistent-dir/map.json", 0);
    log::Capture cap;
    // The capture has to exist before the first flush, as that is the one that logs. The directory
    // is missing, so both flushes fail and neither counts as a write.
    nowhere.flush();
    nowhere.flush();
    EXPECT_EQ(cap.errors(), 1);  // said once, not every frame
    EXPECT_EQ(nowhere.writes(), 0);
}

}  // namespace
}  // namespace eng::uitest
