#pragma once
// The physics components of platform/physics.h in the frame loop. Each physics step:
//   1. shapes: colliders and wheels join the nearest body up their parents (or stay static);
//      added, removed or reshaped ones are (re)built; objects' layers are applied
//   2. poses: an object moved by code since the last step (a script, a respawn) moves its
//      body (teleport) or its static collider; wheel settings and torques are pushed
//   3. the world steps once by the physics step time
//   4. bodies write their poses back to their objects' transforms
//   5. events, in the world's order (trigger events, then collision events, each in a fixed
//      pair order, each pair from both sides): each goes to every component of the receiving
//      collider's object, in component order, then to every component of its body's object
//      when that is another object. Disabled components get them too; components and objects
//      being destroyed, and hidden objects, do not.
// Bodies, colliders and wheels leave the world the moment their component is disabled, hidden
// or destroyed.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/system.h"
#include "engine/physics/physics_world.h"
#include "platform/physics.h"

namespace eng::physics {

class PhysicsSystem : public System {
public:
    /// The process-wide system; hooked into the frame loop on first use.
    static PhysicsSystem& get();

    int order() const override { return -1000; }
    void physicsStep(float stepSeconds) override;

    PhysicsWorld& world() { return *world_; }
    /// A fresh world with the standard layers and default settings (tests). Every physics
    /// component should already have left; any still there is taken out of physics (as if
    /// disabled) with an error line naming the first.
    void reset();
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) {
        queriesHitTriggers_ = hit;
        world_->setQueriesHitTriggers(hit);
    }

    // ---- called by the components ----
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    /// Shape, trigger flag or material changed: rebuilt before the next step or query.
    void colliderChanged(Collider& c);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    void bodyMoved(Rigidbody& rb);  ///< after movePosition/moveRotation: pose written back
    void bodyTeleported(Rigidbody& rb);  ///< after setPosition/setRotation
    void ignore(Collider& a, Collider& b, bool ignore);

    /// Builds what waits to be built (before queries; steps do it themselves).
    void syncShapes();
    Collider* colliderOf(ColliderId id) const;

    static BodyId bodyId(PhysicsHandle h) { return {h.index, h.generation}; }
    static ColliderId colliderId(PhysicsHandle h) { return {h.index, h.generation}; }
    static WheelId wheelId(PhysicsHandle h) { return {h.index, h.generation}; }
    template <typename Tag>
    static PhysicsHandle handle(Handle<Tag> h) { return {h.index, h.generation}; }

private:
    PhysicsSystem();
    struct BodyEntry {
        Rigidbody* rb = nullptr;
        Vec3 lastPosition;  // the object's pose when last synced with the body
        Quat lastRotation;
        bool moved = false;  // a kinematic move is pending
    };
    struct ColliderEntry {
        Collider* c = nullptr;
        bool built = false;
        Rigidbody* body = nullptr;  // the body it was built into
        Pose pose;                  // built pose: in the body's frame, or in the world
        Vec3 center;                // the component's center it was built with
        Vec3 scale;                 // object scale it was built with
        int layer = 0;
        bool terrain = false;       // a TerrainCollider: placed once, never follows its object
        // Its object's transforms when last compared (World::structureEpoch, chainVersion):
        // while both stay the same its pose and scale are as they were.
        uint64_t seenStructure = 0, seenVersion = 0;
        bool watched = false;  // static: its object and parents are watched (Transform::watch)
    };
    struct WheelEntry {
        WheelCollider* w = nullptr;
        Rigidbody* body = nullptr;
        Pose pose;  // in the body's frame
        bool warned = false;
        // What the pose was last worked out from (World::structureEpoch, chainVersionBelow the
        // body, the body's scale, the wheel's centre).
        uint64_t seenStructure = 0, seenVersion = 0;
        Vec3 seenTopScale, seenCenter;
    };

    void buildCollider(ColliderEntry& e, Rigidbody* body);
    void dropCollider(ColliderEntry& e);
    void buildWheel(WheelEntry& e, Rigidbody* body);
    void pushPoses();
    void pushCollider(ColliderEntry& e, uint64_t structure);
    void pushWheels();
    void pullPoses();
    void deliverEvents();
    MaterialId materialFor(const PhysicMaterial& m);

    std::unique_ptr<PhysicsWorld> world_;
    uint64_t nextSerial_ = 1;
    // Keyed by serial, so every pass runs in registration order.
    std::map<uint64_t, BodyEntry> bodies_;
    std::map<uint64_t, ColliderEntry> colliders_;
    std::map<uint64_t, WheelEntry> wheels_;
    std::set<std::pair<uint64_t, uint64_t>> ignoredPairs_;  // collider serials, smaller first
    std::map<std::tuple<std::string, float, float, float, float>, MaterialId> materials_;
    bool shapesDirty_ = false;
    // When the static colliders were last looked at: World::structureEpoch,
    // Transform::watchedWrites, GameObject::layerEpoch; and whether a collider was built or
    // dropped since. Until one of them moves, a step looks at bodyColliders_ only.
    uint64_t staticStructure_ = 0, staticWrites_ = 0, staticLayers_ = 0;
    bool collidersChanged_ = true;
    std::vector<ColliderEntry*> bodyColliders_;  // built on a body, in serial order
    bool queriesHitTriggers_ = true;
};

}  // namespace eng::physics
