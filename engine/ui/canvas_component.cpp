// Canvas, CanvasScaler and EventSystem of platform/ui.h.
#include "engine/ui/canvas.h"
#include "engine/ui/sync_cache.h"
#include "engine/ui/ui_system.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace eng {

Canvas::Canvas() : canvas_(std::make_unique<ui::Canvas>("Canvas")), cache_(std::make_unique<ui::SyncCache>()) {
    // Stays out of hit testing until onEnable turns it on.
    canvas_->enabled = false;
}

// onDisable also removes the canvas; repeating it here keeps the system from holding a pointer to
// a destroyed one.
Canvas::~Canvas() { ui::UiSystem::get().removeCanvas(*this); }

float Canvas::scaleFactor() const {
    // Layout comes first because the factor depends on the screen size and scaler settings that
    // applyScreen copies in.
    ui::UiSystem::get().layOutIfStale();
    return canvas_->scaleFactor();
}

Vec2 Canvas::size() const {
    ui::UiSystem::get().layOutIfStale();
    return canvas_->root().size();
}

void Canvas::applyScreen(Vec2 px) {
    ui::CanvasScaler& s = canvas_->scaler;
    if (const auto* cs = getComponent<CanvasScaler>()) {
        // Cast by number, so both enums must list their modes in the same order; the same holds
        // for the match modes below.
        s.mode = static_cast<ui::CanvasScaler::Mode>(cs->uiScaleMode);
        s.referenceResolution = cs->referenceResolution;
        s.screenMatchMode = static_cast<ui::CanvasScaler::Match>(cs->screenMatchMode);
        s.matchWidthOrHeight = cs->matchWidthOrHeight;
        s.scaleFactor = cs->scaleFactor;
    } else {
        // Without a CanvasScaler component one canvas unit is one pixel.
        s.mode = ui::CanvasScaler::Mode::ConstantPixelSize;
        s.scaleFactor = 1;
    }
    canvas_->setScreenSize(px);
    canvas_->sortOrder = sortOrder;
    canvas_->root().name = name();
    canvas_->root().object = &gameObject();
    // The canvas object stands for the screen: centre in pixels, scaled to pixels per unit.
    float f = canvas_->scaleFactor();
    Vec3 centre{px.x * 0.5f, px.y * 0.5f, 0};
    // Written only on a difference, so a sync with nothing changed leaves the transform alone.
    if (transform().localPosition() != centre) transform().setLocalPosition(centre);
    if (transform().localScale() != Vec3{f, f, f}) transform().setLocalScale({f, f, f});
}

void Canvas::onCreate() { applyScreen(ui::UiSystem::get().screenSize()); }

void Canvas::onEnable() {
    canvas_->enabled = true;
    ui::UiSystem::get().addCanvas(*this);
}

void Canvas::onDisable() {
    canvas_->enabled = false;
    ui::UiSystem::get().removeCanvas(*this);
}

void Canvas::sync(Vec2 px, const ui::SyncContext& ctx) {
    // Comes before the children, since the root size they are laid out in follows from the screen
    // and scale set here.
    applyScreen(px);
    ui::syncChildren(gameObject(), canvas_->root(), canvas_->root().size(), *cache_, ctx);
}

// ---------------------------------------------------------------- event system

bool EventSystem::isPointerOverUi() {
    ui::UiSystem::get().layOutIfStale();
    auto& es = ui::UiSystem::get().events();
    // The raycast at the current mouse position also covers a pointer that the event system's own
    // state does not report.
    return es.pointerOverUi() || es.raycast(Input::mousePosition()) != nullptr;
}

bool EventSystem::isPointerOverUi(Vec2 px) {
    ui::UiSystem::get().layOutIfStale();
    return ui::UiSystem::get().events().raycast(px) != nullptr;
}

GameObject* EventSystem::objectUnderPointer(Vec2 px) {
    ui::UiSystem::get().layOutIfStale();
    ui::Node* hit = ui::UiSystem::get().events().raycast(px);
    // The handler is preferred to the node hit, so a point on a button's label yields the button's
    // object. The walk up then skips nodes that have no object; with nothing hit the result is
    // null.
    ui::Node* handler = ui::EventSystem::handlerFor(hit);
    for (ui::Node* n = handler ? handler : hit; n; n = n->parent())
        if (n->object) return n->object;
    return nullptr;
}

bool EventSystem::backConsumed() { return ui::UiSystem::get().events().backConsumed(); }

GameObject* EventSystem::focusedObject() {
    ui::Node* n = ui::UiSystem::get().events().navigation().focused();
    return n ? n->object : nullptr;
}

void EventSystem::setFocus(GameObject* object, bool show) {
    // An object without a RectTransform is treated like a null one: navigation is given no node.
    RectTransform* r = object ? object->getComponent<RectTransform>() : nullptr;
    ui::UiSystem::get().events().navigation().setFocus(r ? &r->node() : nullptr, show);
}

bool EventSystem::focusVisible() { return ui::UiSystem::get().events().navigation().visible(); }

}  // namespace eng
