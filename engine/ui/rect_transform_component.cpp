// RectTransform and UiBehaviour of platform/ui.h: the scene object tree mirrored into the
// canvas element tree.
#include <array>
#include <string_view>

#include "engine/core/world.h"
#include "engine/ui/scene_path.h"
#include "engine/ui/sync_cache.h"
#include "engine/ui/ui_node.h"
#include "engine/ui/ui_system.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace eng {

namespace ui {

// Syncs the elements below `parent` depth first. `size` is the parent's size, already worked out
// by the caller.
void syncChildren(GameObject& g, Node& parent, Vec2 size, SyncCache& cache, const SyncContext& ctx) {
    if (cache.childrenEpoch != World::structureEpoch()) {
        cache.childrenEpoch = World::structureEpoch();
        cache.children.clear();
        std::vector<Node*> linked;
        for (const auto& ch : g.children()) {
            // A child with its own Canvas is the root of another element tree, so it is not linked
            // here; linkToParent keeps the same rule.
            if (ch->getComponent<eng::Canvas>()) continue;
            eng::RectTransform* rt = ch->getComponent<eng::RectTransform>();
            if (!rt) continue;
            linked.push_back(&rt->node());
            cache.children.push_back(rt);
        }
        // The node receives the whole list at once, in the order of the scene children.
        parent.setLinkedChildren(linked);
    }
    // Sizes are handed down the tree, not worked out again from the root for every element.
    for (eng::RectTransform* rt : cache.children) {
        Node& n = rt->node();
        // The size handed down is valid only if the node really hangs under `parent`. Otherwise
        // null is passed and syncRect asks the node's own parent.
        const bool mine = n.parent() == &parent;
        rt->sync(ctx, mine ? &size : nullptr);
        // The size is computed after sync, which has just refreshed n.rect. A full stretch with
        // sizeDelta -20 in a 200 x 100 parent hands down 180 x 80. Inactive objects are synced
        // themselves, but nothing below them is.
        if (rt->created() && rt->gameObject().activeSelf())
            syncChildren(rt->gameObject(), n, mine ? n.rect.size(size) : n.size(), rt->syncCache(), ctx);
    }
}

}  // namespace ui

namespace {

// A preset sets just the two anchors; pivot, position and sizeDelta stay as they are.
struct Preset {
    std::string_view name;
    Vec2 min, max;
};
// y points up, so the top presets have y = 1. The names are repeated in the error text of
// applyPreset and must be kept in step with it.
constexpr std::array<Preset, 16> kPresets{{
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"top-left", {0, 1}, {0, 1}},
    {"top", {0.5f, 1}, {0.5f, 1}},
    {"top-right", {1, 1}, {1, 1}},
    {"left", {0, 0.5f}, {0, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}},
    {"bottom-left", {0, 0}, {0, 0}},
    {"bottom", {0.5f, 0}, {0.5f, 0}},
    {"bottom-right", {1, 0}, {1, 0}},
    {"stretch", {0, 0}, {1, 1}},
    {"top-stretch", {0, 1}, {1, 1}},
    {"middle-stretch", {0, 0.5f}, {1, 0.5f}},
    {"bottom-stretch", {0, 0}, {1, 0}},
    {"stretch-left", {0, 0}, {0, 1}},
    {"stretch-center", {0.5f, 0}, {0.5f, 1}},
    {"stretch-right", {1, 0}, {1, 1}},
}};

}  // namespace

// The node exists from construction, so a parent or child can link to it before onCreate has run.
RectTransform::RectTransform()
    : node_(std::make_unique<ui::Node>("Node")), cache_(std::make_unique<ui::SyncCache>()) {}

RectTransform::~RectTransform() = default;

// Runs on every syncRect but acts only when the name changes, so anchors set by code after a
// preset are kept. An unknown name is remembered as well and therefore logged once.
void RectTransform::applyPreset() {
    if (anchors == appliedPreset_) return;
    appliedPreset_ = anchors;
    if (anchors.empty()) return;
    for (const Preset& p : kPresets)
        if (anchors == p.name) {
            anchorMin = p.min;
            anchorMax = p.max;
            return;
        }
    log::error(ui::objectPath(gameObject()), ": RectTransform.anchors \"", anchors,
               "\" is not a preset (center, top-left, top, top-right, left, right, bottom-left, bottom, "
               "bottom-right, stretch, top-stretch, middle-stretch, bottom-stretch, stretch-left, "
               "stretch-center, stretch-right); anchorMin and anchorMax are used");
}

// A Canvas on the parent is preferred to its RectTransform. If the parent has neither, the node
// stays unlinked and syncRect takes its path for a node without a parent.
void RectTransform::linkToParent() {
    GameObject* p = gameObject().parent();
    if (!p || gameObject().getComponent<Canvas>()) return;
    if (auto* c = p->getComponent<Canvas>()) c->engineCanvas().root().linkChild(*node_);
    else if (auto* rt = p->getComponent<RectTransform>()) rt->node().linkChild(*node_);
}

void RectTransform::onCreate() {
    created_ = true;
    node_->object = &gameObject();
    node_->name = name();
    applyPreset();
    // Linking comes before syncRect, which needs the parent's size and pivot to place the element.
    linkToParent();
    // A position already given to the Transform (by scene data, or by code before this
    // object took part in the UI) wins over the anchored position.
    if (transform().localPosition() != Vec3{}) {
        // The added offset makes mirrored_ differ from the current position, so syncRect treats it
        // as a move. A position of (10, 0, 0) is stored as (11, 1, 1).
        mirrored_ = transform().localPosition() + Vec3{1, 1, 1};
        mirroredValid_ = true;
    }
    syncRect();
}

void RectTransform::onEnable() { node_->setActive(gameObject().activeSelf()); }

void RectTransform::onDisable() { node_->setActive(gameObject().activeSelf()); }

Vec2 RectTransform::rectSize() const {
    // Layout is brought up to date first, so a size read right after a change is not the old one.
    ui::UiSystem::get().layOutIfStale();
    return node_->size();
}

bool RectTransform::containsScreenPoint(Vec2 px) const {
    ui::UiSystem::get().layOutIfStale();
    return node_->containsScreenPoint(px);
}

Vec2 RectTransform::screenPosition() const {
    ui::UiSystem::get().layOutIfStale();
    Vec3 w = node_->worldPosition();
    return {w.x, w.y};
}

// Before onCreate there is nothing to do, since onCreate ends with its own syncRect.
void RectTransform::refresh() {
    if (created_) syncRect();
}

// Copies the component's fields to the node and reconciles two positions: anchoredPosition here
// and localPosition on the Transform. mirrored_ holds the last localPosition agreed on, and a
// difference from it means the Transform was moved. If both were changed, the Transform wins.
void RectTransform::syncRect(const Vec2* parentSize) {
    // Must come before the anchors are copied, as it may replace them.
    applyPreset();
    ui::RectTransform& r = node_->rect;
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.sizeDelta = sizeDelta;
    node_->clipChildren = clipChildren;
    Transform& t = transform();
    r.localScale = t.localScale();
    if (Quat q = t.localRotation(); !(q == rotation_)) {  // euler angles cost trigonometry
        rotation_ = q;
        rotationZ_ = t.localEulerAngles().z;
    }
    r.rotationZ = rotationZ_;
    Vec3 lp = t.localPosition();
    r.localZ = lp.z;
    if (!node_->parent()) {  // not under a canvas (yet)
        // mirrored_ is left alone here, so a position waiting to be taken over is still recognised
        // once the node has a parent.
        r.anchoredPosition = anchoredPosition;
        return;
    }
    const Vec2 anchor = r.anchorPoint(parentSize ? *parentSize : node_->parent()->size(), node_->parent()->rect.pivot);
    if (mirroredValid_ && lp != mirrored_) {
        // Moved by code or a tween since the last layout: that is the new place.
        r.anchoredPosition = Vec2{lp.x, lp.y} - anchor;
        r.localZ = lp.z;
        // Written back so that the next sync starts from the new place. With the anchor at x = 100
        // and the Transform moved to 70, anchoredPosition becomes -30.
        anchoredPosition = r.anchoredPosition;
        mirrored_ = lp;
        return;
    }
    r.anchoredPosition = anchoredPosition;
    const Vec2 at = anchor + r.anchoredPosition;
    Vec3 now{at.x, at.y, r.localZ};
    if (now != lp) t.setLocalPosition(now);
    // Remembering the position just written keeps the next sync from taking it for a move. When
    // the parent is resized the anchor shifts, and this path moves the Transform along with it.
    mirrored_ = now;
    mirroredValid_ = true;
}

// Listeners are attached only while some component is a PointerHandler. Nothing is rebuilt unless
// that answer changes.
void RectTransform::wirePointerEvents() {
    bool wants = false;
    for (const auto& c : gameObject().components())
        if (dynamic_cast<PointerHandler*>(c.get())) wants = true;
    if (wants == pointerWired_) return;
    pointerWired_ = wants;
    using Event = ui::UiEvent<const ui::PointerEvent&>;
    // Fresh events drop the earlier listeners, so wiring again does not deliver an event twice.
    node_->onPointerDown = Event{};
    node_->onPointerUp = Event{};
    node_->onDrag = Event{};
    if (!wants) return;
    auto dispatch = [this](void (PointerHandler::*fn)(const PointerEventData&)) {
        return [this, fn](const ui::PointerEvent& e) {
            PointerEventData d{e.pointerId, e.position, e.delta};
            // Targets are gathered before the first call because a handler may add or remove
            // components. Each ref is tested again just before its call.
            std::vector<std::pair<Ref<Component>, PointerHandler*>> targets;
            for (const auto& c : gameObject().components())
                if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled() && !c->destroying())
                    targets.emplace_back(c.get(), h);
            for (auto& [ref, h] : targets)
                if (ref) (h->*fn)(d);
        };
    };
    node_->onPointerDown.addPersistent("PointerHandler.onPointerDown", dispatch(&PointerHandler::onPointerDown));
    node_->onPointerUp.addPersistent("PointerHandler.onPointerUp", dispatch(&PointerHandler::onPointerUp));
    node_->onDrag.addPersistent("PointerHandler.onPointerDrag", dispatch(&PointerHandler::onPointerDrag));
}

// The active flag is passed on even before onCreate; the rest waits for it. The rectangle is
// synced before the parts.
void RectTransform::sync(const ui::SyncContext& ctx, const Vec2* parentSize) {
    node_->setActive(gameObject().activeSelf());
    if (!created_) return;
    if (node_->name != name()) node_->name = name();
    syncRect(parentSize);
    ui::SyncCache& cache = *cache_;
    // The part list has its own epoch, apart from the one for children, because syncChildren fills
    // that list separately.
    if (cache.partsEpoch != World::structureEpoch()) {
        cache.partsEpoch = World::structureEpoch();
        wirePointerEvents();
        cache.parts.clear();
        for (const auto& c : gameObject().components())
            if (auto* b = dynamic_cast<UiBehaviour*>(c.get()); b && !c->destroying() && b->rectTransform() == this)
                cache.parts.push_back(b);
    }
    // Only the block above changes the list; destroying a component waits for the frame's end.
    for (size_t i = 0; i < cache.parts.size(); ++i) cache.parts[i]->syncTo(*node_, ctx);
}

// ---------------------------------------------------------------- UiBehaviour

void UiBehaviour::onCreate() {
    RectTransform* r = getComponent<RectTransform>();
    // A behaviour on an object without a RectTransform brings one along. rect_ is set before
    // attach, so node() already works there.
    if (!r) r = gameObject().addComponent<RectTransform>();
    rect_ = r;
    attach(r->node());
}

void UiBehaviour::onDestroy() {
    // The RectTransform may be gone first; node() is then null and there is nothing to detach
    // from.
    if (ui::Node* n = node()) detach(*n);
}

ui::Node* UiBehaviour::node() const {
    RectTransform* r = rect_.get();
    return r ? &r->node() : nullptr;
}

}  // namespace eng
