// Keyboard and controller navigation through the real frame loop, driven by scripted key
// taps, controller buttons and sticks: where the focus goes, what a press does, popups that
// keep the focus, and the ring shown and hidden.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui_node.h"
#include "platform/input.h"
#include "tests/engine/ui/ui_scene_fixture.h"

namespace eng::uitest {
namespace {

// On a 1280x720 reference canvas (centre at 0, 0):
//   Back      top-left corner, 100x100        Pause top-right corner, not navigable
//   Play      400x160 at (0, 60)              the largest: focused first
//   Settings  200x100 at (-300, -140)         Shop 200x100 at (150, -140)
//   Volume    slider 400x40 at (0, -270), whose Up goes to Settings by hint
//   Popup     hidden; a full-screen backdrop with Claim 300x120 and Close 80x80 on it
std::string button(const char* id, const char* rect, const char* extra = "") {
    return std::string(R"({"id": ")") + id + R"(", "name": ")" + id + R"(", "components": [
        {"type": "RectTransform", )" + rect + R"(},
        {"type": "Image"},
        {"type": "Button", )" + extra + R"("onClick": [{"target": {"ref": "log"}, "method": "SetName", "arg": ")" + id +
           R"("}]}]})";
}

std::string menuScene() {
    return R"({"objects": [
  {"id": "log", "name": "Log", "components": [{"type": "CallLog"}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
   "children": [
    {"name": "Page", "components": [{"type": "RectTransform", "anchors": "stretch", "sizeDelta": [0, 0]}],
     "children": [)" +
           button("Back", R"("anchors": "top-left", "pivot": [0, 1], "anchoredPosition": [20, -20], "sizeDelta": [100, 100])") + "," +
           button("Pause", R"("anchors": "top-right", "pivot": [1, 1], "anchoredPosition": [-20, -20], "sizeDelta": [100, 100])",
                  R"("navigable": false, )") + "," +
           button("Play", R"("anchoredPosition": [0, 60], "sizeDelta": [400, 160])") + "," +
           button("Settings", R"("anchoredPosition": [-300, -140], "sizeDelta": [200, 100])") + "," +
           button("Shop", R"("anchoredPosition": [150, -140], "sizeDelta": [200, 100])") + "," + R"(
      {"id": "volume", "name": "Volume", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, -270], "sizeDelta": [400, 40]},
          {"type": "Image"},
          {"type": "Slider", "selectOnUp": {"ref": "Settings"}}]}]},
    {"id": "popup", "name": "Popup", "active": false, "components": [
        {"type": "RectTransform", "anchors": "stretch", "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.6]}],
     "children": [)" +
           button("Claim", R"("anchoredPosition": [0, 0], "sizeDelta": [300, 120])") + "," +
           button("Close", R"("anchoredPosition": [250, 150], "sizeDelta": [80, 80])") + R"(]}]}]})";
}

std::string focusName() {
    GameObject* g = EventSystem::focusedObject();
    return g ? g->name() : "";
}

struct NavCase {
    const char* script;
    const char* focus;                // focused object after the script
    std::vector<std::string> calls;   // wired calls made
    bool ringShown = true;
};

class MenuNavigation : public UiSceneTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(MenuNavigation, MovesTheFocusAndPresses) {
    const NavCase& c = GetParam();
    play({1280, 720}, c.script);
    ASSERT_TRUE(loadScene(menuScene()));
    frames(90);
    EXPECT_EQ(focusName(), c.focus) << c.script;
    EXPECT_EQ(CallLog::calls, c.calls) << c.script;
    EXPECT_EQ(EventSystem::focusVisible(), c.ringShown) << c.script;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuNavigation,
    ::testing::Values(
        // The first key only shows the ring, on the largest widget.
        NavCase{"t=0.1 key tap DownArrow", "Play", {}},
        NavCase{"t=0.1 key tap Return", "Play", {}},
        // In line wins over nearer aside; no move past the last widget; hints override.
        NavCase{"t=0.1 key tap DownArrow\nt=0.2 key tap DownArrow", "Shop", {}},
        NavCase{"t=0.1 key tap Tab\nt=0.2 key tap UpArrow", "Back", {}},
        NavCase{"t=0.1 key tap DownArrow\nt=0.2 key tap DownArrow\nt=0.3 key tap UpArrow", "Play", {}},
        NavCase{"t=0.1 key tap LeftArrow\nt=0.2 key tap DownArrow\nt=0.3 key tap LeftArrow\nt=0.4 key tap RightArrow",
                "Shop", {}},
        NavCase{"t=0.1 key tap UpArrow\nt=0.2 key tap DownArrow\nt=0.3 key tap DownArrow\nt=0.4 key tap UpArrow",
                "Settings", {}},
        NavCase{"t=0.1 key tap DownArrow\nt=0.2 key tap DownArrow\nt=0.3 key tap LeftArrow\nt=0.4 key tap Return",
                "Settings", {"SetName:Settings"}},
        NavCase{"t=0.1 key tap Space\nt=0.2 key tap Space", "Play", {"SetName:Play"}},
        // Tab goes in hierarchy order (Pause is not navigable) and wraps; Shift+Tab goes back.
        NavCase{"t=0.1 key tap Tab\nt=0.2 key tap Tab\nt=0.3 key tap Tab\nt=0.4 key tap Tab\nt=0.5 key tap Tab",
                "Back", {}},
        NavCase{"t=0.1 key tap Tab\nt=0.2 key down LeftShift\nt=0.25 key tap Tab\nt=0.3 key tap Tab", "Volume", {}},
        // The controller: d-pad and A, and a held stick that repeats.
        NavCase{"t=0.1 button tap DpadDown\nt=0.2 button tap DpadDown\nt=0.3 button tap A", "Shop", {"SetName:Shop"}},
        NavCase{"t=0.1 stick LeftY -0.9\nt=1.3 stick LeftY 0", "Volume", {}},
        NavCase{"t=0.1 stick LeftX 0.3\nt=0.2 stick LeftY 0.2", "", {}, false},  // inside the dead band
        // The mouse hides the ring and a click moves the focus; the next key shows it there.
        NavCase{"t=0.1 key tap DownArrow\nt=0.2 mouse move 100 100", "Play", {}, false},
        NavCase{"t=0.1 key tap DownArrow\nt=0.2 click 340 220\nt=0.4 key tap RightArrow", "Settings",
                {"SetName:Settings"}},
        NavCase{"t=0.1 key tap DownArrow\nt=0.2 touch 0 down 100 100\nt=0.25 touch 0 up 100 100", "Play", {},
                false}));

TEST_F(UiSceneTest, AButtonOnACardThatIsAButtonItselfIsReachedFromTheCard) {
    // A mode card (a button) with its UNLOCK button inside it, and a button below the card.
    std::string card = button("Card", R"("anchoredPosition": [0, 100], "sizeDelta": [400, 300])");
    card.insert(card.rfind('}'), R"(, "children": [)" +
                                     button("Unlock", R"("anchoredPosition": [0, -90], "sizeDelta": [240, 80])") + "]");
    const std::string scene = R"({"objects": [
  {"id": "log", "name": "Log", "components": [{"type": "CallLog"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
   "children": [)" + card + "," +
                              button("Below", R"("anchoredPosition": [0, -200], "sizeDelta": [300, 100])") + "]}]}";
    // The first d-pad tap only shows the ring, on the card (the largest); A presses at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"t=0.2 button tap DpadDown", "Unlock"},
        {"t=0.2 button tap DpadDown\nt=0.3 button tap DpadDown", "Below"},
        {"t=0.2 button tap DpadDown\nt=0.3 button tap DpadDown\nt=0.4 button tap DpadUp", "Card"},  // its edge is nearer
        {"t=0.2 button tap DpadDown\nt=0.3 button tap DpadUp", "Card"},
    };
    for (const auto& [presses, focus] : cases) {
        CallLog::calls.clear();
        play({1280, 720}, std::string("t=0.1 button tap DpadDown\n") + presses + "\nt=0.6 button tap A");
        ASSERT_TRUE(loadScene(scene));
        frames(60);
        EXPECT_EQ(focusName(), focus) << presses;
        EXPECT_EQ(CallLog::calls, std::vector<std::string>{std::string("SetName:") + focus}) << presses;
    }
}

TEST_F(UiSceneTest, AFocusedSliderTakesLeftAndRightAndKeepsUpAndDownForMoving) {
    play({1280, 720}, R"(
        t=0.1 key tap Tab
        t=0.2 key down LeftShift
        t=0.25 key tap Tab
        t=0.3 key tap Tab
        t=0.35 key up LeftShift
        t=0.4 key tap RightArrow
        t=0.5 key tap RightArrow
        t=0.6 key tap RightArrow
        t=0.7 key tap LeftArrow
    )");
    ASSERT_TRUE(loadScene(menuScene()));
    frames(50);
    EXPECT_EQ(focusName(), "Volume");
    EXPECT_NEAR(find<Slider>("Volume")->value(), 0.2f, 1e-5f);
}

TEST_F(UiSceneTest, AFullScreenPopupKeepsTheFocusAndTheFocusReturnsWhenItCloses) {
    play({2400, 1080}, R"(
        t=0.1 key tap DownArrow
        t=0.2 key tap DownArrow
        t=0.45 key tap UpArrow
        t=0.55 key tap LeftArrow
        t=0.65 key tap DownArrow
        t=0.75 key tap RightArrow
        t=0.85 key tap UpArrow
    )");
    ASSERT_TRUE(loadScene(menuScene()));
    frames(20);
    ASSERT_EQ(focusName(), "Shop");
    GameObject& popup = findObject("Canvas")->transform().find("Popup")->gameObject();
    popup.setActive(true);
    frames(2);
    EXPECT_EQ(focusName(), "Claim");  // the page behind is covered: the popup's largest widget
    for (int i = 0; i < 5; ++i) {
        frames(6);
        std::string f = focusName();
        EXPECT_TRUE(f == "Claim" || f == "Close") << "the focus left the popup for " << f;
    }
    EXPECT_EQ(focusName(), "Close");
    popup.setActive(false);
    frames(2);
    EXPECT_EQ(focusName(), "Shop");  // back where it was before the popup
    EXPECT_TRUE(EventSystem::focusVisible());
}

TEST_F(UiSceneTest, TheFocusNeverStaysOnAHiddenOrDestroyedWidget) {
    play({1280, 720}, "t=0.1 key tap DownArrow\nt=0.2 key tap DownArrow\n");
    ASSERT_TRUE(loadScene(menuScene()));
    frames(20);
    ASSERT_EQ(focusName(), "Shop");
    findObject("Shop")->setActive(false);
    frames(1);
    EXPECT_EQ(focusName(), "Play");  // the one focused before it
    destroy(findObject("Play"));
    frames(2);
    EXPECT_EQ(focusName(), "Settings");  // none left in the history: the largest there is
    GameObject* page = findObject("Page");
    page->setActive(false);
    frames(20);
    EXPECT_EQ(focusName(), "");
    EXPECT_FALSE(EventSystem::focusVisible());
    page->setActive(true);
    frames(1);
    EXPECT_EQ(focusName(), "Settings");
}

// Play (the largest) and Shop, and a firstSelected Tile that appears only later, as tiles
// built a frame after their page opens do.
std::string lateTileScene() {
    std::string tile = button("Tile", R"("anchoredPosition": [-300, -140], "sizeDelta": [100, 100])", R"("firstSelected": true, )");
    tile.insert(1, R"("active": false, )");
    return R"({"objects": [
  {"id": "log", "name": "Log", "components": [{"type": "CallLog"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
   "children": [)" +
           button("Play", R"("anchoredPosition": [0, 60], "sizeDelta": [400, 160])") + "," +
           button("Shop", R"("anchoredPosition": [150, -140], "sizeDelta": [200, 100])") + "," + tile + "]}]}";
}

TEST_F(UiSceneTest, AFirstSelectedWidgetThatAppearsLaterTakesAFocusThePlayerHasNotMoved) {
    struct Case {
        const char* script;
        const char* before;  // focus before the tile appears
        const char* after;
    };
    for (const Case& c : {Case{"t=0.1 key tap DownArrow\n", "Play", "Tile"},  // shown only: the page's choice
                          Case{"t=0.1 key tap DownArrow\nt=0.2 key tap DownArrow\n", "Shop", "Shop"}}) {
        SCOPED_TRACE(c.script);
        play({1280, 720}, c.script);
        ASSERT_TRUE(loadScene(lateTileScene()));
        frames(20);
        ASSERT_EQ(focusName(), c.before);
        Transform* tile = findObject("Canvas")->transform().find("Tile");
        ASSERT_TRUE(tile);
        tile->gameObject().setActive(true);
        frames(20);
        EXPECT_EQ(focusName(), c.after);
        EXPECT_TRUE(EventSystem::focusVisible());
    }
}

// A toggle (focused first by hint), a dropdown and a name field, one above the other.
const char* kSettings = R"({"objects": [
  {"id": "log", "name": "Log", "components": [{"type": "CallLog"}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
   "children": [
    {"name": "Tilt", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [120, 120]},
        {"type": "Image"}, {"type": "Toggle", "firstSelected": true}]},
    {"name": "Quality", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 40], "sizeDelta": [500, 100]},
        {"type": "Image"}, {"type": "Dropdown", "options": ["Low", "Medium", "High"], "itemHeight": 100}]},
    {"name": "Name", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [500, 100]},
        {"type": "Image"},
        {"type": "InputField", "onEndEdit": [{"target": {"ref": "log"}, "method": "SetName"}]}]}]}]})";

TEST_F(UiSceneTest, KeysFlipAToggleChooseInADropdownAndEditAField) {
    play({1280, 720}, R"(
        t=0.1 key tap DownArrow     # shows the ring on Tilt (firstSelected)
        t=0.2 key tap Return        # flips it
        t=0.3 key tap DownArrow     # Quality
        t=0.4 key tap Return        # opens the list on "Low"
        t=0.5 key tap DownArrow     # "Medium"
        t=0.6 key tap Return        # chosen; the list closes
        t=0.8 key tap DownArrow     # Name
        t=0.9 key tap Return        # starts the edit
        t=1.0 text Ann
        t=1.1 key tap DownArrow     # the field has the keyboard: no move
        t=1.2 key tap Return        # ends the edit
        t=1.3 key tap UpArrow       # Quality again
    )");
    ASSERT_TRUE(loadScene(kSettings));
    frames(14);
    EXPECT_FALSE(find<Toggle>("Tilt")->isOn());
    frames(12);
    EXPECT_TRUE(find<Dropdown>("Quality")->isOpen());
    EXPECT_EQ(focusName(), "");  // an item of the list, which is not a scene object
    frames(12);
    EXPECT_EQ(find<Dropdown>("Quality")->value(), 1);
    EXPECT_FALSE(find<Dropdown>("Quality")->isOpen());
    EXPECT_EQ(focusName(), "Quality");
    frames(24);
    EXPECT_TRUE(find<InputField>("Name")->isFocused());
    frames(12);
    EXPECT_EQ(focusName(), "Name");
    EXPECT_FALSE(find<InputField>("Name")->isFocused());
    EXPECT_EQ(CallLog::calls, std::vector<std::string>{"SetName:Ann"});
    frames(6);
    EXPECT_EQ(focusName(), "Quality");
}

TEST_F(UiSceneTest, TheBackKeyClosesAListOpenedByKeyAndTheFocusGoesBackToIt) {
    play({1280, 720}, R"(
        t=0.1 button tap DpadDown
        t=0.2 button tap DpadDown
        t=0.3 button tap A
        t=0.4 button tap DpadDown
        t=0.5 button tap B
    )");
    ASSERT_TRUE(loadScene(kSettings));
    frames(29);
    EXPECT_TRUE(find<Dropdown>("Quality")->isOpen());
    frames(1);
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_TRUE(EventSystem::backConsumed());
    EXPECT_FALSE(find<Dropdown>("Quality")->isOpen());
    frames(2);
    EXPECT_EQ(find<Dropdown>("Quality")->value(), 0);
    EXPECT_EQ(focusName(), "Quality");
}

}  // namespace
}  // namespace eng::uitest
