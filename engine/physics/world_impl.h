#pragma once
// Internals of PhysicsWorld shared by its .cpp files. Bullet stays behind this header.

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/static_index.h"
#include "engine/physics/triangle_grid.h"

namespace eng::physics {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose fromBt(const btTransform& t) { return {fromBt(t.getOrigin()), fromBt(t.getRotation())}; }

// btCollisionObject::getUserIndex2() tells what an object is; getUserIndex() is its slot.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct BodyRec {
    uint32_t generation = 0;
    bool alive = false;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape emptyShape;
    Vec3 com;                    // centre of mass in the object frame
    bool comSet = false;         // set by the user; otherwise follows the colliders
    float mass = 1, drag = 0, angularDrag = 0.05f;
    bool kinematic = false, useGravity = true;
    std::vector<ColliderId> solids;   // compound child i is solids[i]
    std::vector<ColliderId> triggers; // own collision objects following the body
    std::vector<WheelId> wheels;
    bool hasTargetPos = false, hasTargetRot = false;
    Vec3 targetPos;
    Quat targetRot;
    Vec3 stepStartVelocity;
    uint64_t userData = 0;
    // The object pose last worked out from Bullet's transform, and what it came from: the
    // wheels and scripts ask for it many times between two moves.
    mutable btTransform poseFrom = btTransform(btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0), btVector3(0, 0, 0));
    mutable Vec3 poseFromCom;
    mutable Pose pose;
};

struct ColliderRec {
    uint32_t generation = 0;
    bool alive = false;
    BodyId body;
    Pose localPose;
    bool trigger = false;
    MaterialId material;
    int layer = 0;
    uint64_t userData = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers only
    std::shared_ptr<const TriangleMesh> mesh;
    // A large static mesh collides as pieces of one grid cell each, so that the broadphase
    // skips the far pieces. `shape` and `object` are the first piece. Every piece's shape
    // reads its triangles from its grid (TriangleGridShape).
    struct MeshPiece {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
    };
    std::vector<MeshPiece> morePieces;
    // One per piece, in piece order; each piece object's user pointer is its grid.
    std::vector<std::unique_ptr<TriangleGrid>> probeGrids;
    std::shared_ptr<const TerrainData> terrain;
    std::vector<float> terrainHeights;  // metres, what the Bullet height field reads
    Pose terrainOffset;                 // Bullet centres a height field on its bounds
    float volume = 1;                   // weights the automatic centre of mass
};

struct WheelRec {
    uint32_t generation = 0;
    bool alive = false;
    WheelDef def;
    float motorTorque = 0, brakeTorque = 0, steerAngle = 0;
    float omega = 0;        // rad/s, positive rolling forward
    float spinAngle = 0;    // degrees, 0..360
    float compression = 0;  // m of travel used in the last step
    bool grounded = false;
    WheelHit hit;
    // probe results kept between the two passes of a step
    float load = 0;
    float groundGrip = 1;  // wheelGrip of the ground's material
    BodyId groundBody;
};

struct ColliderPair {
    ColliderId a, b;  // a < b
    auto operator<=>(const ColliderPair&) const = default;
};
struct TriggerKey {
    ColliderId trigger;
    uint64_t other;  // the other side's body (high bit set) or collider
    auto operator<=>(const TriggerKey&) const = default;
};
struct TriggerState { ColliderId otherCollider; bool seen = false; };
struct CollisionState {
    bool seen = false;
    std::vector<ContactPoint> contacts;  // seen from pair.a
};

class FilteredWorld;

struct PhysicsWorld::Impl {
    Impl(const WorldDef& def, LayerTable table);
    ~Impl();

    WorldDef def;
    LayerTable layers;
    // Bullet's pools hold 4096 contact manifolds and collision algorithms (over 4 MB) up front;
    // a race keeps a few dozen alive, and past the pool Bullet takes them from the heap.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{poolSizes()};
    // Bullet's narrow phase, but a trigger against boxes is only tested for how deep they
    // overlap (overlapTrigger): events need no contact points for it.
    struct Dispatcher : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* c, Impl* o);
        Impl* owner;
    };
    Dispatcher dispatcher{&config, this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<FilteredWorld> world;
    struct PairFilter : btOverlapFilterCallback {
        Impl* owner = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } pairFilter;

    std::vector<BodyRec> bodies;
    std::vector<ColliderRec> colliders;
    std::vector<WheelRec> wheels;
    std::vector<MaterialDef> materials;
    std::vector<uint32_t> freeBodies, freeColliders, freeWheels;
    std::set<ColliderPair> ignored;
    std::vector<uint32_t> wheelBodies;  // bodies with wheels, in creation order of their first wheel

    std::map<TriggerKey, TriggerState> triggerPairs;
    std::map<ColliderPair, CollisionState> collisionPairs;
    std::vector<PhysicsEvent> events;
    float lastDt = 0.02f;

    BodyRec* get(BodyId id);
    const BodyRec* get(BodyId id) const;
    ColliderRec* get(ColliderId id);
    const ColliderRec* get(ColliderId id) const;
    WheelRec* get(WheelId id);
    const WheelRec* get(WheelId id) const;
    BodyId bodyId(uint32_t index) const { return {index, bodies[index].generation}; }
    ColliderId colliderId(uint32_t index) const { return {index, colliders[index].generation}; }

    // object frame <-> centre-of-mass frame
    Pose objectPose(const BodyRec& b) const;
    void setBulletPose(BodyRec& b, const Pose& objectPose);
    void rebuildBody(BodyRec& b);          // compound, mass, inertia; re-adds to the world
    void syncTriggers(const BodyRec& b);   // moves the body's trigger objects
    void applyDamping(BodyRec& b);
    void addBodyToWorld(BodyRec& b);

    btCollisionShape* makeShape(ColliderRec& c, const Shape& shape, bool onBody,
                                const std::string& what);
    ColliderId colliderAt(const btCollisionObject* obj, int childIndex) const;
    // Every Bullet object of a static collider or trigger: its object, then its mesh pieces.
    template <typename F>
    static void forEachObject(ColliderRec& c, F&& f) {
        if (c.object) f(*c.object);
        for (auto& p : c.morePieces) f(*p.object);
    }
    bool pairAllowed(ColliderId a, ColliderId b) const;

    // contact_events.cpp
    // The trigger pairs of this step that overlapTrigger tested, touching (distance up to
    // the stay distance) and allowed by the layers.
    struct TriggerOverlap {
        ColliderId trigger, other;
        float distance;
    };
    std::vector<TriggerOverlap> triggerOverlaps;
    /// Handles a broadphase pair of a trigger and boxes (true); false leaves it to Bullet.
    bool overlapTrigger(btBroadphasePair& pair);
    /// Passes over a pair of a body and a static mesh piece that has no triangle under the
    /// body's bounds (true), dropping what Bullet kept for it; false leaves it to Bullet.
    bool skipEmptyMeshPiece(btBroadphasePair& pair);
    void filterContacts();
    void gatherEvents();
    void forgetCollider(ColliderId id);

    // wheel_solver.cpp
    // A wheel's definition made safe to use (finite, positive) and its hub in the world, worked
    // out once a step for the probe and the tyre solve.
    struct WheelStep {
        float radius, travel, target, inertia;
        Pose hub;
    };
    std::vector<WheelStep> wheelSteps;  // of the body being stepped, in wheel order
    void stepWheels(float dt);
    void probeWheel(BodyRec& b, WheelRec& w, const WheelStep& p);
    void solveWheelFriction(BodyRec& b, WheelRec& w, const WheelStep& p, int grounded, float dt);
    void updateWheelPoses(float dt);

    // queries.cpp: the wheel probes of one body test only what lies near its wheels.
    std::vector<const btCollisionObject*> probeCandidates;
    // Every static mesh piece's triangles in one world grid, so a probe reads one grid instead
    // of one per piece near it (a track has road, verge, run-off, ground and barriers under
    // every wheel). Made again at the next step after a static mesh is added, moved or removed.
    std::unique_ptr<TriangleGrid> staticGrid;
    std::vector<const btCollisionObject*> staticGridOwners;  // per triangle: its piece
    bool staticGridStale = true;
    void refreshStaticGrid();
    // The static objects, for the queries (static_index.h; the wheel probes read mesh pieces
    // through the world grid instead, and swept bodies are not held back by them). Made
    // again at the first query after a static collider is added or removed; one moved since is
    // kept in `staticMoved` too, and every query looks at those wherever they are.
    StaticIndex staticIndex;
    bool staticIndexStale = true;
    std::vector<const btCollisionObject*> staticMoved;
    void refreshStaticIndex();
    void staticMovedTo(const btCollisionObject& o);
    /// Calls f(object) for the static objects that may touch the box
    /// (some more: f tests the bounds it needs; one moved since the build may come twice).
    template <typename F>
    void forEachStaticNear(const btVector3& lo, const btVector3& hi, F&& f) {
        refreshStaticIndex();
        staticIndex.forEachNear(lo, hi, f);
        for (const btCollisionObject* o : staticMoved) f(o);
    }
    void gatherProbeCandidates(const btCollisionObject* self, Vec3 lo, Vec3 hi);
    std::optional<RaycastHit> castProbe(Vec3 from, Vec3 to, int layer) const;
};

class FilteredWorld : public btDiscreteDynamicsWorld {
public:
    FilteredWorld(PhysicsWorld::Impl* owner, btDispatcher* d, btBroadphaseInterface* b,
                  btConstraintSolver* s, btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}
    void performDiscreteCollisionDetection() override {
        owner_->triggerOverlaps.clear();
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        owner_->filterContacts();
    }
    /// Moves the bodies, clamping fast ones short of static walls (continuous_collision.cpp).
    void integrateTransforms(btScalar timeStep) override;

private:
    PhysicsWorld::Impl* owner_;
};

}  // namespace eng::physics
