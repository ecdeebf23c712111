/*
 * Turns each frame's mouse, touch and key input into calls on UI nodes. process sends pointers
 * through press, move and release: press finds the topmost node, climbs to one that handles input
 * and remembers it, so later moves and the release go to that same node wherever the pointer is.
 * Typed text then goes to the focused widget, the back key is offered to the canvases, and
 * navigation runs last. Destroyed nodes are collected at the very end, so handlers can ask for
 * removal during the pass.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_system.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace eng::ui {
namespace {

// Text counts only when it is not empty, so a blank label does not take hits from what lies behind
// it.
bool isTarget(const Node& n) {
    if (n.image && n.image->enabled && n.image->raycastTarget) return true;
    return n.text && n.text->enabled && n.text->raycastTarget && !n.text->text.empty();
}

// Depth-first in reverse draw order: later children first, children before their parent.
Node* hitTree(Node& n, Vec2 p) {
    if (!n.active()) return nullptr;
    bool inside = n.containsScreenPoint(p);
    // Without clipping, children that stick out of their parent can still be hit; with it, a point
    // outside the parent rules out the whole subtree.
    if (!n.clipChildren || inside) {
        for (auto it = n.children().rbegin(); it != n.children().rend(); ++it)
            if (Node* h = hitTree(**it, p)) return h;
    }
    return inside && isTarget(n) ? &n : nullptr;
}

// Also guards callers that go on to use n.widget, since it is false for a node with listeners
// only.
bool interactable(Node& n) { return n.widget && n.widget->interactable && n.activeInHierarchy(); }

}  // namespace

void EventSystem::addCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void EventSystem::removeCanvas(Canvas& c) { std::erase(canvases_, &c); }

std::vector<Canvas*> EventSystem::canvasesBackToFront() const {
    std::vector<Canvas*> order = canvases_;
    // Stable, so canvases of equal order stay as they were added; raycast walks this backwards and
    // the one added later is hit first.
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return order;
}

Node* EventSystem::raycast(Vec2 p) const {
    std::vector<Canvas*> order = canvasesBackToFront();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!(*it)->enabled) continue;
        if (Node* h = hitTree((*it)->root(), p)) return h;
    }
    return nullptr;
}

void EventSystem::setTextFocus(Node* n) {
    Node* f = focus_.get();
    if (f == n) return;
    // Focus moves before the old widget is told, so its focusLost handler already sees the new
    // state.
    focus_ = n;
    if (f && f->widget) f->widget->focusLost(*f);
}

// A disabled widget still counts as the handler: it takes the press instead of letting it through
// to a parent.
Node* EventSystem::handlerFor(Node* n) {
    for (; n; n = n->parent())
        if (n->widget || n->onPointerDown.listenerCount() || n->onPointerUp.listenerCount() ||
            n->onDrag.listenerCount())
            return n;
    return nullptr;
}

void EventSystem::press(int id, Vec2 p) {
    Node* h = handlerFor(raycast(p));
    // Pressing anywhere but on the focused node, empty space included, ends text entry before the
    // press is delivered.
    if (Node* f = focus_.get(); f && f != h) setTextFocus(nullptr);
    nav_.pointerPressed(h);
    if (!h) return;
    presses_.push_back({id, h, p});
    PointerEvent e{id, p, {}, h};
    // Only the widget call depends on being interactable; listeners on the node hear the press
    // either way.
    if (interactable(*h)) h->widget->pointerDown(*h, e);
    h->onPointerDown.invoke(e);
}

void EventSystem::move(int id, Vec2 p) {
    for (auto& pr : presses_) {
        if (pr.id != id || p == pr.last) continue;
        Vec2 delta = p - pr.last;
        // Updated even when the target is gone, and before the callbacks, so each delta covers
        // only the movement since the last one.
        pr.last = p;
        Node* t = pr.target.get();
        if (!t) continue;
        PointerEvent e{id, p, delta, t};
        if (interactable(*t)) t->widget->drag(*t, e);
        t->onDrag.invoke(e);
    }
}

void EventSystem::release(int id, Vec2 p, bool cancelled) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& pr) { return pr.id == id; });
    if (it == presses_.end()) return;
    // The reference is copied and the press forgotten before any handler runs, as handlers may
    // destroy the node or start other presses. The copy is tested again before the click.
    Ref<Node> target = it->target;
    presses_.erase(it);
    Node* t = target.get();
    if (!t) return;
    PointerEvent e{id, p, {}, t};
    if (t->widget) {
        if (interactable(*t)) t->widget->pointerUp(*t, e);
        // Done even for a widget disabled while held, so it does not stay in its pressed state.
        t->widget->releasePress();
    }
    t->onPointerUp.invoke(e);
    if (cancelled || !target) return;
    // A click needs the release to land on the handler that was pressed, so sliding off a button
    // before letting go cancels it.
    if (handlerFor(raycast(p)) != t || !interactable(*t)) return;
    if (t->widget->wantsFocus()) focus_ = t;
    t->widget->click(*t, e);
}

bool EventSystem::routeBack(Node& n) {
    if (!n.active()) return false;
    // Later children come first and a widget follows its children, so an open element on top gets
    // the back key before what lies under it.
    for (size_t i = n.children().size(); i-- > 0;)
        if (routeBack(*n.children()[i])) return true;
    return n.widget && n.widget->back(n);
}

void EventSystem::process(const input::InputSystem& in, float dt) {
    backConsumed_ = false;
    // Set before any hit test, because the scale and so the element positions depend on the screen
    // size.
    for (Canvas* c : canvases_) c->setScreenSize(in.screenSize());

    Vec2 mouse = in.mousePosition();
    Vec2 moved = in.mouseDelta();
    // Small jitter does not count as using the pointer: a move of 2 and 1 pixels sums to 3 and is
    // ignored, 3 and 2 sum to 5 and pass.
    if (std::fabs(moved.x) + std::fabs(moved.y) > 4) nav_.pointerUsed();
    if (in.mouseDown(0)) press(-1, mouse);
    // Runs on the release frame too, so the last bit of a drag arrives before the release.
    if (in.mouseHeld(0) || in.mouseUp(0)) move(-1, mouse);
    if (in.mouseUp(0)) release(-1, mouse, false);
    for (const Touch& t : in.touches()) {
        switch (t.phase) {
            case TouchPhase::Began: press(t.fingerId, t.position); break;
            case TouchPhase::Moved: move(t.fingerId, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: move(t.fingerId, t.position); release(t.fingerId, t.position, false); break;
            case TouchPhase::Canceled: release(t.fingerId, t.position, true); break;
        }
    }

    Node* editing = focus_.get();
    // Read before focusInput, since a submit may end editing; navigation must still know that this
    // frame's keys belonged to the text field.
    bool keyboardBusy = editing && editing->widget && editing->widget->editing();
    if (Node* f = focus_.get(); f && f->widget) {
        int backspaces = in.keyDown(Key::Backspace) ? 1 : 0;
        bool submit = in.keyDown(Key::Return);
        if (!in.text().empty() || backspaces || submit) f->widget->focusInput(*f, in.text(), backspaces, submit);
    }

    if (in.backDown()) {
        // Sorting a copy leaves canvases_ in the order of adding, which decides ties in raycast.
        std::vector<Canvas*> order = canvases_;
        std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortOrder > b->sortOrder; });
        for (Canvas* c : order)
            if (c->enabled && routeBack(c->root())) {
                backConsumed_ = true;
                break;
            }
    }
    nav_.process(in, dt, keyboardBusy);
    for (Canvas* c : canvases_) c->root().collectDestroyed();
}

}  // namespace eng::ui
