/*
 * Collects the widgets and texts of the laid-out UI trees with their screen boxes, then measures
 * them against size limits, the screen edges and each other. An audit over several sizes lays the
 * UI out at one size, runs a fresh Auditor on it and merges its findings before moving to the
 * next. One walk numbers the nodes in draw order, gathers the candidates and notes the last
 * covering backdrop, and the checks start only after that. Boxes come from the current layout, so
 * each entry point refreshes it before reading.
 */
#include "tests/support/ui_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "engine/input/input_system.h"
#include "engine/ui/font.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "engine/ui/scene_path.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_system.h"
#include "platform/ui.h"

namespace test {
namespace {

using eng::Vec2;
using eng::ui::Box;
using eng::ui::Node;

// Compared with the product of a node's own alpha and its ancestors' alphas; below it the node and
// its whole subtree are left out.
constexpr float kFadedOut = 0.01f;
constexpr float kCovers = 0.25f;  // a backdrop at least this opaque hides what lies behind
constexpr float kSlack = 1;       // pixels of overlap or overhang that do not count

// A node without a scene object is named by its parent's path plus its own name, so a node "Item"
// under "HUD/Canvas/Menu" reads "HUD/Canvas/Menu/Item".
std::string pathOf(const Node& n) {
    if (n.object) return eng::ui::objectPath(*n.object);
    return n.parent() ? pathOf(*n.parent()) + "/" + n.name : n.name;
}

std::string px(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", static_cast<double>(v));
    return b;
}

struct Item {
    const Node* node;
    std::string path;
    Box box;            // screen pixels: a widget's rectangle, a text's glyphs
    const Node* owner;  // the widget it is or lies in, else itself
    bool hasText;       // draws a text (a label, or a widget with a text of its own)
};

float scaleOf(const Node& n) {
    eng::ui::Affine2 m = n.toScreen();
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

// The glyphs of a text as drawn, in screen pixels; false when it draws none.
bool glyphBox(const Node& n, Box& out) {
    std::shared_ptr<eng::ui::Font> font = n.text->font ? n.text->font : eng::ui::Font::defaultFont();
    float s = scaleOf(n);
    // Written as a negation so that a NaN scale is turned away along with zero.
    if (!font || !(s > 0)) return false;
    auto quads = eng::ui::layoutText(*font, *n.text, n.localBox(), s, false);
    if (quads.empty()) return false;
    Box local = quads[0].box;
    for (const auto& q : quads) {
        local.min = {std::min(local.min.x, q.box.min.x), std::min(local.min.y, q.box.min.y)};
        local.max = {std::max(local.max.x, q.box.max.x), std::max(local.max.y, q.box.max.y)};
    }
    // All four corners go through the transform because a rotated text can have its extreme at any
    // of them; the result is the upright box around them.
    eng::ui::Affine2 m = n.toScreen();
    Vec2 p[4] = {m.apply(local.min), m.apply({local.max.x, local.min.y}), m.apply(local.max),
                 m.apply({local.min.x, local.max.y})};
    out = {p[0], p[0]};
    for (Vec2 q : p) {
        out.min = {std::min(out.min.x, q.x), std::min(out.min.y, q.y)};
        out.max = {std::max(out.max.x, q.x), std::max(out.max.y, q.y)};
    }
    return true;
}

bool isButton(const eng::ui::Selectable& w) {
    return !dynamic_cast<const eng::ui::Slider*>(&w) && !dynamic_cast<const eng::ui::Dropdown*>(&w) &&
           !dynamic_cast<const eng::ui::InputField*>(&w);  // buttons and toggles: tap targets
}

// A node counts as under itself, since the search starts at n and not at its parent.
bool under(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

class Auditor {
public:
    Auditor(const UiAuditRules& rules, Vec2 screen) : rules_(rules), screen_(screen) {}

    // Filtering waits until every canvas is walked, because a later canvas can still move
    // pageStart_ forward. The size checks need an exact match with the reference size. The
    // findings are moved out at the end, so an Auditor is good for one run.
    UiAudit run() {
        for (eng::ui::Canvas* c : eng::ui::UiSystem::get().events().canvasesBackToFront())
            if (c->enabled) walk(c->root(), 1.0f, nullptr);
        // Only what is drawn after the last covering backdrop is the page the player sees.
        std::erase_if(items_, [&](const Item& i) { return order_.at(i.node) < pageStart_; });
        bool sizes = screen_ == rules_.reference;
        for (const Item& i : items_) {
            if (sizes) checkSize(i);
            checkOnScreen(i);
        }
        checkOverlaps();
        return std::move(audit_);
    }

private:
    bool skipped(const std::string& path) const {
        return std::any_of(rules_.skip.begin(), rules_.skip.end(), [&](const std::string& s) {
            return path == s || path.starts_with(s + "/");
        });
    }

    void walk(const Node& n, float alpha, const Node* widget) {
        if (!n.active()) return;
        alpha *= n.alpha;
        // Returning here drops the children too, and the node gets no place in the draw order.
        if (alpha < kFadedOut) return;
        order_[&n] = next_++;
        // The opacity that counts is the image's alpha times the inherited one: 0.5 under a parent
        // at 0.4 gives 0.2 and covers nothing. This comes before the skip test below, so a skipped
        // backdrop still starts a new page.
        if (n.image && n.image->enabled && n.image->raycastTarget && n.image->color.a * alpha >= kCovers) {
            Box b = eng::ui::FocusNavigator::screenBox(n);
            if (b.min.x <= kSlack && b.min.y <= kSlack && b.max.x >= screen_.x - kSlack && b.max.y >= screen_.y - kSlack)
                pageStart_ = order_[&n];
        }
        // The nearest enclosing widget is handed down, which makes a label inside a button belong
        // to that button.
        if (n.widget) widget = &n;
        bool text = n.text && n.text->enabled && !n.text->text.empty();
        if (n.widget || text) {
            std::string path = pathOf(n);
            if (skipped(path)) return;
            Item item{&n, path, eng::ui::FocusNavigator::screenBox(n), widget ? widget : &n, text};
            // A widget keeps its rectangle even when it has a text of its own; a plain text is
            // stored only if it draws glyphs, and glyphBox then replaces its box.
            if (n.widget || glyphBox(n, item.box)) items_.push_back(std::move(item));
        }
        for (const Node* c : n.children()) walk(*c, alpha, widget);
    }

    void add(std::string kind, const Item& i, std::string detail, std::string other = "") {
        audit_.findings.push_back({std::move(kind), i.path, std::move(other), std::move(detail), screen_});
    }

    void checkSize(const Item& i) {
        const Node& n = *i.node;
        if (i.hasText) {
            // The font size is in local units, so size 32 under a scale of 0.5 counts as 16 px.
            // The 0.01 below absorbs rounding at the limit.
            float size = static_cast<float>(n.text->fontSize) * scaleOf(n);
            if (size < rules_.minTextPx - 0.01f)
                add("small text", i, px(size) + " px \"" + n.text->text + "\" (at least " + px(rules_.minTextPx) + ")");
        }
        if (n.widget && isButton(*n.widget)) {
            Vec2 s = eng::ui::FocusNavigator::screenBox(n).size();
            if (std::min(s.x, s.y) < rules_.minButtonPx - 0.01f)
                add("small button", i, px(s.x) + "x" + px(s.y) + " px (at least " + px(rules_.minButtonPx) + " each way)");
        }
    }

    void checkOnScreen(const Item& i) {
        const Box& b = i.box;
        // Each value is the overhang past one edge, negative while inside, with y growing upwards.
        // A box ending at x = 1290 on a 1280 wide screen gives right = 10.
        float left = -b.min.x, bottom = -b.min.y, right = b.max.x - screen_.x, top = b.max.y - screen_.y;
        float worst = std::max({left, bottom, right, top});
        if (worst <= kSlack) return;
        // The exact comparison works because worst is a copy of one of the four; on a tie the
        // first one tested here names the edge.
        const char* edge = worst == left ? "left" : worst == right ? "right" : worst == top ? "top" : "bottom";
        add("off screen", i, px(worst) + " px past the " + edge + " edge");
    }

    void checkOverlaps() {
        std::set<std::pair<const Node*, const Node*>> reported;
        for (size_t a = 0; a < items_.size(); ++a)
            for (size_t b = a + 1; b < items_.size(); ++b) {
                const Item& x = items_[a];
                const Item& y = items_[b];
                if (under(x.node, y.node) || under(y.node, x.node)) continue;
                // Width and height of the intersection, negative when the boxes are apart: spans
                // 0..100 and 90..200 share 10.
                float w = std::min(x.box.max.x, y.box.max.x) - std::max(x.box.min.x, y.box.min.x);
                float h = std::min(x.box.max.y, y.box.max.y) - std::max(x.box.min.y, y.box.min.y);
                if (w <= kSlack || h <= kSlack) continue;
                // Once per pair of widgets: a label overlapping with its button says nothing new.
                auto key = std::minmax(x.owner, y.owner);
                // The key is ordered, so the same two owners match whichever comes first. Two
                // items of one owner skip this filter, and each such overlap is reported.
                if (x.owner != y.owner && !reported.insert(key).second) continue;
                add("overlap", x, "by " + px(w) + "x" + px(h) + " px", y.path);
            }
    }

    // Held by reference, so the rules must outlive the Auditor.
    const UiAuditRules& rules_;
    Vec2 screen_;
    std::vector<Item> items_;
    std::map<const Node*, int> order_;
    int next_ = 0;
    // Zero means no backdrop was found, and everything collected stays.
    int pageStart_ = 0;
    UiAudit audit_;
};

void layOut(Vec2 screen) {
    eng::input::InputSystem::current().setScreenSize(screen);
    eng::ui::UiSystem::get().update(false);
}

}  // namespace

std::string UiAuditFinding::line() const {
    std::string s = "[" + px(screen.x) + "x" + px(screen.y) + "] " + kind + ": " + path;
    if (!other.empty()) s += " and " + other;
    return s + ": " + detail;
}

std::string UiAudit::report() const {
    if (findings.empty()) return "UI audit: nothing found";
    std::string s = "UI audit: " + std::to_string(findings.size()) + " finding(s)";
    for (const auto& f : findings) s += "\n  " + f.line();
    return s;
}

std::vector<UiAuditFinding> UiAudit::of(std::string_view kind) const {
    std::vector<UiAuditFinding> out;
    for (const auto& f : findings)
        if (f.kind == kind) out.push_back(f);
    return out;
}

UiAudit auditUiNow(const UiAuditRules& rules) {
    eng::ui::UiSystem::get().layOutIfStale();  // a headless frame's end leaves it to the reader
    return Auditor(rules, eng::ui::UiSystem::get().layoutSize()).run();
}

std::optional<std::pair<Vec2, Vec2>> textInk(const eng::Text& label) {
    eng::ui::UiSystem::get().layOutIfStale();
    const eng::RectTransform* rect = label.rectTransform();
    Box b;
    // Tested from left to right: the node is read only with a rectangle present, and glyphBox
    // dereferences the text, so that must exist first.
    if (!rect || !rect->node().text || !glyphBox(rect->node(), b)) return std::nullopt;
    return std::pair{b.min, b.max};
}

std::pair<Vec2, Vec2> screenRect(const eng::RectTransform& rect) {
    eng::ui::UiSystem::get().layOutIfStale();
    Box b = eng::ui::FocusNavigator::screenBox(rect.node());
    return {b.min, b.max};
}

UiAudit auditUi(const UiAuditRules& rules) {
    Vec2 before = eng::input::InputSystem::current().screenSize();
    UiAudit all;
    std::vector<Vec2> screens = rules.screens;
    // The size checks run only at the reference, so it is added in front when the list lacks it:
    // {1024x768} becomes {1280x720, 1024x768}.
    if (std::find(screens.begin(), screens.end(), rules.reference) == screens.end()) screens.insert(screens.begin(), rules.reference);
    for (Vec2 s : screens) {
        layOut(s);
        all.add(Auditor(rules, s).run());
    }
    // Puts the earlier screen size back, so a test can go on with the layout it had.
    layOut(before);
    return all;
}

}  // namespace test
