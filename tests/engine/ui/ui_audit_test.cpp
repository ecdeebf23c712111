// The UI audit of tests/support: each kind of finding on a page made to show it, and what it
// must leave alone (labels in their buttons, a page covered by a popup, hidden objects).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/ui/ui_scene_fixture.h"
#include "tests/support/ui_audit.h"

namespace eng::uitest {
namespace {

// `rect` is pasted after the comma that follows the type, so it must hold at least one property or
// the JSON breaks. `parts` and `children` are comma-separated lists of whole JSON objects without
// outer brackets; when either is empty, its separator or key is left out too.
std::string object(const char* name, const char* rect, const char* parts, const char* children = "") {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", )" + rect + "}" +
           (*parts ? ", " : "") + parts + "]" + (*children ? std::string(R"(, "children": [)") + children + "]" : "") +
           "}";
}

// A canvas matching the height of 1280x720; `page` are the children of a stretched page.
std::string scene(const std::string& page, const std::string& more = "") {
    // `more` goes straight after the Page object, so a non-empty value has to start with its own
    // comma. What it adds becomes a later sibling of Page and not part of it.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
      "children": [)" +
           object("Page", R"("anchors": "stretch", "sizeDelta": [0, 0])", "", page.c_str()) + more + "]}]}";
}

const char* kButton = R"({"type": "Image"}, {"type": "Button"})";

// The label stretches over its parent with no size of its own, so it lies entirely inside the
// button that holds it. The text is pasted unescaped and must not contain quotes or backslashes.
std::string label(const char* text, int size = 32) {
    return object("Label", R"("anchors": "stretch", "sizeDelta": [0, 0])",
                  (std::string(R"({"type": "Text", "alignment": "MiddleCenter", "fontSize": )") + std::to_string(size) +
                   R"(, "text": ")" + text + "\"}")
                      .c_str());
}

// Screen size and detail text are dropped, so the same fault at several sizes gives equal lines,
// and these are kept as duplicates to be counted. Sorting makes the comparison independent of the
// order in which the audit reports.
std::vector<std::string> lines(const test::UiAudit& a) {
    std::vector<std::string> out;
    for (const auto& f : a.findings) out.push_back(f.kind + " " + f.path + (f.other.empty() ? "" : " " + f.other));
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(UiSceneTest, TheAuditFindsEachKindOfFaultAndNamesTheObject) {
    // Positions count from the page centre with y up. Left covers x 0 to 200 and Right 120 to 320,
    // so they share 80 units. Edge ends at y 250 where Wide begins, so those two only touch, even
    // on the narrower 4:3 canvas. Play and its label are the control that must give no finding.
    std::string page =
        object("Play", R"("anchoredPosition": [0, 100], "sizeDelta": [300, 120])", kButton, label("PLAY").c_str()) + "," +
        object("Tiny", R"("anchoredPosition": [-400, -100], "sizeDelta": [80, 120])", kButton) + "," +
        object("Hint", R"("anchoredPosition": [0, -250], "sizeDelta": [600, 40])",
               R"({"type": "Text", "text": "small print", "fontSize": 20})") + "," +
        object("Left", R"("anchoredPosition": [100, -100], "sizeDelta": [200, 120])", kButton) + "," +
        object("Right", R"("anchoredPosition": [220, -100], "sizeDelta": [200, 120])", kButton) + "," +
        // Centred on the right edge: half of it past it at every size.
        object("Edge", R"("anchors": "right", "anchoredPosition": [0, 200], "sizeDelta": [160, 100])", kButton) + "," +
        // Fits 16:9 (the canvas is 1280 wide) but not 4:3 (960 wide).
        object("Wide", R"("anchoredPosition": [0, 300], "sizeDelta": [1100, 100])", kButton) + "," +
        R"({"name": "Gone", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [10, 10]},
            {"type": "Text", "text": "hidden", "fontSize": 8}]})";
    play({1280, 720}, "");
    ASSERT_TRUE(loadScene(scene(page)));
    frames(1);
    test::UiAudit a = test::auditUi();
    // The list must be written in sorted order to match lines(). Edge and the Left/Right pair fail
    // at three screen sizes and so appear three times, Wide fails at one, and the small button and
    // small text are expected once each.
    std::vector<std::string> expected = {
        "off screen Canvas/Page/Edge", "off screen Canvas/Page/Edge", "off screen Canvas/Page/Edge",
        "off screen Canvas/Page/Wide",
        "overlap Canvas/Page/Left Canvas/Page/Right", "overlap Canvas/Page/Left Canvas/Page/Right",
        "overlap Canvas/Page/Left Canvas/Page/Right",
        "small button Canvas/Page/Tiny", "small text Canvas/Page/Hint"};
    EXPECT_EQ(lines(a), expected) << a.report();
    auto wide = a.of("off screen");
    // At 1024x768 the height match gives a scale of 768 / 720, so the canvas is 960 units wide and
    // the 1100-unit button sticks out 70 on each side.
    EXPECT_TRUE(std::any_of(wide.begin(), wide.end(),
                            [](const auto& f) { return f.path.ends_with("Wide") && f.screen == Vec2{1024, 768}; }));
    EXPECT_NE(a.report().find("[1280x720] small text: Canvas/Page/Hint: 20 px \"small print\""), std::string::npos)
        << a.report();
    EXPECT_NE(a.report().find("small button: Canvas/Page/Tiny: 80x120 px"), std::string::npos) << a.report();
    EXPECT_EQ(Input::screenSize(), (Vec2{1280, 720}));  // laid out again as it was
}

TEST_F(UiSceneTest, TheAuditLeavesAPageCoveredByAPopupAndTextsInsideTheirBoxesAlone) {
    // A covers x -150 to 150 and B -100 to 200, a real overlap that only the popup excuses. The
    // Caption box also runs into Side, from x 200 to 400, but its left-aligned text stays near
    // -400.
    std::string page =
        object("A", R"("anchoredPosition": [0, 0], "sizeDelta": [300, 120])", kButton) + "," +
        object("B", R"("anchoredPosition": [50, 0], "sizeDelta": [300, 120])", kButton) + "," +
        // A wide label box whose short text does not reach the button beside it.
        object("Caption", R"("anchoredPosition": [0, -200], "sizeDelta": [800, 60])",
               R"({"type": "Text", "text": "Go", "fontSize": 30, "alignment": "MiddleLeft"})") + "," +
        object("Side", R"("anchoredPosition": [300, -200], "sizeDelta": [200, 100])", kButton);
    std::string popup = "," + object("Popup", R"("anchors": "stretch", "sizeDelta": [0, 0])",
                                     R"({"type": "Image", "color": [0, 0, 0, 0.7]})",
                                     object("Ok", R"("sizeDelta": [300, 120])", kButton, label("OK").c_str()).c_str());
    play({1280, 720}, "");
    ASSERT_TRUE(loadScene(scene(page, popup)));
    frames(1);
    test::UiAudit a = test::auditUi();
    EXPECT_TRUE(a.ok()) << a.report();

    // Without the popup the same page must report its overlap, which proves that the earlier empty
    // result came from the cover and not from a missed pair.
    findObject("Popup")->setActive(false);
    frames(1);
    a = test::auditUi();
    EXPECT_EQ(lines(a), (std::vector<std::string>(3, "overlap Canvas/Page/A Canvas/Page/B"))) << a.report();
    test::UiAuditRules rules;
    // Skipping one object of a pair is enough to drop the overlap, although A is still audited.
    rules.skip = {"Canvas/Page/B"};
    EXPECT_TRUE(test::auditUi(rules).ok());
}

}  // namespace
}  // namespace eng::uitest
