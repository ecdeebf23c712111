/*
 * Keeps objects in owned trees and takes their components from creation through first frame,
 * per-frame calls and teardown. New components gather in a pending list and are merged into sorted
 * run lists between passes, so a loop over a run list is not disturbed by what its calls create.
 * Destroy requests only set flags and queue pointers; the memory goes at the end of the frame or
 * on a scene unload, which keeps raw pointers usable until then. Callbacks can change almost
 * anything, so loops re-check flags and life tokens around each call. Two epoch counters tell the
 * cached object lists when to rebuild.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <typeindex>
#include <unordered_map>

#include "engine/core/frame_profile.h"
#include "engine/core/time_state.h"
#include "platform/log.h"
#include "platform/time.h"

namespace eng {

namespace {
constexpr double kWaitEpsilon = 1e-4;  // frame-quantised waits: tolerate float rounding
constexpr int kMaxStepsPerFrame = 8;   // no spiral of death after a long stall

}  // namespace

World& World::get() {
    static World w;
    return w;
}

// ---------------------------------------------------------------- systems

void World::addSystem(System* s) {
    if (std::find(systems_.begin(), systems_.end(), s) != systems_.end()) return;  // once only
    systems_.push_back(s);
    // The sort is stable, so systems with equal order() run in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](System* a, System* b) { return a->order() < b->order(); });
}
void World::removeSystem(System* s) { std::erase(systems_, s); }
void World::notifySystems(bool loaded) {
    for (System* s : systems_) {
        if (loaded) s->sceneLoaded();
        else s->sceneUnloading();
    }
}

// ---------------------------------------------------------------- objects

GameObject* World::newObject(std::string name, GameObject* parent) {
    auto obj = newDetached(std::move(name));
    GameObject* raw = obj.get();
    // A child takes its scene and persistence flags from the parent. Under a detached parent
    // inScene_ stays false and no lifecycle call runs until the whole tree is inserted.
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
        structureChanged();
        setInSceneTree(*raw, parent->inScene_, parent->persistent_);
        if (raw->inScene_) activateInserted(*raw);
    } else {
        insertRoot(std::move(obj));
    }
    return raw;
}

std::unique_ptr<GameObject> World::newDetached(std::string name) {
    std::unique_ptr<GameObject> g(new GameObject());
    g->name_ = std::move(name);
    g->transform_.owner_ = g.get();
    return g;
}

// Takes ownership and marks the whole tree as in the scene and not persistent. With activate false
// no callback runs, and the caller must follow up with activateInserted.
GameObject* World::insertRoot(std::unique_ptr<GameObject> root, bool activate) {
    GameObject* raw = root.get();
    raw->parent_ = nullptr;
    sceneRoots_.push_back(std::move(root));
    structureChanged();
    setInSceneTree(*raw, true, false);
    if (activate) activateInserted(*raw);
    return raw;
}

// Descendants carry the same flags as their root. ownerSlot and reparent rely on this: when a
// child becomes a root, its own persistent_ flag picks the root list it belongs to.
void World::setInSceneTree(GameObject& obj, bool inScene, bool persistent) {
    obj.inScene_ = inScene;
    obj.persistent_ = persistent;
    for (auto& ch : obj.children_) setInSceneTree(*ch, inScene, persistent);
}

// Works out the active flags of the whole tree before the first onCreate, so a callback that looks
// at a sibling or child sees its final state. The list of objects turned off is not used here.
void World::activateInserted(GameObject& root) {
    std::vector<GameObject*> on, off;
    bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
    refreshActive(root, parentActive, on, off);
    for (GameObject* g : on) createAndEnable(*g);
}

// Recomputes activeInHierarchy for a subtree, collecting the objects whose state changed
// (pre-order), without running any calls yet.
void World::refreshActive(GameObject& obj, bool parentActive, std::vector<GameObject*>& turnedOn,
                          std::vector<GameObject*>& turnedOff) {
    // An object is active only if it is in the scene, its parent is active, its own flag is set
    // and it is not a prototype. A child with activeSelf_ true under a hidden parent therefore
    // yields false.
    bool now = obj.inScene_ && parentActive && obj.activeSelf_ && !obj.prototype_;
    if (now != obj.activeInHierarchy_) {
        obj.activeInHierarchy_ = now;
        activityChanged();
        (now ? turnedOn : turnedOff).push_back(&obj);
    }
    for (auto& ch : obj.children_) refreshActive(*ch, now, turnedOn, turnedOff);
}

// Creates and enables the components of one object in list order. A component added inside
// onCreate is handled at once by componentAttached; when the loop reaches it, created_ and
// activeCalled_ are already set and nothing runs twice.
void World::createAndEnable(GameObject& obj) {
    // Index loop: on create may add components to this object.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        // Tested on each pass because the previous component's callback may have hidden or
        // destroyed the object.
        if (!obj.activeInHierarchy_ || obj.destroying_) return;
        Component& c = *obj.components_[i];
        if (c.destroying_) continue;
        if (!c.created_) {
            // Set before onCreate so that a callback leading back here cannot create the component
            // a second time.
            c.created_ = true;
            joinOrder(c);
            c.onCreate();
        }
        if (c.enabled_ && !c.destroying_ && obj.activeInHierarchy_) enableComponent(c);
    }
}

// activeCalled_ pairs the calls: onEnable runs only after a matching onDisable or for the first
// time. It is set before the callback, so enabling again from inside onEnable does nothing.
void World::enableComponent(Component& c) {
    if (c.activeCalled_) return;
    c.activeCalled_ = true;
    // Queued on each enable until started_ is set, so the same component can be in the list twice.
    // flushFirstFrames skips the second entry.
    if (!c.started_) firstFrames_.push_back(&c);
    c.onEnable();
}

void World::disableComponent(Component& c) {
    if (!c.activeCalled_) return;
    c.activeCalled_ = false;
    c.onDisable();
}

// queued_ is never reset in this code, so a component enters pending_ once and gets one place in
// each run list it joins, however often it is hidden and shown.
void World::joinOrder(Component& c) {
    if (c.queued_) return;
    c.queued_ = true;
    pending_.push_back(&c);
}

// Sorts the newcomers and merges them into the run lists. Must not run while one of those lists is
// being looped over, since the merge shifts elements; frame() calls it, through flushFirstFrames,
// before its loops.
void World::mergePending() {
    if (pending_.empty()) return;
    // Lower executionOrder runs first and seq_ breaks ties by age. With (order, seq) pairs (0,1)
    // and (10,2) listed, a pending (0,3) lands between them.
    auto cmp = [](const Component* a, const Component* b) {
        int oa = a->type().executionOrder, ob = b->type().executionOrder;
        return oa != ob ? oa < ob : a->seq_ < b->seq_;
    };
    std::sort(pending_.begin(), pending_.end(), cmp);
    auto mergeInto = [&](std::vector<Component*>& list, auto wants) {
        size_t mid = list.size();
        for (Component* c : pending_)
            if (wants(*c)) list.push_back(c);
        // inplace_merge needs both halves sorted by the same rule. The front half is sorted from
        // earlier merges, and the appended half keeps the order of pending_.
        if (list.size() != mid)
            std::inplace_merge(list.begin(), list.begin() + static_cast<long>(mid), list.end(), cmp);
    };
    // A class registered under its base's type may override what the base does not: such
    // components join every list.
    auto own = [](const Component& c) { return c.type().cppType == std::type_index(typeid(c)); };
    mergeInto(order_, [](const Component&) { return true; });
    mergeInto(stepOrder_, [&](const Component& c) { return !own(c) || c.type().overridesPhysicsStep; });
    mergeInto(frameOrder_, [&](const Component& c) { return !own(c) || c.type().overridesFrame; });
    mergeInto(afterOrder_, [&](const Component& c) { return !own(c) || c.type().overridesAfterFrame; });
    pending_.clear();
}

// Gives the component its place in age order and, on an active object, runs onCreate and onEnable
// straight away. On an inactive object both wait until createAndEnable runs when the object
// becomes active.
void World::componentAttached(Component& c) {
    c.seq_ = nextSeq_++;
    structureChanged();
    GameObject& obj = *c.owner_;
    if (!obj.activeInHierarchy_ || obj.destroying_) return;
    c.created_ = true;
    joinOrder(c);
    c.onCreate();
    if (c.enabled_ && !c.destroying_ && obj.activeInHierarchy_) enableComponent(c);
}

// Call after anything that may alter an object's effective activity. The flags of the whole
// subtree are final before the first callback. Components that are hidden get onDisable, if they
// had onEnable, and lose their sequences, while their delayed calls stay queued.
void World::activeChanged(GameObject& obj) {
    std::vector<GameObject*> on, off;
    bool parentActive = obj.parent_ ? obj.parent_->activeInHierarchy_ : true;
    refreshActive(obj, parentActive, on, off);
    for (GameObject* g : off) {
        for (auto& c : g->components_) {
            disableComponent(*c);
            stopSequences(*c);  // a hidden object's sequences end
        }
    }
    for (GameObject* g : on) createAndEnable(*g);
}

// Does nothing on a hidden object or before onCreate. The changed enabled_ flag is read later by
// createAndEnable.
void World::enabledChanged(Component& c) {
    if (!c.owner_->activeInHierarchy_ || !c.created_ || c.destroying_) return;
    if (c.enabled_) enableComponent(c);
    else disableComponent(c);
}

// Finds the unique_ptr that owns the object, in its parent's children or in one of the root lists.
// Returns null for an object held elsewhere, such as a detached root. The result is valid only
// until that list changes.
std::unique_ptr<GameObject>* World::ownerSlot(GameObject& obj) {
    auto& list = obj.parent_ ? obj.parent_->children_ : (obj.persistent_ ? persistentRoots_ : sceneRoots_);
    for (auto& p : list)
        if (p.get() == &obj) return &p;
    return nullptr;
}

void World::reparent(GameObject& obj, GameObject* newParent) {
    if (newParent == obj.parent_) return;
    // Walks up from the new parent. Meeting obj on the way would close a loop in the tree and
    // leave it owned by itself.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == &obj) {
            log::error("cannot parent \"", obj.name_, "\" under its own descendant \"", newParent->name_, "\"");
            return;
        }
    std::unique_ptr<GameObject>* slot = ownerSlot(obj);
    if (!slot) return;
    std::unique_ptr<GameObject> holder = std::move(*slot);
    // Must be looked up while parent_ still names the old parent. The move above left an empty
    // slot in this list, which the erase then removes.
    auto& oldList = obj.parent_ ? obj.parent_->children_ : (obj.persistent_ ? persistentRoots_ : sceneRoots_);
    std::erase_if(oldList, [](const auto& p) { return !p; });
    structureChanged();
    obj.parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(holder));
        setInSceneTree(obj, newParent->inScene_, newParent->persistent_);
    } else {
        (obj.persistent_ ? persistentRoots_ : sceneRoots_).push_back(std::move(holder));
    }
    // The new parent may be hidden or detached, or the old one may have been, so activity is
    // worked out again and the matching callbacks run only where it changed.
    activeChanged(obj);
}

// Only roots can be kept, so a child is first cut loose from its parent. The tree then changes
// list without any lifecycle call, because activity does not depend on persistence.
void World::moveToPersistent(GameObject& obj) {
    if (obj.parent_) reparent(obj, nullptr);
    if (obj.persistent_ || !obj.inScene_) return;
    for (auto it = sceneRoots_.begin(); it != sceneRoots_.end(); ++it)
        if (it->get() == &obj) {
            persistentRoots_.push_back(std::move(*it));
            sceneRoots_.erase(it);
            structureChanged();
            break;
        }
    setInSceneTree(obj, true, true);
}

// Returns the cached list while the structure epoch is unchanged. The cache epoch starts at 0 and
// the global one at 1, so the first call builds it.
const std::vector<GameObject*>& World::sceneObjectsView() const {
    if (sceneCacheEpoch_ == structureEpoch_) return sceneCache_;
    std::vector<GameObject*>& out = sceneCache_;
    out.clear();
    std::vector<const GameObject*> stack;
    auto walk = [&](const std::vector<std::unique_ptr<GameObject>>& roots) {
        // Pushed in reverse because the stack pops the last entry first. For root A with children
        // B and C, C is pushed before B and the output is A, B, C.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            const GameObject* g = stack.back();
            stack.pop_back();
            if (g->destroying_) continue;  // its whole subtree goes with it
            out.push_back(const_cast<GameObject*>(g));
            for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
        }
    };
    walk(sceneRoots_);
    walk(persistentRoots_);
    sceneCacheEpoch_ = structureEpoch_;
    return out;
}

// Needs both epochs to match: showing or hiding an object leaves the structure alone but changes
// this filtered list.
const std::vector<GameObject*>& World::activeObjectsView() const {
    if (activeCacheEpoch_ == structureEpoch_ && activeCacheActivity_ == activityEpoch_) return activeCache_;
    const std::vector<GameObject*>& all = sceneObjectsView();
    activeCache_.clear();
    for (GameObject* g : all)
        if (g->activeInHierarchy_) activeCache_.push_back(g);
    activeCacheEpoch_ = structureEpoch_;
    activeCacheActivity_ = activityEpoch_;
    return activeCache_;
}

void World::adoptChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    child->parent_ = &parent;
    parent.children_.push_back(std::move(child));
}

// A prototype never counts as active, so its components get no lifecycle calls even inside the
// scene. cloneTree does not copy this flag, which lets the copies become active.
void World::markPrototype(GameObject& root) {
    root.prototype_ = true;
    for (auto& ch : root.children_) markPrototype(*ch);
}

// ---------------------------------------------------------------- cloning

namespace {
// Translates pointers from the source tree to the copy. A pointer not in the tables, null
// included, comes back unchanged, so references to objects outside the tree still point at the
// originals.
class TreeCloneContext final : public CloneContext {
public:
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* map(GameObject* o) const override {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const override {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};
}  // namespace

// Works in two passes: build all objects and components, then copy the fields. A field on a parent
// may refer to a child that is built later, and it can be remapped only once the tables are
// complete. No lifecycle call runs here.
std::unique_ptr<GameObject> World::cloneTree(const GameObject& src) {
    TreeCloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::function<std::unique_ptr<GameObject>(const GameObject&)> copyNode =
        [&](const GameObject& s) {
            auto d = newDetached(s.name_);
            d->tag_ = s.tag_;
            d->layer_ = s.layer_;
            d->activeSelf_ = s.activeSelf_;
            d->transform_.localPos_ = s.transform_.localPos_;
            d->transform_.localRot_ = s.transform_.localRot_;
            d->transform_.localScale_ = s.transform_.localScale_;
            ctx.objects[&s] = d.get();
            for (const auto& c : s.components_) {
                // Components being destroyed, or whose type has no create function, are left out.
                // A field that refers to one keeps pointing at the source.
                if (c->destroying_ || !c->type().create) continue;
                std::unique_ptr<Component> nc = c->type().create();
                nc->owner_ = d.get();
                nc->enabled_ = c->enabled_;
                // Copies get fresh numbers, so at equal executionOrder they run after their source
                // and follow tree order among themselves.
                nc->seq_ = nextSeq_++;
                ctx.components[c.get()] = nc.get();
                pairs.emplace_back(c.get(), nc.get());
                d->components_.push_back(std::move(nc));
            }
            for (const auto& ch : s.children_) {
                if (ch->destroying_) continue;
                auto cc = copyNode(*ch);
                cc->parent_ = d.get();
                d->children_.push_back(std::move(cc));
            }
            return d;
        };
    auto root = copyNode(src);
    for (auto& [s, d] : pairs)
        for (const auto& f : s->type().fields) f.copy(s, d, ctx);
    return root;
}

// ---------------------------------------------------------------- destroy

void World::markDestroying(GameObject& obj) {
    obj.destroying_ = true;
    structureChanged();
    for (auto& c : obj.components_) c->destroying_ = true;
    for (auto& ch : obj.children_) markDestroying(*ch);
}

void World::requestDestroy(GameObject* obj, float delay) {
    if (!obj || obj->destroying_) return;
    // A delayed destroy leaves the object unmarked and fully working until it is due. The time is
    // game time, so a delay of 2 at scale 0.5 takes 4 real seconds.
    if (delay > 0) {
        delayedDestroys_.push_back({obj, TimeState::get().gameTime + delay});
        return;
    }
    markDestroying(*obj);
    destroyObjects_.push_back(obj);
}

void World::requestDestroy(Component* c) {
    if (!c || c->destroying_) return;
    c->destroying_ = true;
    structureChanged();
    destroyComponents_.push_back(c);
}

// Removes the remaining traces of a component before it is freed. In a bulk teardown the run lists
// are skipped, and purgeDead must sweep them before the memory goes.
void World::forget(Component& c) {
    if (!bulkTeardown_) {
        std::erase(order_, &c);
        std::erase(stepOrder_, &c);
        std::erase(frameOrder_, &c);
        std::erase(afterOrder_, &c);
        std::erase(pending_, &c);
        std::erase(firstFrames_, &c);
    }
    stopSequences(c);
    std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.owner == &c; });
    // The token is shared with sequences and delayed calls, which can test it after the component
    // itself has been freed.
    c.token_->alive = false;
}

// Runs at most once per component, guarded by the token. onDisable comes before onDestroy, and
// onDestroy runs only if onCreate did. The token dies last, so the component still counts as alive
// inside both callbacks.
void World::teardownComponent(Component& c) {
    if (!c.token_->alive) return;
    if (c.activeCalled_) {
        c.activeCalled_ = false;
        c.onDisable();
    }
    if (c.created_) c.onDestroy();
    forget(c);
}

// An object's own components are torn down before its children. Nothing is freed here, so
// callbacks can still reach the rest of the tree.
void World::teardown(GameObject& obj) {
    if (!obj.token_->alive) return;
    for (auto& c : obj.components_) teardownComponent(*c);
    for (auto& ch : obj.children_) teardown(*ch);
    obj.token_->alive = false;
}

void World::detachAndFree(GameObject& obj) {
    std::unique_ptr<GameObject>* slot = ownerSlot(obj);
    if (!slot) return;
    // Ownership moves to a local and the list is tidied first, so the tree is freed only after no
    // list holds it.
    std::unique_ptr<GameObject> dying = std::move(*slot);
    auto& list = obj.parent_ ? obj.parent_->children_ : (obj.persistent_ ? persistentRoots_ : sceneRoots_);
    std::erase_if(list, [](const auto& p) { return !p; });
    structureChanged();
    // `dying` frees the tree here
}

void World::processDestroys() {
    double now = TimeState::get().gameTime;
    // The index advances only when an entry stays, because an erase moves the next one into its
    // place. An entry whose reference has become empty is dropped.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (!delayedDestroys_[i].obj) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else if (now + kWaitEpsilon >= delayedDestroys_[i].due) {
            GameObject* g = delayedDestroys_[i].obj.get();
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            requestDestroy(g, 0);
        } else {
            ++i;
        }
    }
    // on destroy may ask for more destroys: loop until none are left
    for (int guard = 0; guard < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++guard) {
        // Taken into a local so that requests made by the callbacks collect in the emptied member
        // for the next round. After 64 rounds the rest waits for the next frame.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* c : comps) {
            if (!c->token_->alive) continue;
            GameObject& owner = *c->owner_;
            if (owner.destroying_) continue;  // goes with its object
            teardownComponent(*c);
            std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
            structureChanged();
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (GameObject* g : objs)
            if (g->token_->alive) teardown(*g);
        // free only the tops of the destroyed subtrees, found before anything is freed
        std::vector<GameObject*> tops;
        // If a child was queued and then its parent, both are in objs, but freeing the parent
        // frees the child too. Only the parent goes into tops, so no freed object is touched.
        for (GameObject* g : objs) {
            bool under = false;
            for (GameObject* p = g->parent_; p && !under; p = p->parent_)
                under = std::find(objs.begin(), objs.end(), p) != objs.end();
            if (!under && std::find(tops.begin(), tops.end(), g) == tops.end()) tops.push_back(g);
        }
        for (GameObject* g : tops) detachAndFree(*g);
    }
}

void World::unloadScene() {
    // on destroy may create objects; those join the next scene's list, not this one
    std::erase_if(destroyObjects_, [](GameObject* g) { return !g->persistent(); });
    std::erase_if(destroyComponents_, [](Component* c) { return !c->gameObject().persistent(); });
    auto roots = std::move(sceneRoots_);
    sceneRoots_.clear();
    structureChanged();
    // All roots are marked before any teardown, so a callback in one tree already sees the objects
    // of the others as being destroyed.
    for (auto& r : roots) markDestroying(*r);
    // One pass over the run lists afterwards instead of a search per component.
    bulkTeardown_ = true;
    for (auto& r : roots) teardown(*r);
    bulkTeardown_ = false;
    // Must come before roots.clear(): it reads each component's token through the component, which
    // has to be still allocated.
    purgeDead();
    roots.clear();
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.obj; });
}

void World::purgeDead() {
    auto dead = [](const Component* c) { return !c->token_->alive; };
    for (auto* list : {&order_, &stepOrder_, &frameOrder_, &afterOrder_, &pending_, &firstFrames_})
        std::erase_if(*list, dead);
}

void World::clearAll() {
    unloadScene();
    auto roots = std::move(persistentRoots_);
    persistentRoots_.clear();
    structureChanged();
    for (auto& r : roots) markDestroying(*r);
    bulkTeardown_ = true;
    for (auto& r : roots) teardown(*r);
    bulkTeardown_ = false;
    purgeDead();
    roots.clear();
    // Sequences of components torn down above were already destroyed and hold an empty handle. The
    // test keeps a coroutine frame from being destroyed twice.
    for (auto& s : sequences_)
        if (s.h) s.h.destroy();
    sequences_.clear();
    invokes_.clear();
    order_.clear();
    stepOrder_.clear();
    frameOrder_.clear();
    afterOrder_.clear();
    pending_.clear();
    firstFrames_.clear();
    delayedDestroys_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
}

// ---------------------------------------------------------------- sequences

SequenceId World::startSequence(Component& owner, Sequence s) {
    if (!s.valid()) return {};
    if (owner.destroying_ || !owner.owner_->activeInHierarchy_) {
        log::warning("sequence not started on \"", owner.name(), "\" (", owner.type().name,
                     "): its object is inactive or being destroyed");
        return {};
    }
    auto& t = TimeState::get();
    RunningSequence rs{nextSequenceId_++, &owner, owner.token_, s.release(), t.gameTime, t.realTime, t.frameCount};
    uint64_t id = rs.id;
    // The record is still a local here, so the body can start other sequences and grow sequences_
    // without moving it.
    rs.h.resume();  // runs up to its first wait
    // A sequence that ends without waiting gets a valid id but is never listed, so stopping it
    // later finds nothing.
    if (rs.h.done()) {
        rs.h.destroy();
        return {id};
    }
    rs.startGameTime = t.gameTime;
    rs.startRealTime = t.realTime;
    rs.startFrame = t.frameCount;
    sequences_.push_back(std::move(rs));
    return {id};
}

// The entry is emptied but not erased, because resumeSequences may be walking the list by index.
// It sweeps out empty entries at its end.
void World::stopSequence(Component& owner, SequenceId id) {
    for (auto& s : sequences_)
        if (s.id == id.value && s.owner == &owner && s.h) {
            s.h.destroy();
            s.h = {};
        }
}

void World::stopSequences(Component& owner) {
    for (auto& s : sequences_)
        if (s.owner == &owner && s.h) {
            s.h.destroy();
            s.h = {};
        }
}

void World::resume(RunningSequence& s) {
    auto& t = TimeState::get();
    s.h.resume();
    s.startGameTime = t.gameTime;
    s.startRealTime = t.realTime;
    s.startFrame = t.frameCount;
}

void World::resumeSequences() {
    auto& t = TimeState::get();
    size_t n = sequences_.size();  // sequences started while resuming wait for next frame
    for (size_t i = 0; i < n; ++i) {
        RunningSequence& s = sequences_[i];
        if (!s.h) continue;
        if (!s.token->alive || s.owner->destroying_ || !s.owner->owner_->activeInHierarchy_) {
            s.h.destroy();
            s.h = {};
            continue;
        }
        auto& p = s.h.promise();
        bool due = false;
        // Frame and time waits need a later frame than the one they began in: a wait begun in
        // frame 10 ends in frame 11 at the earliest. A 0.5 s wait begun at game time 2.0 is due
        // from about 2.4999 on, thanks to the epsilon. Until is tested without the frame condition
        // and can end in the same frame.
        switch (p.wait) {
            case Sequence::WaitKind::None:
            case Sequence::WaitKind::Frame: due = t.frameCount > s.startFrame; break;
            case Sequence::WaitKind::Seconds:
                due = t.frameCount > s.startFrame && t.gameTime - s.startGameTime + kWaitEpsilon >= p.remaining;
                break;
            case Sequence::WaitKind::RealSeconds:
                due = t.frameCount > s.startFrame && t.realTime - s.startRealTime + kWaitEpsilon >= p.remaining;
                break;
            case Sequence::WaitKind::Until: due = !p.until || p.until(); break;
        }
        if (!due) continue;
        // Cleared before resuming so that the old wait cannot be taken for a new one; the body
        // sets its next wait itself.
        p.wait = Sequence::WaitKind::None;
        p.until = nullptr;
        // `s` may move if the sequence starts another one: keep the handle locally.
        Sequence::Handle h = s.h;
        size_t index = i;
        timedCall(*s.owner, [h] { h.resume(); });
        // Looked up again by index, since starting another sequence may have reallocated the
        // vector and left `s` dangling.
        RunningSequence& again = sequences_[index];
        if (h.done()) {
            h.destroy();
            again.h = {};
        } else {
            again.startGameTime = t.gameTime;
            again.startRealTime = t.realTime;
            again.startFrame = t.frameCount;
        }
    }
    std::erase_if(sequences_, [](const RunningSequence& s) { return !s.h; });
}

// ---------------------------------------------------------------- delayed calls

void World::addInvoke(Component& owner, std::string method, float delay, float interval, bool repeating) {
    if (!owner.type().findMethod(method)) {
        log::error("delayed call \"", method, "\" on \"", owner.name(), "\": ", owner.type().name,
                   " has no method of that name");
        return;
    }
    invokes_.push_back({&owner, owner.token_, std::move(method), TimeState::get().gameTime + std::max(0.0f, delay),
                        interval, repeating});
}

void World::cancelInvokes(Component& owner, std::string_view method, bool all) {
    std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.owner == &owner && (all || p.method == method); });
}

bool World::isInvoking(const Component& owner, std::string_view method) const {
    for (const auto& p : invokes_)
        if (p.owner == &owner && p.method == method && p.token->alive) return true;
    return false;
}

// Picks out the due calls and then runs them. A due call on a hidden object stays listed and runs
// once the object is shown again.
void World::runInvokes() {
    double now = TimeState::get().gameTime;
    // Collect the due ones first: a call may schedule or cancel others.
    std::vector<PendingInvoke> due;
    for (size_t i = 0; i < invokes_.size();) {
        PendingInvoke& p = invokes_[i];
        if (!p.token->alive || p.owner->destroying_) {
            invokes_.erase(invokes_.begin() + static_cast<long>(i));
            continue;
        }
        if (p.owner->owner_->activeInHierarchy_ && now + kWaitEpsilon >= p.due) {
            due.push_back(p);
            if (p.repeating) {
                // Adds to the due time and not to the current time, which keeps the rhythm: due
                // 1.0, interval 0.5 and now 1.2 gives 1.5, not 1.7.
                p.due += p.interval > 0 ? p.interval : 0;
                // Without a positive interval the call repeats once per frame: it is collected
                // once per pass, and this due time has passed by the next one.
                if (p.interval <= 0) p.due = now + 1e-9;
                ++i;
            } else {
                invokes_.erase(invokes_.begin() + static_cast<long>(i));
            }
            continue;
        }
        ++i;
    }
    for (auto& p : due) {
        // An earlier call in this pass may have destroyed the owner. The token is tested first
        // because the owner pointer may be used only while it is alive.
        if (!p.token->alive || p.owner->destroying_) continue;
        // a cancel during this pass drops repeating calls not yet run
        if (p.repeating && !isInvoking(*p.owner, p.method)) continue;
        timedCall(*p.owner, [&p] { p.owner->call(p.method); });
    }
}

// ---------------------------------------------------------------- frame

bool World::eligible(const Component& c) const {
    return c.enabled_ && c.started_ && !c.destroying_ && c.owner_->activeInHierarchy_;
}

void World::flushFirstFrames() {
    // Each round takes the queue as it stands; components enabled by an onFirstFrame go into the
    // next round. The limit of 16 stops endless spawning, and what is left waits for the next
    // flush.
    for (int guard = 0; guard < 16 && !firstFrames_.empty(); ++guard) {
        mergePending();
        auto batch = std::move(firstFrames_);
        firstFrames_.clear();
        std::sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            int oa = a->type().executionOrder, ob = b->type().executionOrder;
            return oa != ob ? oa < ob : a->seq_ < b->seq_;
        });
        for (Component* c : batch) {
            if (c->started_ || c->destroying_ || !c->token_->alive) continue;
            // disabled or hidden again before its first frame: it starts when next enabled
            if (!c->enabled_ || !c->owner_->activeInHierarchy_) continue;
            c->started_ = true;
            timedCall(*c, [c] { c->onFirstFrame(); });
        }
    }
    // Also brings in components that were created by the last batch or are disabled, since those
    // may be pending with no first frame queued.
    mergePending();
}

// Advances the clocks first, so the hook and all calls see the new frame's time. With dt 0.016 and
// scale 0.5, game time gains 0.008 and real time 0.016.
void World::frame(float dt) {
    auto& t = TimeState::get();
    t.unscaledFrameTime = dt;
    t.frameTime = dt * t.scale;
    t.realTime += dt;
    t.gameTime += t.frameTime;
    ++t.frameCount;
    FrameProfile::beginFrame(t.frameCount);
    const auto frameStart = FrameProfile::on() ? FrameProfile::Clock::now() : FrameProfile::Clock::time_point{};

    if (beforeFrame) beforeFrame();  // 1: pending scene load
    flushFirstFrames();              // 2

    // 3: physics steps
    t.physicsAccumulator += t.frameTime;
    int steps = 0;
    // Runs fixed steps until less than one is owed: with stepTime 0.02, an empty accumulator and
    // 0.05 of frame time, two steps run and 0.01 carries over. The small tolerance keeps rounding
    // from delaying a step. At scale 0 no step runs, whatever has accumulated.
    while (t.physicsAccumulator + 1e-9 >= t.stepTime && t.scale > 0) {
        // The ninth step is refused and the time still owed is dropped. A 0.5 s stall at stepTime
        // 0.02 owes 25 steps, of which 8 run.
        if (++steps > kMaxStepsPerFrame) {
            t.physicsAccumulator = 0;
            break;
        }
        t.physicsAccumulator -= t.stepTime;
        // Repeated for each step, so components made by the previous step have their first frame
        // before this one calls them.
        flushFirstFrames();
        t.inPhysicsStep = true;
        for (size_t i = 0, n = stepOrder_.size(); i < n; ++i)
            if (Component* c = stepOrder_[i]; eligible(*c)) timedCall(*c, [c] { c->onPhysicsStep(); });
        for (System* s : systems_) timedCall(*s, [s, &t] { s->physicsStep(t.stepTime); });
        t.inPhysicsStep = false;
    }

    for (System* s : systems_) timedCall(*s, [s] { s->beginFrame(); });  // 4

    flushFirstFrames();  // 5
    // The count is fixed before the loop, and components created meanwhile wait in pending_.
    // Eligibility is tested just before each call because an earlier one may have disabled or
    // destroyed this component.
    for (size_t i = 0, n = frameOrder_.size(); i < n; ++i)
        if (Component* c = frameOrder_[i]; eligible(*c)) timedCall(*c, [c] { c->onFrame(); });

    runInvokes();       // 6
    resumeSequences();  // 7
    for (System* s : systems_) timedCall(*s, [s] { s->afterSequences(); });

    flushFirstFrames();  // 8
    for (size_t i = 0, n = afterOrder_.size(); i < n; ++i)
        if (Component* c = afterOrder_[i]; eligible(*c)) timedCall(*c, [c] { c->onAfterFrame(); });

    for (System* s : systems_) timedCall(*s, [s] { s->render(); });  // 9
    // Comes after render, so objects destroyed during this frame stay allocated while the loops
    // and systems above may still hold pointers to them.
    processDestroys();                                                 // 10
    if (FrameProfile::on()) FrameProfile::endFrame(FrameProfile::Clock::now() - frameStart);
}

}  // namespace eng
