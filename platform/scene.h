#pragma once
// Scene objects, their transforms and components.
//
// Lifecycle (the full order, with what happens when things change during a call, is written
// down in docs/engine.md and proved by tests/engine/core/lifecycle_test.cpp):
//   on create      once per component, when its object is first active (scene load, create,
//                  clone, add-component); single instances publish themselves here
//   on enable/disable  each time the component becomes active-and-enabled or stops being so
//   on first frame once, before the component's first physics-step or every-frame call
//   on physics step every fixed step (forces, torques, steering)
//   on frame       every frame
//   on after frame after all every-frame calls and sequences (cameras)
//   trigger / collision calls after each physics step; also reach disabled components
//   on destroy     at the end of the frame in which destroy was asked for
// Hidden objects and disabled components get no step, frame or after-frame calls.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/reflect.h"
#include "platform/sequence.h"

namespace eng {

class GameObject;
class Component;
class Collider;  // platform/physics.h
struct Collision;
class World;     // engine/core

class Transform {
public:
    GameObject& gameObject() const { return *owner_; }
    const std::shared_ptr<LifeToken>& lifeToken() const;

    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) {
        localPos_ = p;
        wrote();
    }
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(Quat q) {
        localRot_ = q.normalized();
        wrote();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        wrote();
    }
    /// Euler angles in degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) {
        localRot_ = Quat::euler(e);
        wrote();
    }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q) {
        setPosition(p);
        setRotation(q);
    }
    /// Product of the scales up the hierarchy (exact only without skew).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    /// Local point to world (includes scale).
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    /// Directions: rotation only.
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    Mat4 localToWorldMatrix() const;

    /// Rotates by euler angles (degrees) about own axes, or world axes when `world`.
    void rotate(Vec3 eulerDegrees, bool world = false);
    /// Rotates about `axis` through `point` (world).
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    /// Turns +z towards `target` with +y as close as possible to `up`.
    void lookAt(Vec3 target, Vec3 up = Vec3::up());
    void translate(Vec3 delta, bool world = false);

    Transform* parent() const;
    /// Re-parents (null: scene root). With worldPositionStays the world pose is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* child(int index) const;
    /// Goes up at every write of this transform's local position, rotation or scale. The sum
    /// over the object and its parents (chainVersion), taken with World's structure epoch
    /// (which a change of parent moves), tells a cache of its world pose whether it still holds.
    uint64_t chainVersion() const;
    /// The same sum up to, not including, `top` (all the way up when `top` is not a parent).
    uint64_t chainVersionBelow(const GameObject& top) const;
    /// A watched transform's writes move one count for all of them (watchedWrites): a cache
    /// over many transforms that rarely move (the track's colliders) looks at them only when it
    /// moved. Watching lasts for the object's life.
    void watch() { watched_ = true; }
    static uint64_t watchedWrites() { return watchedWrites_; }
    /// Direct child by name, or null.
    Transform* find(std::string_view name) const;
    Transform* root() const;
    int siblingIndex() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    Vec3 localPos_{};
    Quat localRot_{};
    Vec3 localScale_{1, 1, 1};
    uint64_t version_ = 0;
    bool watched_ = false;
    static inline uint64_t watchedWrites_ = 0;

    void wrote() {
        ++version_;
        if (watched_) ++watchedWrites_;
    }
};

class Component {
public:
    virtual ~Component();
    virtual const TypeInfo& type() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    /// The object's name.
    const std::string& name() const;
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    /// Destroy was asked for; the component gets no more calls.
    bool destroying() const { return destroying_; }

    template <typename T>
    T* getComponent() const;
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* getComponentInParent() const;

    // ---- lifecycle; override what the component needs ----
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    /// Pointer pressed on this object's collider and moved.
    virtual void onDrag() {}
    /// The application went to the background (true) or came back (false).
    virtual void onApplicationPause(bool) {}
    /// After each scene load, on components of objects kept across loads and the new scene.
    virtual void onSceneLoaded() {}

    // ---- timed sequences and calls by name (all on scaled time) ----
    /// Runs `s` up to its first wait now, then between frames. Owned by this component.
    SequenceId startSequence(Sequence s);
    /// Starts the sequence-returning method `method` (with one argument); false and an
    /// error line when the name is unknown.
    bool startSequence(std::string_view method, const CallArg& arg = {});
    void stopSequence(SequenceId id);
    void stopAllSequences();
    /// Calls the method named `method` after `delaySeconds`. A second call with the same
    /// name does not cancel the first.
    void invoke(std::string_view method, float delaySeconds);
    /// Calls `method` after `delaySeconds`, then every `intervalSeconds`.
    void invokeRepeating(std::string_view method, float delaySeconds, float intervalSeconds);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;
    /// Calls a reflected method by name now. False (and an error line) when unknown.
    bool call(std::string_view method, const CallArg& arg = {});

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    uint64_t seq_ = 0;  // position in the run order among equal execution orders
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool activeCalled_ = false;  // on enable delivered and not yet matched by on disable
    bool destroying_ = false;
    bool queued_ = false;  // waiting to join the run order
};

namespace detail {
/// `c` as a T, or null. Checked by reflected type where T declares its own ENG_COMPONENT
/// (a table in each type, filled by one dynamic_cast per pair of types), else by
/// dynamic_cast: game code asks "find the component of this type" every frame.
template <typename T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (std::is_base_of_v<Component, T> && requires { T::staticType(); }) {
        static const bool registered = T::staticType().cppType == std::type_index(typeid(T));
        if (!registered) return dynamic_cast<T*>(c);
        const TypeInfo* t = &c->type();
        const TypeInfo& target = T::staticType();
        if (t == &target) return static_cast<T*>(c);
        auto k = static_cast<size_t>(target.index);
        if (t->isA.size() <= k) t->isA.resize(k + 1, 0);
        if (t->isA[k] == 0) t->isA[k] = dynamic_cast<T*>(c) ? 1 : -1;
        return t->isA[k] > 0 ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// Goes up whenever any object's layer changes.
    static uint64_t layerEpoch() { return layerEpoch_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object (and so its children).
    void setActive(bool active);
    /// Kept across scene loads (only for roots; a child is moved to the root first).
    bool persistent() const { return persistent_; }
    bool destroying() const { return destroying_; }
    /// A template's prototype, never part of a scene.
    bool isPrototype() const { return prototype_; }
    /// Part of the loaded scenes (not a detached tree being built, not a prototype).
    bool inScene() const { return inScene_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* root();
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

    /// Adds a component; its on create and on enable run now when the object is active.
    template <typename T>
    T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    /// Adds a component of a registered type by name; null when unknown.
    Component* addComponent(const TypeInfo& type);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <typename T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    template <typename T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    /// Self first, then children depth-first; active objects only unless includeInactive.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    /// Self first, then up the parents.
    template <typename T>
    T* getComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->getComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject();
    void attach(std::unique_ptr<Component> c);
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroying_) out.push_back(t);
        for (const auto& ch : children_) ch->collectInChildren(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline uint64_t layerEpoch_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once in a scene and active
    bool persistent_ = false;
    bool destroying_ = false;
    bool prototype_ = false;
    bool inScene_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

inline const std::shared_ptr<LifeToken>& Transform::lifeToken() const { return owner_->lifeToken(); }
inline Transform& Component::transform() const { return owner_->transform(); }
inline const std::string& Component::name() const { return owner_->name(); }
template <typename T>
T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <typename T>
T* Component::getComponentInChildren(bool inc) const { return owner_->getComponentInChildren<T>(inc); }
template <typename T>
std::vector<T*> Component::getComponentsInChildren(bool inc) const {
    return owner_->getComponentsInChildren<T>(inc);
}
template <typename T>
T* Component::getComponentInParent() const { return owner_->getComponentInParent<T>(); }

// ---- Templates (objects stored as data, copied into the scene) ----

/// A loaded template: a prototype object tree that is never part of a scene.
class Template {
public:
    explicit Template(std::string path, std::unique_ptr<GameObject> root);
    ~Template();
    const std::string& path() const { return path_; }
    const GameObject& root() const { return *root_; }
    GameObject& root() { return *root_; }

private:
    std::string path_;
    std::unique_ptr<GameObject> root_;
};
using TemplateRef = std::shared_ptr<Template>;

// ---- Creating, finding and destroying objects ----

/// A new empty active object at the scene root (or under `parent`, local pose zero).
GameObject* createObject(std::string name, GameObject* parent = nullptr);
/// A copy of a template at a world pose. The copy is named after the template root with
/// "(Clone)" appended. Null for an empty template.
GameObject* instantiate(const TemplateRef& t, Vec3 position, Quat rotation, GameObject* parent = nullptr);
/// A copy of a template at the template's own pose.
GameObject* instantiate(const TemplateRef& t, GameObject* parent = nullptr);
/// A deep copy of a live object: its hierarchy and every component's current field values;
/// references inside the copied tree point into the copy. On create runs again on the copy.
GameObject* instantiate(GameObject& original, Vec3 position, Quat rotation);
/// Destroys at the end of this frame, or after `delaySeconds` of scaled time.
void destroy(GameObject* object, float delaySeconds = 0);
void destroy(Component* component);
/// Keeps a root object (with its children) across scene loads.
void dontDestroyOnLoad(GameObject& object);

/// Active objects of the loaded scenes only, in scene order.
std::vector<GameObject*> allActiveObjects();
namespace detail {
/// The engine's own list behind allActiveObjects, valid until objects next change.
const std::vector<GameObject*>& activeObjectsView();
/// Every object of the loaded scenes, active or not, in the same order.
const std::vector<GameObject*>& sceneObjectsView();
/// Counts changes to objects, their place, tags and components.
uint64_t sceneEpoch();
/// Counts objects shown or hidden.
uint64_t activityEpoch();
}  // namespace detail
GameObject* findObject(std::string_view name);
GameObject* findWithTag(std::string_view tag);
std::vector<GameObject*> findObjectsWithTag(std::string_view tag);
/// Every component of type T (or derived) on active objects, in scene order. Scripts ask
/// every frame: the components in the scene are listed again only when objects or
/// components come and go, and the active ones picked again only when something is shown
/// or hidden. Valid until then.
template <typename T>
const std::vector<T*>& activeComponentsOfType() {
    static uint64_t sceneEpoch = 0, activeScene = 0, activeActivity = 0;
    // Never destroyed: objects freed during exit may still ask.
    static auto& inScene = *new std::vector<std::pair<T*, const GameObject*>>();
    static auto& active = *new std::vector<T*>();
    if (sceneEpoch != detail::sceneEpoch()) {
        inScene.clear();
        for (GameObject* g : detail::sceneObjectsView())
            for (const auto& c : g->components())
                if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroying()) inScene.emplace_back(t, g);
        sceneEpoch = detail::sceneEpoch();
    }
    if (activeScene != sceneEpoch || activeActivity != detail::activityEpoch()) {
        active.clear();
        for (auto [t, g] : inScene)
            if (g->activeInHierarchy()) active.push_back(t);
        activeScene = sceneEpoch;
        activeActivity = detail::activityEpoch();
    }
    return active;
}
template <typename T>
T* findObjectOfType() {
    const std::vector<T*>& all = activeComponentsOfType<T>();
    return all.empty() ? nullptr : all.front();
}
template <typename T>
std::vector<T*> findObjectsOfType() {
    return activeComponentsOfType<T>();
}

// ---- Layers ----

/// Named physics layers 0..31. "Default" is 0. Unknown names give -1.
class Layers {
public:
    static int nameToLayer(std::string_view name);
    static std::string layerToName(int layer);
    static void define(int layer, std::string name);
    /// Bit mask of the named layers.
    static uint32_t mask(std::initializer_list<std::string_view> names);
};

/// Moves every descendant of `root` (not `root` itself) to `layer`.
void setLayerOfDescendants(GameObject& root, int layer);

}  // namespace eng

#include "platform/field_refs.h"
