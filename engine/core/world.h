#pragma once
// The runtime that owns the loaded scene's objects, runs the lifecycle calls in order, and
// drives one frame. The order of a frame (see docs/engine.md):
//   1 finish a pending scene load      6 due delayed calls
//   2 pending first-frame calls        7 resume sequences; systems' afterSequences (tweens)
//   3 physics steps (calls, simulate,  8 after-frame calls
//     events)                          9 systems' render
//   4 systems' beginFrame (input, UI) 10 destroys asked for this frame
//   5 every-frame calls

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/system.h"
#include "platform/scene.h"

namespace eng {

class World {
public:
    static World& get();

    // ---- frame ----
    /// Runs one frame of `dt` unscaled seconds.
    void frame(float dt);
    void addSystem(System* system);
    void removeSystem(System* system);
    /// Tells the systems a scene is about to unload (false) or has loaded (true).
    void notifySystems(bool loaded);
    /// Hook run at the start of each frame before anything else (the scene manager's load).
    std::function<void()> beforeFrame;

    // ---- objects ----
    /// A new object; in the scene (root or under parent) unless `detached`.
    GameObject* newObject(std::string name, GameObject* parent);
    std::unique_ptr<GameObject> newDetached(std::string name);
    /// Inserts a detached tree as a scene root and runs its lifecycle.
    GameObject* insertRoot(std::unique_ptr<GameObject> root, bool activate = true);
    /// Runs on create / on enable for a tree just placed in the scene.
    void activateInserted(GameObject& root);
    /// Copies a tree (detached). References inside it are remapped into the copy.
    std::unique_ptr<GameObject> cloneTree(const GameObject& src);
    /// Places a detached copy in the scene (under `parent` when given) and runs its lifecycle.
    GameObject* placeCopy(std::unique_ptr<GameObject> copy, GameObject* parent, bool setPose, Vec3 pos, Quat rot);
    /// Appends a detached child to a detached parent (building trees from data).
    static void adoptChild(GameObject& parent, std::unique_ptr<GameObject> child);
    static void markPrototype(GameObject& root);
    /// Detached building: set the active flag without running calls.
    static void setActiveFlag(GameObject& g, bool active) { g.activeSelf_ = active; }
    void moveToPersistent(GameObject& obj);
    void reparent(GameObject& obj, GameObject* newParent);

    const std::vector<std::unique_ptr<GameObject>>& sceneRoots() const { return sceneRoots_; }
    const std::vector<std::unique_ptr<GameObject>>& persistentRoots() const { return persistentRoots_; }
    /// Active objects, scene roots' trees first, then kept objects, pre-order.
    std::vector<GameObject*> activeObjects() const { return activeObjectsView(); }
    /// The same list without a copy. Valid until the next change to the objects: iterate it
    /// only where nothing can create, destroy, move, show or hide an object meanwhile (the
    /// find calls).
    const std::vector<GameObject*>& activeObjectsView() const;
    /// Every object in the loaded scenes, active or not (not those being destroyed), in the
    /// same order; rebuilt only when objects come, go or move, not when one is shown or hidden.
    const std::vector<GameObject*>& sceneObjectsView() const;
    /// Any change to which objects exist, where they hang, their tags or their components.
    static void structureChanged() { ++structureEpoch_; }
    static uint64_t structureEpoch() { return structureEpoch_; }
    /// An object shown or hidden (its own flag or an ancestor's).
    static void activityChanged() { ++activityEpoch_; }
    static uint64_t activityEpoch() { return activityEpoch_; }

    /// Destroys every object that is not kept across loads, now (scene change).
    void unloadScene();
    /// Destroys everything, kept objects included (shutdown, tests).
    void clearAll();

    // ---- called by GameObject / Component ----
    void componentAttached(Component& c);
    void activeChanged(GameObject& obj);
    void enabledChanged(Component& c);
    void requestDestroy(GameObject* obj, float delay);
    void requestDestroy(Component* c);

    // ---- sequences and delayed calls ----
    SequenceId startSequence(Component& owner, Sequence s);
    void stopSequence(Component& owner, SequenceId id);
    void stopSequences(Component& owner);
    void addInvoke(Component& owner, std::string method, float delay, float interval, bool repeating);
    void cancelInvokes(Component& owner, std::string_view method, bool all);
    bool isInvoking(const Component& owner, std::string_view method) const;
    size_t runningSequenceCount() const { return sequences_.size(); }

    /// Runs pending first-frame calls now.
    void flushFirstFrames();

private:
    World() = default;
    struct RunningSequence {
        uint64_t id;
        Component* owner;
        std::shared_ptr<LifeToken> token;
        Sequence::Handle h;
        double startGameTime;
        double startRealTime;
        long startFrame;
    };
    struct PendingInvoke {
        Component* owner;
        std::shared_ptr<LifeToken> token;
        std::string method;
        double due;
        float interval;
        bool repeating;
    };
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double due;
    };

    void createAndEnable(GameObject& obj);
    void setInSceneTree(GameObject& obj, bool inScene, bool persistent);
    void refreshActive(GameObject& obj, bool parentActive, std::vector<GameObject*>& turnedOn,
                       std::vector<GameObject*>& turnedOff);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void joinOrder(Component& c);
    void mergePending();
    bool eligible(const Component& c) const;
    void resumeSequences();
    void runInvokes();
    void processDestroys();
    void teardown(GameObject& obj);
    void teardownComponent(Component& c);
    void forget(Component& c);
    void detachAndFree(GameObject& obj);
    std::unique_ptr<GameObject>* ownerSlot(GameObject& obj);
    void markDestroying(GameObject& obj);
    void resume(RunningSequence& s);

    std::vector<std::unique_ptr<GameObject>> sceneRoots_;
    std::vector<std::unique_ptr<GameObject>> persistentRoots_;
    std::vector<Component*> order_;    // sorted by (executionOrder, seq)
    // The same order, only the components whose class has that call (most have none).
    std::vector<Component*> stepOrder_, frameOrder_, afterOrder_;
    std::vector<Component*> pending_;  // created, not yet merged into order_
    std::vector<Component*> firstFrames_;
    std::vector<RunningSequence> sequences_;
    std::vector<PendingInvoke> invokes_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<System*> systems_;
    uint64_t nextSeq_ = 1;
    uint64_t nextSequenceId_ = 1;
    bool orderDirty_ = false;
    bool bulkTeardown_ = false;  // a whole scene goes: lists are purged once afterwards
    static inline uint64_t structureEpoch_ = 1;
    static inline uint64_t activityEpoch_ = 1;
    mutable uint64_t sceneCacheEpoch_ = 0;
    mutable std::vector<GameObject*> sceneCache_;
    mutable uint64_t activeCacheEpoch_ = 0, activeCacheActivity_ = 0;
    mutable std::vector<GameObject*> activeCache_;
    void purgeDead();
};

}  // namespace eng
