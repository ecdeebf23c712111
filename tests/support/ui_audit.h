#pragma once
// A check of the UI of the loaded scene as a player on a phone meets it, for any test:
//   small text    a text drawn under 24 px at the 1280x720 reference
//   small button  a button or toggle under 96 px wide or high at the reference
//   overlap       two widgets or texts of the visible page drawing over each other (a text
//                 counts by its glyphs, a widget by its rectangle; an element and what lies
//                 inside it, such as a label in its button, are never compared)
//   off screen    a widget or text of the visible page partly outside the screen
// The visible page is what is drawn after the last full-screen element that takes the
// pointer and visibly covers what lies behind (a popup's backdrop, a page's background), over
// every canvas. Hidden objects, disabled canvases and faded-out elements are left out.
//
//   test::UiAudit a = test::auditUi();           // 1280x720 sizes; 16:9, 19.5:9, 4:3 layout
//   EXPECT_TRUE(a.ok()) << a.report();
//
// auditUi lays the canvases out again at each screen size through their anchors, which is
// what the engine does on a resize; code that placed objects from the screen size when the
// scene started is not run again (load the scene at that size and use auditUiNow for that).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace eng {
class Text;
class RectTransform;
}  // namespace eng

namespace test {

struct UiAuditRules {
    float minTextPx = 24;     // at the reference
    float minButtonPx = 96;   // both sides, at the reference
    eng::Vec2 reference{1280, 720};
    /// Screen sizes laid out for the overlap and off-screen checks.
    std::vector<eng::Vec2> screens{{1280, 720}, {2340, 1080}, {1024, 768}};
    /// Object paths ("HUD/Canvas/Gauges") left out, with everything under them.
    std::vector<std::string> skip;
};

struct UiAuditFinding {
    std::string kind;    // "small text", "small button", "overlap", "off screen"
    std::string path;    // scene path of the element at fault
    std::string other;   // the element it overlaps ("overlap" only)
    std::string detail;  // sizes in pixels
    eng::Vec2 screen;    // the screen size it was found at
    std::string line() const;
};

struct UiAudit {
    std::vector<UiAuditFinding> findings;
    bool ok() const { return findings.empty(); }
    /// One line per finding, or "UI audit: nothing found".
    std::string report() const;
    std::vector<UiAuditFinding> of(std::string_view kind) const;
    void add(const UiAudit& other) { findings.insert(findings.end(), other.findings.begin(), other.findings.end()); }
};

/// The whole audit: sizes at the reference, overlaps and off screen at every screen of
/// `rules`; the UI is laid out again at the screen size it had before.
UiAudit auditUi(const UiAuditRules& rules = {});
/// The audit of the UI as laid out now, at the current screen size; the size checks only
/// when that is the reference size.
UiAudit auditUiNow(const UiAuditRules& rules = {});

/// The screen box (min, max in pixels) of a label's glyphs as laid out now; none when it
/// draws nothing. With screenRect, for a check that a text stays inside its box.
std::optional<std::pair<eng::Vec2, eng::Vec2>> textInk(const eng::Text& label);
/// The screen box of a UI rectangle as laid out now.
std::pair<eng::Vec2, eng::Vec2> screenRect(const eng::RectTransform& rect);

}  // namespace test
