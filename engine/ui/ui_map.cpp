/*
 * Takes a snapshot of the UI and keeps a JSON copy of it on disk. captureUiMap() brings the layout
 * up to date, then one Walk per enabled canvas descends the node tree and appends entries for
 * visible widgets and texts to a shared UiMap. uiMapJson() turns that into text, adding top-left
 * coordinates. UiMapWriter repeats this on a timer and compares the text with what it last wrote,
 * so an unchanged UI costs no file access.
 */
#include "engine/ui/ui_map.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/json_value.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scene_path.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace eng::ui {
namespace {

constexpr float kFadedOut = 0.01f;

// Elements without a scene object add their own name to the parent's path, climbing until an
// object is found: a "Label" in a built "Row" under the object Canvas/List gives
// Canvas/List/Row/Label.
std::string pathOf(const Node& n) {
    if (n.object) return objectPath(*n.object);
    return n.parent() ? pathOf(*n.parent()) + "/" + n.name : n.name;
}

const char* kindOf(const Selectable& w) {
    if (dynamic_cast<const Slider*>(&w)) return "Slider";
    if (dynamic_cast<const Toggle*>(&w)) return "Toggle";
    if (dynamic_cast<const Dropdown*>(&w)) return "Dropdown";
    if (dynamic_cast<const InputField*>(&w)) return "InputField";
    // Any other Selectable is reported as a button.
    return "Button";
}

bool hasText(const Node& n) { return n.text && n.text->enabled && !n.text->text.empty(); }

// Depth first, parent before children. Inactive branches are skipped, but fading is not considered
// here.
void textsUnder(const Node& n, std::string& out) {
    if (!n.active()) return;
    if (hasText(n)) out += (out.empty() ? "" : " ") + n.text->text;
    for (const Node* c : n.children()) textsUnder(*c, out);
}

struct Walk {
    UiMap& map;
    const EventSystem& events;
    const Canvas& canvas;
    Vec2 screen;

    void node(const Node& n, float alpha) {
        if (!n.active()) return;
        // Alpha multiplies down the tree, so 0.1 under 0.05 gives 0.005 and the whole branch is
        // left out.
        alpha *= n.alpha;
        if (alpha < kFadedOut) return;
        if (n.widget || hasText(n)) add(n);
        for (const Node* c : n.children()) node(*c, alpha);
    }
    void add(const Node& n) {
        Box b = FocusNavigator::screenBox(n);
        // Only this node is dropped: node() still visits its children, which may reach onto the
        // screen. A box that merely touches the edge counts as outside.
        if (b.max.x <= 0 || b.max.y <= 0 || b.min.x >= screen.x || b.min.y >= screen.y) return;
        UiMapEntry e;
        e.name = n.name;
        e.path = pathOf(n);
        e.rect = b;
        e.canvas = canvas.root().name;
        e.sortOrder = canvas.sortOrder;
        if (n.widget) {
            const Selectable& w = *n.widget;
            e.kind = kindOf(w);
            textsUnder(n, e.text);
            e.interactable = w.interactable;
            Vec2 c = (b.min + b.max) * 0.5f;
            // The ray may hit a child such as the label, so the hit is resolved to its handler
            // before it is compared with this node.
            e.clickable = EventSystem::handlerFor(events.raycast(c)) == &n;
            e.focused = events.navigation().focused() == &n;
            if (auto* s = dynamic_cast<const Slider*>(&w)) e.hasValue = true, e.value = s->value();
            if (auto* t = dynamic_cast<const Toggle*>(&w)) e.hasValue = true, e.value = t->isOn() ? 1.0f : 0.0f;
            if (auto* d = dynamic_cast<const Dropdown*>(&w)) e.hasValue = true, e.value = static_cast<float>(d->value());
        } else {
            e.kind = "Text";
            e.text = n.text->text;
        }
        map.widgets.push_back(std::move(e));
    }
};

// Pixels are kept to a tenth, so that tiny float noise does not count as a change.
Value number(float v) { return Value(std::round(static_cast<double>(v) * 10) / 10); }

Value rectValue(float x, float y, float w, float h) {
    return Value::Object{{"x", number(x)}, {"y", number(y)}, {"width", number(w)}, {"height", number(h)}};
}

Value pointValue(float x, float y) { return Value::Object{{"x", number(x)}, {"y", number(y)}}; }

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

const UiMapEntry* UiMap::find(const std::string& name) const {
    // The slash keeps "Button" from matching a path that ends in "PlayButton"; a partial path such
    // as "Page/Play" works too.
    for (const auto& e : widgets)
        if (e.name == name || e.path.ends_with("/" + name)) return &e;
    return nullptr;
}

UiMap captureUiMap() {
    UiSystem& ui = UiSystem::get();
    // Boxes are read from the laid-out nodes, so a stale layout would give old positions.
    ui.layOutIfStale();
    UiMap map;
    map.scene = SceneManager::activeSceneName();
    map.frame = Time::frameCount();
    map.window = ui.layoutSize();
    map.focusVisible = ui.events().navigation().visible();
    for (Canvas* c : ui.events().canvasesBackToFront()) {
        if (!c->enabled) continue;
        Walk w{map, ui.events(), *c, map.window};
        w.node(c->root(), 1.0f);
    }
    return map;
}

std::string uiMapJson(const UiMap& map, bool withFrame) {
    // Needed to flip y for the top-left form: in a window 600 high, a box from y 50 to 130 starts
    // at 600 - 130 = 470.
    float h = map.window.y;
    Value::Array list;
    for (const auto& e : map.widgets) {
        Vec2 size = e.rect.size();
        Vec2 c = (e.rect.min + e.rect.max) * 0.5f;
        Value v = Value::Object{{"name", e.name},
                                {"path", e.path},
                                {"kind", e.kind},
                                {"text", e.text},
                                {"interactable", e.interactable},
                                {"clickable", e.clickable},
                                {"focused", e.focused},
                                {"canvas", e.canvas},
                                {"sortOrder", e.sortOrder},
                                {"rect", rectValue(e.rect.min.x, h - e.rect.max.y, size.x, size.y)},
                                {"center", pointValue(c.x, h - c.y)},
                                {"rectBottomLeft", rectValue(e.rect.min.x, e.rect.min.y, size.x, size.y)},
                                {"centerBottomLeft", pointValue(c.x, c.y)}};
        if (e.hasValue) v.set("value", Value(static_cast<double>(e.value)));
        list.push_back(std::move(v));
    }
    Value root = Value::Object{{"scene", map.scene}};
    if (withFrame) root.set("frame", Value(static_cast<int64_t>(map.frame)));
    root.set("window", Value::Object{{"width", number(map.window.x)}, {"height", number(map.window.y)}});
    root.set("focusVisible", map.focusVisible);
    root.set("widgets", std::move(list));
    return toJson(root, 1);
}

void UiMapWriter::render() {
    double now = wallSeconds();
    if (now - lastCapture_ < interval_) return;
    // Set even when nothing gets written, since the interval limits captures, not writes.
    lastCapture_ = now;
    write(captureUiMap());
}

void UiMapWriter::flush() { write(captureUiMap()); }

void UiMapWriter::write(const UiMap& map) {
    std::string body = uiMapJson(map, false);
    // The frame number is left out of the comparison; it moves on by itself and would force a
    // write for an unchanged picture.
    if (body == last_) return;
    std::string tmp = path_ + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << uiMapJson(map, true) << '\n';
        if (!f.good()) {
            // Logged once per run of failures. last_ stays as it was, so the next capture tries
            // again.
            if (!failed_) log::error("--ui-map ", path_, ": cannot write ", tmp, "; the UI map is not kept up");
            failed_ = true;
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path_, ec);
    if (ec) {
        if (!failed_) log::error("--ui-map ", path_, ": cannot replace it (", ec.message(), "); the UI map is not kept up");
        failed_ = true;
        return;
    }
    // A success arms the error message again.
    failed_ = false;
    last_ = std::move(body);
    ++writes_;
}

}  // namespace eng::ui
