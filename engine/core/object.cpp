/*
 * Implements scene objects, their components and transforms, plus the free functions that create,
 * copy, find and destroy objects. Objects own their components and children; whatever concerns the
 * running scene, such as activation, timed calls, reparenting and destruction, is passed to the
 * World singleton. Transforms store local values, and world-space values are worked out on request
 * by walking up the parents. A copy is built detached, then linked into the scene, posed, and
 * activated last.
 */
#include <algorithm>
#include <array>
#include <cassert>

#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace eng {

// ---------------------------------------------------------------- GameObject

GameObject::GameObject() { transform_.owner_ = this; }

// The components' tokens are cleared here, before the members are torn down, so code that checks a
// token during teardown already sees every component of this object as dead. The structure change
// makes cached object lists stale before the pointer in them dangles.
GameObject::~GameObject() {
    World::structureChanged();
    token_->alive = false;
    for (auto& c : components_) c->token_->alive = false;
}

// The flag is stored before World is told, so World reads the new value. An object outside the
// scene, or one being destroyed, only records the flag.
void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (inScene_ && !destroying_) World::get().activeChanged(*this);
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    tag_ = std::move(t);
    World::structureChanged();  // the find-by-tag answers change
}

// Out-of-range layers are pulled into 0..31, so 40 becomes 31 and -3 becomes 0. The comparison
// uses the clamped value: asking for 40 on an object already in layer 31 leaves layerEpoch_ alone.
void GameObject::setLayer(int layer) {
    const int clamped = std::clamp(layer, 0, 31);
    if (clamped == layer_) return;
    layer_ = clamped;
    ++layerEpoch_;
}

GameObject* GameObject::root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

// Takes ownership of the component. The reference stays valid after the move because only the
// pointer goes into the vector, and the owner is set before World hears of the component. Outside
// the scene the sequence number is reset to 0; a placed copy gets its numbers from
// activateInserted.
void GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    c->owner_ = this;
    components_.push_back(std::move(c));
    if (inScene_) World::get().componentAttached(ref);
    else ref.seq_ = 0;
}

// Returns null, after logging, for a type without a create function. Otherwise the object keeps
// ownership and the caller gets a plain pointer.
Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        log::error("cannot add component ", type.name, " to \"", name_, "\": it is not a component type");
        return nullptr;
    }
    auto c = type.create();
    Component* raw = c.get();
    attach(std::move(c));
    return raw;
}

// Types are compared by the address of their TypeInfo, so each type must have a single TypeInfo
// instance. Components waiting for destruction are skipped, and the earliest attached match wins.
Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (&c->type() == &type && !c->destroying_) return c.get();
    return nullptr;
}

// ---------------------------------------------------------------- Component

Component::~Component() { token_->alive = false; }

// Before attach() has set an owner, or while the owner is outside the scene, only the flag
// changes.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_ && owner_->inScene_) World::get().enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && owner_ && owner_->activeInHierarchy();
}

SequenceId Component::startSequence(Sequence s) { return World::get().startSequence(*this, std::move(s)); }

// Starting by name is an ordinary call(), so the result tells whether the method was found and
// took the argument, not whether a sequence is now running.
bool Component::startSequence(std::string_view method, const CallArg& arg) { return call(method, arg); }

void Component::stopSequence(SequenceId id) { World::get().stopSequence(*this, id); }
void Component::stopAllSequences() { World::get().stopSequences(*this); }

// The name is copied into an owned string, since the caller's view may be gone by the time the
// delay has passed.
void Component::invoke(std::string_view method, float delay) {
    World::get().addInvoke(*this, std::string(method), delay, 0, false);
}
void Component::invokeRepeating(std::string_view method, float delay, float interval) {
    World::get().addInvoke(*this, std::string(method), delay, interval, true);
}
void Component::cancelInvoke() { World::get().cancelInvokes(*this, {}, true); }
void Component::cancelInvoke(std::string_view method) { World::get().cancelInvokes(*this, method, false); }
bool Component::isInvoking(std::string_view method) const { return World::get().isInvoking(*this, method); }

// The method is looked up on the component's own runtime type. False means either an unknown name
// or an argument the method could not convert; each case logs its own message.
bool Component::call(std::string_view method, const CallArg& arg) {
    const MethodInfo* m = type().findMethod(method);
    if (!m) {
        log::error("call \"", method, "\" on \"", name(), "\": ", type().name, " has no method of that name");
        return false;
    }
    if (!m->call(*this, arg)) {
        log::error("call \"", method, "\" on \"", name(), "\" (", type().name, "): argument does not fit the method");
        return false;
    }
    return true;
}

namespace detail {
void startSequenceOn(Component& c, Sequence&& s) { c.startSequence(std::move(s)); }

// These converters share one rule: an absent argument gives the type's zero value, and on false
// the output is left untouched. Here an int widens to float, while bool and string are refused.
bool callArgToFloat(const CallArg& a, float& out) {
    if (auto* f = std::get_if<float>(&a)) out = *f;
    else if (auto* i = std::get_if<int>(&a)) out = static_cast<float>(*i);
    else if (std::holds_alternative<std::monostate>(a)) out = 0;
    else return false;
    return true;
}
// A float is cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
bool callArgToInt(const CallArg& a, int& out) {
    if (auto* i = std::get_if<int>(&a)) out = *i;
    else if (auto* f = std::get_if<float>(&a)) out = static_cast<int>(*f);
    else if (auto* b = std::get_if<bool>(&a)) out = *b ? 1 : 0;
    else if (std::holds_alternative<std::monostate>(a)) out = 0;
    else return false;
    return true;
}
// Any nonzero int is true; a float is refused rather than compared with zero.
bool callArgToBool(const CallArg& a, bool& out) {
    if (auto* b = std::get_if<bool>(&a)) out = *b;
    else if (auto* i = std::get_if<int>(&a)) out = *i != 0;
    else if (std::holds_alternative<std::monostate>(a)) out = false;
    else return false;
    return true;
}
bool callArgToString(const CallArg& a, std::string& out) {
    if (auto* s = std::get_if<std::string>(&a)) out = *s;
    else if (std::holds_alternative<std::monostate>(a)) out.clear();
    else return false;
    return true;
}
}  // namespace detail

// ---------------------------------------------------------------- Transform

Vec3 Transform::position() const {
    Vec3 p = localPos_;
    // Each ancestor applies its scale, then its rotation, then its offset. Under an unrotated
    // parent at (10,0,0) with scale 2, a local (1,0,0) ends at (12,0,0). The object's own scale
    // and rotation play no part.
    for (const GameObject* g = owner_->parent(); g; g = g->parent()) {
        const Transform& t = g->transform();
        p = t.localRot_ * scale(t.localScale_, p) + t.localPos_;
    }
    return p;
}

// Ancestors multiply from the left, so a parent's rotation acts after the child's. Swapping the
// factors would turn the child about the wrong axes.
Quat Transform::rotation() const {
    Quat q = localRot_;
    for (const GameObject* g = owner_->parent(); g; g = g->parent()) q = g->transform().localRot_ * q;
    return q;
}

// Adds up the version counters from this object to its root, so a step in any one of them shows in
// the sum. Comparing sums is cheaper than recomputing a world pose.
uint64_t Transform::chainVersion() const {
    uint64_t v = 0;
    for (const GameObject* g = owner_; g; g = g->parent()) v += g->transform().version_;
    return v;
}

// The same sum, but stopping short of top, whose own counter is left out; this suits values held
// relative to top. If top is not an ancestor, the walk reaches the root and the result equals
// chainVersion().
uint64_t Transform::chainVersionBelow(const GameObject& top) const {
    uint64_t v = 0;
    for (const GameObject* g = owner_; g && g != &top; g = g->parent()) v += g->transform().version_;
    return v;
}

// Multiplies the scales axis by axis and ignores rotation, so the result is only approximate when
// a rotated object sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const GameObject* g = owner_->parent(); g; g = g->parent()) s = scale(g->transform().localScale_, s);
    return s;
}

// Takes a world position and stores it in the parent's space; for a root the two are the same.
void Transform::setPosition(Vec3 p) {
    const GameObject* par = owner_->parent();
    localPos_ = par ? par->transform().inverseTransformPoint(p) : p;
    wrote();
}

// Solves parent * local = q for the local rotation. Normalizing keeps rounding errors from
// building up over repeated writes.
void Transform::setRotation(Quat q) {
    const GameObject* par = owner_->parent();
    localRot_ = (par ? par->transform().rotation().inverse() * q : q).normalized();
    wrote();
}

Vec3 Transform::transformPoint(Vec3 p) const {
    const Transform* t = this;
    Vec3 r = p;
    // The walk begins at this object itself, so its own scale and rotation count, unlike in
    // position(). The point (0,0,0) therefore maps to position().
    for (const GameObject* g = owner_; g; g = g->parent()) {
        t = &g->transform();
        r = t->localRot_ * scale(t->localScale_, r) + t->localPos_;
    }
    return r;
}

// The recursion undoes the outermost ancestor first and this transform last, the reverse of
// transformPoint(). With a parentless, unrotated transform at (10,0,0) and scale 2, world (12,0,0)
// gives local (1,0,0). An axis scaled to almost zero has no inverse and yields 0 instead of
// infinity.
Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    Vec3 local = owner_->parent() ? owner_->parent()->transform().inverseTransformPoint(p) : p;
    Vec3 d = localRot_.inverse() * (local - localPos_);
    auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
    return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = Mat4::trs(localPos_, localRot_, localScale_);
    for (const GameObject* g = owner_->parent(); g; g = g->parent()) {
        const Transform& t = g->transform();
        m = Mat4::trs(t.localPos_, t.localRot_, t.localScale_) * m;
    }
    return m;
}

// Multiplying on the left turns about the world axes, on the right about the object's own axes.
// The local case needs no walk up the parents.
void Transform::rotate(Vec3 e, bool world) {
    Quat r = Quat::euler(e);
    if (world) setRotation(r * rotation());
    else {
        localRot_ = (localRot_ * r).normalized();
        wrote();
    }
}

// Swings the offset from the point, then turns the object by the same amount, so it keeps the same
// side towards the point. Moving does not alter rotation(), so the second step still reads the old
// orientation.
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = Quat::angleAxis(degrees, axis);
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 upDir) {
    Vec3 d = target - position();
    // A target closer than about a millionth of a unit gives no usable direction, so the rotation
    // is kept.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, upDir));
}

// A local delta is turned by the rotation but not scaled, so its length is in world units.
void Transform::translate(Vec3 delta, bool world) {
    setPosition(position() + (world ? delta : rotation() * delta));
}

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    // The world pose must be read before reparenting, because these getters walk the current
    // parent chain.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    GameObject* np = p ? &p->gameObject() : nullptr;
    if (np == owner_->parent()) return;
    if (!owner_->inScene_ || (np && !np->inScene_)) {
        // detached trees (templates being built) keep plain ownership moves
        log::error("setParent on \"", owner_->name(), "\": both objects must be in the scene");
        return;
    }
    World::get().reparent(*owner_, np);
    // Without worldPositionStays the local values are kept, so the object takes the same pose
    // relative to its new parent. Otherwise the local scale is the old world scale divided by the
    // parent's: 2 under a parent of 4 gives 0.5. An axis on which the parent's scale is almost
    // zero keeps the old world scale.
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3::one();
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        wrote();
    }
}

int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }
Transform* Transform::child(int i) const {
    const auto& ch = owner_->children();
    return i >= 0 && i < static_cast<int>(ch.size()) ? &ch[static_cast<size_t>(i)]->transform() : nullptr;
}
// Looks at direct children only and returns the first with that name; the name is not split into a
// path.
Transform* Transform::find(std::string_view n) const {
    for (const auto& ch : owner_->children())
        if (ch->name() == n) return &ch->transform();
    return nullptr;
}
Transform* Transform::root() const { return &owner_->root()->transform(); }
int Transform::siblingIndex() const {
    const GameObject* p = owner_->parent();
    if (!p) return 0;
    const auto& ch = p->children();
    for (size_t i = 0; i < ch.size(); ++i)
        if (ch[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

// ---------------------------------------------------------------- free functions

GameObject* createObject(std::string name, GameObject* parent) {
    return World::get().newObject(std::move(name), parent);
}

// Takes a detached copy into the scene. A parent that is null or outside the scene makes the copy
// a root. The pose is set after linking, because setPosition() and setRotation() convert from
// world space through the parent, and before activation, so whatever activation triggers finds the
// final pose.
GameObject* World::placeCopy(std::unique_ptr<GameObject> copy, GameObject* parent, bool setPose, Vec3 pos, Quat rot) {
    World& w = *this;
    GameObject* raw = copy.get();
    if (parent && parent->inScene_) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(copy));
        World::structureChanged();
        raw->inScene_ = true;
        // Both flags are stored per object, so the whole subtree has to be walked; the copy takes
        // over its parent's persistence.
        std::function<void(GameObject&)> mark = [&](GameObject& g) {
            g.inScene_ = true;
            g.persistent_ = parent->persistent();
            for (auto& ch : g.children_) mark(*ch);
        };
        mark(*raw);
    } else {
        w.insertRoot(std::move(copy), false);
    }
    if (setPose) {
        raw->transform().setPosition(pos);
        raw->transform().setRotation(rot);
    }
    // run order follows creation: number the copy's components now, in tree order
    w.activateInserted(*raw);
    return raw;
}

GameObject* instantiate(const TemplateRef& t, Vec3 position, Quat rotation, GameObject* parent) {
    if (!t) return nullptr;
    auto copy = World::get().cloneTree(t->root());
    copy->setName(t->root().name() + "(Clone)");
    return World::get().placeCopy(std::move(copy), parent, true, position, rotation);
}

// With no pose given, the template's local pose is kept and becomes relative to the parent.
GameObject* instantiate(const TemplateRef& t, GameObject* parent) {
    if (!t) return nullptr;
    auto copy = World::get().cloneTree(t->root());
    copy->setName(t->root().name() + "(Clone)");
    return World::get().placeCopy(std::move(copy), parent, false, {}, {});
}

// The copy becomes a root even if the original has a parent.
GameObject* instantiate(GameObject& original, Vec3 position, Quat rotation) {
    auto copy = World::get().cloneTree(original);
    copy->setName(original.name() + "(Clone)");
    return World::get().placeCopy(std::move(copy), nullptr, true, position, rotation);
}

void destroy(GameObject* object, float delay) { World::get().requestDestroy(object, delay); }
void destroy(Component* c) { World::get().requestDestroy(c); }
void dontDestroyOnLoad(GameObject& object) { World::get().moveToPersistent(object); }

std::vector<GameObject*> allActiveObjects() { return World::get().activeObjects(); }
namespace detail {
const std::vector<GameObject*>& activeObjectsView() { return World::get().activeObjectsView(); }
const std::vector<GameObject*>& sceneObjectsView() { return World::get().sceneObjectsView(); }
uint64_t sceneEpoch() { return World::structureEpoch(); }
uint64_t activityEpoch() { return World::activityEpoch(); }
}  // namespace detail

GameObject* findObject(std::string_view name) {
    for (GameObject* g : detail::activeObjectsView())
        if (g->name() == name) return g;
    return nullptr;
}
GameObject* findWithTag(std::string_view tag) {
    // Scripts look the player up by tag every frame, often before it exists: the objects
    // carrying each asked-for tag are kept until objects or tags next change, and the first
    // active one is picked from those few.
    struct Answer {
        uint64_t epoch = 0;
        std::string tag;
        std::vector<GameObject*> tagged;  // active or not, scene order
    };
    static auto& answers = *new std::array<Answer, 4>();  // never destroyed: asked during exit too
    static size_t next = 0;
    const uint64_t epoch = World::structureEpoch();
    Answer* answer = nullptr;
    // Entries from an older epoch simply stop matching, so nothing has to flush them. This also
    // protects the stored pointers, since destroying an object moves the epoch.
    for (Answer& a : answers)
        if (a.epoch == epoch && a.tag == tag) answer = &a;
    if (!answer) {
        // The four slots are refilled in turn, so a fifth tag asked for within one epoch replaces
        // the slot filled longest ago.
        answer = &answers[next++ % answers.size()];
        answer->epoch = epoch;
        answer->tag = tag;
        answer->tagged.clear();
        for (GameObject* g : detail::sceneObjectsView())
            if (g->tag() == tag) answer->tagged.push_back(g);
    }
    for (GameObject* g : answer->tagged)
        if (g->activeInHierarchy()) return g;
    return nullptr;
}
std::vector<GameObject*> findObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* g : detail::activeObjectsView())
        if (g->tag() == tag) out.push_back(g);
    return out;
}

// The given root keeps its own layer; only what lies below it changes.
void setLayerOfDescendants(GameObject& root, int layer) {
    for (const auto& ch : root.children()) {
        ch->setLayer(layer);
        setLayerOfDescendants(*ch, layer);
    }
}

// ---------------------------------------------------------------- Template

Template::Template(std::string path, std::unique_ptr<GameObject> root) : path_(std::move(path)), root_(std::move(root)) {
    // Reads the member because the parameter has already been moved from. The root must not be
    // null.
    World::markPrototype(*root_);
}
Template::~Template() = default;

}  // namespace eng
