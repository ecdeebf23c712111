/*
 * Keeps the element tree consistent and derives each element's geometry from it on demand.
 * children_ lists linked and owned nodes in draw order, while ownedChildren_ holds the lifetime of
 * the owned ones, so edits to owned children must touch both. Sizes and transforms are not cached:
 * each query recurses through parent_ to the root, which takes its size and scale from its canvas.
 */
#include "engine/ui/ui_node.h"

#include <algorithm>
#include <cassert>

#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace eng::ui {

Node::Node(std::string n) : name(std::move(n)) {}

Node::~Node() {
    // Keeps the shared count exact, since collectDestroyed() skips its walk at zero.
    if (destroyPending_) --pendingDestroys_;
    token_->alive = false;
    unlink();
    // Linked children outlive this node, so their parent_ must not be left dangling for their own
    // unlink().
    for (Node* c : children_)
        if (!c->owned_) c->parent_ = nullptr;
    children_.clear();  // the owned children go with ownedChildren_
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

Node& Node::addChild(std::string childName) {
    auto child = std::make_unique<Node>(std::move(childName));
    child->parent_ = this;
    child->owned_ = true;
    children_.push_back(child.get());
    ownedChildren_.push_back(std::move(child));
    return *ownedChildren_.back();
}

void Node::setLinkedChildren(const std::vector<Node*>& linked) {
    for (Node* c : linked) {
        assert(c && !c->owned_ && !c->canvas_ && c != this && "only free nodes can be linked");
        if (c->parent_ && c->parent_ != this) c->unlink();
    }
    // Children dropped from the list lose their parent while children_ still names them.
    for (Node* c : children_)
        if (!c->owned_ && std::find(linked.begin(), linked.end(), c) == linked.end()) c->parent_ = nullptr;
    std::vector<Node*> next = linked;
    for (Node* c : children_)
        if (c->owned_) next.push_back(c);
    children_ = std::move(next);
    for (Node* c : linked) c->parent_ = this;
}

void Node::linkChild(Node& child) {
    assert(!child.owned_ && !child.canvas_ && &child != this && "only free nodes can be linked");
    if (child.parent_ == this) return;
    child.unlink();
    // With no owned child this is end(), so the insert appends.
    auto firstOwned = std::find_if(children_.begin(), children_.end(), [](Node* c) { return c->owned_; });
    children_.insert(firstOwned, &child);
    child.parent_ = this;
}

void Node::unlink() {
    // An owned node stays put because its parent's ownedChildren_ holds it.
    if (!parent_ || owned_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

Node* Node::find(const std::string& childName) {
    for (Node* c : children_) {
        if (c->name == childName) return c;
        if (Node* n = c->find(childName)) return n;
    }
    return nullptr;
}

void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    if (!child->owned_) {
        child->unlink();
        return;
    }
    std::erase(children_, child);
    std::erase_if(ownedChildren_, [&](const auto& c) { return c.get() == child; });
}

void Node::collectDestroyed() {
    if (pendingDestroys_ == 0) return;
    // Runs before the nodes are freed, as the test reads each one. Linked nodes stay, since their
    // owner destroys them.
    std::erase_if(children_, [](Node* c) { return c->owned_ && c->destroyPending_; });
    std::erase_if(ownedChildren_, [](const auto& c) { return c->destroyPending_; });
    for (Node* c : children_) c->collectDestroyed();
}

Canvas* Node::canvas() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->canvas_;
}

Vec2 Node::size() const {
    if (!parent_) {
        Canvas* c = canvas_;
        if (!c) return rect.sizeDelta;
        float s = c->scaleFactor();
        // A 1920x1080 screen at scale 1.5 gives 1280x720 units; a scale of zero or less counts as
        // 1.
        return c->screenSize() / (s > 0 ? s : 1.0f);
    }
    return rect.size(parent_->size());
}

Vec3 Node::localPosition() const {
    if (!parent_) {
        Vec2 screen = canvas_ ? canvas_->screenSize() : Vec2{};
        return {screen.x * 0.5f, screen.y * 0.5f, 0};
    }
    Vec2 p = rect.anchorPoint(parent_->size(), parent_->rect.pivot) + rect.anchoredPosition;
    return {p.x, p.y, rect.localZ};
}

void Node::setLocalPosition(Vec3 p) {
    if (!parent_) return;  // the canvas root follows the screen
    Vec2 anchor = rect.anchorPoint(parent_->size(), parent_->rect.pivot);
    // Inverts localPosition(): with the anchor point at (100, 0), a target of (130, 20) stores
    // (30, 20).
    rect.anchoredPosition = Vec2{p.x, p.y} - anchor;
    rect.localZ = p.z;
}

Affine2 Node::toScreen() const {
    if (!parent_) {
        float s = canvas_ ? canvas_->scaleFactor() : 1.0f;
        Vec3 c = localPosition();
        return Affine2::trs({c.x, c.y}, 0, {s, s});
    }
    // The right-hand matrix applies first: local to parent, then parent to screen.
    return parent_->toScreen() * toParent(parent_->size(), parent_->rect.pivot);
}

Vec3 Node::worldPosition() const {
    Vec2 p = toScreen().apply({0, 0});
    // z is this element's own localZ, not summed up the tree; setWorldPosition() writes it back
    // the same way.
    return {p.x, p.y, rect.localZ};
}

void Node::setWorldPosition(Vec3 p) {
    if (!parent_) return;
    Affine2 inv;
    // A parent scaled to zero has no inverse, so the element keeps its position.
    if (!parent_->toScreen().inverse(inv)) return;
    Vec2 l = inv.apply({p.x, p.y});
    setLocalPosition({l.x, l.y, p.z});
}

Box Node::localBox() const {
    if (!parent_) {
        Vec2 s = size();
        return {{-s.x * 0.5f, -s.y * 0.5f}, {s.x * 0.5f, s.y * 0.5f}};
    }
    return rect.localBox(parent_->size());
}

bool Node::containsScreenPoint(Vec2 p) const {
    Affine2 inv;
    // An element collapsed to zero scale contains no point.
    if (!toScreen().inverse(inv)) return false;
    return localBox().contains(inv.apply(p));
}

}  // namespace eng::ui
