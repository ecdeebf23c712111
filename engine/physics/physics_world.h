#pragma once
// The physics world: rigid bodies, colliders, triggers, layers, ray casts and physics wheels,
// simulated on Bullet with a fixed step. Handle based: a handle to something destroyed reads
// as absent (getters return neutral values, setters do nothing).
//
// One step (step(dt)):
//   1. kinematic moves and pending teleports are applied; start-of-step velocities are kept
//   2. every wheel probes the ground and adds its suspension and tyre forces
//      (engine/physics/wheel_solver.cpp; the tyre model is in friction_curve.h)
//   3. Bullet advances by exactly dt (no sub-steps); contacts that the layer matrix or an
//      ignored pair forbids are dropped before the solver sees them
//   4. the step's events are gathered (events()): trigger events first, then collision events,
//      each group in a fixed pair order, so the same inputs give the same sequence
// Determinism: the same calls in the same order give bit-identical results in one build.

#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/layer_table.h"
#include "engine/physics/physics_types.h"

namespace eng::physics {

class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldDef& def = {}, LayerTable layers = LayerTable::standard());
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- Stepping ----
    /// Advances the world by `dt` seconds (the physics step time, already scaled).
    void step(float dt);
    /// Events of the last step, in delivery order.
    const std::vector<PhysicsEvent>& events() const;
    Vec3 gravity() const;
    void setGravity(Vec3 g);
    void setQueriesHitTriggers(bool hit);

    // ---- Layers ----
    LayerTable& layers();
    const LayerTable& layers() const;
    /// Two colliders never touch while ignored (takes effect at the next step).
    void ignoreCollision(ColliderId a, ColliderId b, bool ignore = true);
    bool isIgnored(ColliderId a, ColliderId b) const;

    // ---- Materials ----
    MaterialId createMaterial(const MaterialDef& def);
    /// The material's definition; the world default for an invalid or unknown id.
    const MaterialDef& material(MaterialId id) const;

    // ---- Bodies ----
    BodyId createBody(const BodyDef& def);
    /// Destroys the body, its colliders and its wheels.
    void destroyBody(BodyId id);
    bool alive(BodyId id) const;
    uint64_t userData(BodyId id) const;

    Pose pose(BodyId id) const;              ///< of the body's object
    /// Teleports at once (velocities kept).
    void setPose(BodyId id, const Pose& pose);
    /// Kinematic: moves to the target over the next step, pushing what is in the way.
    /// Dynamic: teleports at the start of the next step.
    void movePosition(BodyId id, Vec3 position);
    void moveRotation(BodyId id, Quat rotation);

    float mass(BodyId id) const;
    void setMass(BodyId id, float kg);
    /// Centre of mass in the body's object frame.
    Vec3 centreOfMass(BodyId id) const;
    void setCentreOfMass(BodyId id, Vec3 local);
    Vec3 worldCentreOfMass(BodyId id) const;
    /// World box around the body's solid colliders where they are now (margins included).
    bool bodyBounds(BodyId id, Vec3& lo, Vec3& hi) const;
    float drag(BodyId id) const;
    void setDrag(BodyId id, float perSecond);
    float angularDrag(BodyId id) const;
    void setAngularDrag(BodyId id, float perSecond);
    bool isKinematic(BodyId id) const;
    void setKinematic(BodyId id, bool kinematic);
    bool useGravity(BodyId id) const;
    void setUseGravity(BodyId id, bool use);

    Vec3 velocity(BodyId id) const;          ///< of the centre of mass, m/s
    void setVelocity(BodyId id, Vec3 v);
    Vec3 angularVelocity(BodyId id) const;   ///< rad/s, world axes
    void setAngularVelocity(BodyId id, Vec3 w);
    /// Velocity of the body's material at a world point.
    Vec3 pointVelocity(BodyId id, Vec3 worldPoint) const;

    void addForce(BodyId id, Vec3 force, ForceMode mode = ForceMode::Force);
    /// `force` in the body's own axes.
    void addRelativeForce(BodyId id, Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(BodyId id, Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    /// Torque in N·m (Force, Impulse) or rad/s² and rad/s (Acceleration, VelocityChange).
    void addTorque(BodyId id, Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(BodyId id, Vec3 torque, ForceMode mode = ForceMode::Force);

    // ---- Colliders ----
    /// Invalid id (and a log line) when the definition is unusable.
    ColliderId createCollider(const ColliderDef& def);
    void destroyCollider(ColliderId id);
    bool alive(ColliderId id) const;
    BodyId body(ColliderId id) const;
    bool isTrigger(ColliderId id) const;
    uint64_t userData(ColliderId id) const;
    MaterialId materialOf(ColliderId id) const;
    void setMaterial(ColliderId id, MaterialId material);
    int layer(ColliderId id) const;
    /// Takes effect at the next step.
    void setLayer(ColliderId id, int layer);
    /// World pose of the collider.
    Pose colliderPose(ColliderId id) const;
    /// Moves a static collider.
    void setStaticPose(ColliderId id, const Pose& pose);
    /// The terrain of a terrain collider, else null.
    std::shared_ptr<const TerrainData> terrain(ColliderId id) const;

    // ---- Queries ----
    /// Closest hit along the ray within maxDistance (m), or nothing.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      LayerMask mask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal) const;

    // ---- Wheels ----
    WheelId createWheel(const WheelDef& def);
    void destroyWheel(WheelId id);
    bool alive(WheelId id) const;
    /// The wheel's settings; edits take effect at the next step. A dead handle gives a scratch
    /// copy.
    WheelDef& wheel(WheelId id);
    const WheelDef& wheel(WheelId id) const;
    void setMotorTorque(WheelId id, float newtonMetres);
    float motorTorque(WheelId id) const;
    /// Only its size counts; it opposes the spin.
    void setBrakeTorque(WheelId id, float newtonMetres);
    float brakeTorque(WheelId id) const;
    /// Degrees about the wheel's up axis; positive turns right.
    void setSteerAngle(WheelId id, float degrees);
    float steerAngle(WheelId id) const;
    float rpm(WheelId id) const;
    bool isGrounded(WheelId id) const;
    /// The last step's contact; false (and a hit with a zero normal) when airborne.
    bool groundHit(WheelId id, WheelHit& out) const;
    /// The last step's contact, or null when airborne (or no such wheel): no copy, for the
    /// many readers a step has.
    const WheelHit* groundHitOf(WheelId id) const;
    /// Wheel centre and rotation (steer and spin included), for the visible mesh.
    Pose wheelPose(WheelId id) const;

    /// Backend state (engine/physics/world_impl.h); not for callers.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::physics
