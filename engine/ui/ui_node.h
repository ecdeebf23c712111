#pragma once
// One UI element: a rectangle in the canvas tree with the components drawn or hit on it.
// Children draw after (over) their parent, in child order. A child is either owned by its
// parent (addChild: lists the widgets build themselves) or linked to it (a scene object's
// RectTransform owns the node and the scene's hierarchy decides its parent). Linked children
// come first, owned ones after. The root belongs to a Canvas.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"
#include "platform/ref.h"

namespace eng {
class GameObject;
}

namespace eng::ui {

class Canvas;
class Image;
class Text;
class Selectable;
class Animator;
class Node;
class TextLayoutCache;

struct PointerEvent {
    int pointerId = -1;  // -1 mouse, else the touch's finger id
    Vec2 position;       // screen pixels, bottom-left origin
    Vec2 delta;
    Node* pressed = nullptr;  // element that received the down
};

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    RectTransform rect;
    /// Multiplies the alpha of this element and everything below it (animator fades).
    float alpha = 1.0f;
    /// Clips the children to this rectangle when drawn and hit-tested (scroll views, lists).
    bool clipChildren = false;
    /// The scene object whose RectTransform owns this element; null for elements built by
    /// code (tests, dropdown lists).
    GameObject* object = nullptr;

    // Components; each optional.
    std::unique_ptr<Image> image;
    std::unique_ptr<Text> text;
    std::unique_ptr<Selectable> widget;
    std::unique_ptr<Animator> animator;
    /// The text's glyphs as last laid out for drawing (text_layout.h).
    mutable std::unique_ptr<TextLayoutCache> textLayout;
    /// Raw pointer events (on-screen pedals use down and up).
    UiEvent<const PointerEvent&> onPointerDown, onPointerUp, onDrag;

    bool active() const { return active_; }
    void setActive(bool on) { active_ = on; }
    bool activeInHierarchy() const;

    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    /// A new child owned by this node, drawn after every other child.
    Node& addChild(std::string childName);
    /// Makes `linked` (in order) this node's linked children, taking each from its old parent;
    /// the owned children keep their order after them. The caller keeps ownership; a linked
    /// node unlinks itself when destroyed.
    void setLinkedChildren(const std::vector<Node*>& linked);
    /// Appends one linked child (taking it from its old parent) before the owned children.
    void linkChild(Node& child);
    /// Takes a linked node away from its parent (no-op for owned or root nodes).
    void unlink();
    /// First descendant (depth-first) with this name, or null.
    Node* find(const std::string& childName);
    /// Destroys an owned child (and its subtree) now, or unlinks a linked one; refs to a
    /// destroyed node read as empty.
    void removeChild(Node* child);
    /// Hides the element now and destroys it at the end of the current event pass or canvas
    /// update (safe from inside the element's own listeners).
    void destroyLater() {
        active_ = false;
        if (!destroyPending_) ++pendingDestroys_;
        destroyPending_ = true;
    }
    /// Destroys every element below this one that asked for destroyLater().
    void collectDestroyed();
    Canvas* canvas() const;

    /// Size in canvas units.
    Vec2 size() const;
    /// Position of the pivot in the parent's space (canvas units; for the root, screen pixels).
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    /// Screen pixels, bottom-left origin (a screen-space canvas's world space).
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    /// Local space (around the pivot) to screen pixels.
    Affine2 toScreen() const;
    /// Local space to the parent's local space, for a parent of that size and pivot (what
    /// toScreen multiplies up the tree; drawing walks down with it instead).
    Affine2 toParent(Vec2 parentSize, Vec2 parentPivot) const {
        Vec2 p = rect.anchorPoint(parentSize, parentPivot) + rect.anchoredPosition;
        return Affine2::trs(p, rect.rotationZ, {rect.localScale.x, rect.localScale.y});
    }
    /// The element's rectangle in its local space.
    Box localBox() const;
    /// True when the screen point lies inside the (possibly rotated) rectangle.
    bool containsScreenPoint(Vec2 p) const;

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

private:
    friend class Canvas;
    Node* parent_ = nullptr;
    Canvas* canvas_ = nullptr;  // set on the root only
    bool active_ = true;
    bool destroyPending_ = false;
    // Elements that asked for destroyLater() and still exist, in every tree: while there are
    // none, collecting them walks nothing (the UI thread is the only one).
    static inline int pendingDestroys_ = 0;
    bool owned_ = false;  // by the parent (addChild), not linked
    std::vector<Node*> children_;                  // draw order: linked, then owned
    std::vector<std::unique_ptr<Node>> ownedChildren_;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace eng::ui
