#pragma once
// Plain data of the physics world: handles, definitions with their defaults, query results and
// events. No Bullet type appears here; engine/physics/physics_world.cpp owns the backend.
//
// Units: metres, seconds, kilograms, newtons, degrees for angles that scene data authors,
// radians per second for angular velocities. Axes: left-handed, y up, z forward, x right.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/physics/friction_curve.h"
#include "engine/physics/terrain_data.h"
#include "engine/physics/triangle_mesh.h"
#include "platform/math.h"

namespace eng::physics {

/// Generation-counted handle: a destroyed object's handle never matches a later one.
template <typename Tag>
struct Handle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    constexpr bool valid() const { return index != UINT32_MAX; }
    constexpr explicit operator bool() const { return valid(); }
    constexpr bool operator==(const Handle&) const = default;
    constexpr auto operator<=>(const Handle&) const = default;
};
struct BodyTag;
struct ColliderTag;
struct WheelTag;
struct MaterialTag;
using BodyId = Handle<BodyTag>;
using ColliderId = Handle<ColliderTag>;
using WheelId = Handle<WheelTag>;
using MaterialId = Handle<MaterialTag>;

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 transformPoint(Vec3 local) const { return position + rotation * local; }
    Vec3 inverseTransformPoint(Vec3 world) const { return rotation.inverse() * (world - position); }
    Pose operator*(const Pose& local) const {
        return {transformPoint(local.position), (rotation * local.rotation).normalized()};
    }
};

/// How addForce interprets its vector.
enum class ForceMode {
    Force,           ///< newtons, over the coming step
    Acceleration,    ///< m/s², over the coming step, mass ignored
    Impulse,         ///< newton-seconds, at once
    VelocityChange,  ///< m/s, at once, mass ignored
};

struct WorldDef {
    Vec3 gravity{0, -9.81f, 0};
    /// Whether ray casts hit trigger colliders unless a query says otherwise.
    bool queriesHitTriggers = true;
    /// Solver iterations per step.
    int solverIterations = 10;
};

struct BodyDef {
    Pose pose;                ///< pose of the body's object (not of its centre of mass)
    float mass = 1.0f;        ///< kg, > 0
    float drag = 0.0f;        ///< 1/s: without forces the speed decays as exp(-drag * t)
    float angularDrag = 0.05f;///< 1/s, the same for the spin
    bool kinematic = false;   ///< moved by movePosition/moveRotation only; pushes others
    bool useGravity = true;
    Vec3 velocity;
    Vec3 angularVelocity;     ///< rad/s, world axes
    uint64_t userData = 0;
};

struct BoxShape { Vec3 halfExtents{0.5f, 0.5f, 0.5f}; };
struct SphereShape { float radius = 0.5f; };
/// Capsule along a local axis (0 = x, 1 = y, 2 = z); `height` includes both caps.
struct CapsuleShape { float radius = 0.5f; float height = 2.0f; int axis = 1; };
/// Convex hull of points in collider coordinates.
struct ConvexHullShape { std::vector<Vec3> points; };
/// Static triangle mesh (tracks). On a moving body it is replaced by the hull of its vertices.
struct MeshShape { std::shared_ptr<const TriangleMesh> mesh; };
/// Height-field terrain; the collider pose is ignored: the terrain data carries its position.
struct TerrainShape { std::shared_ptr<const TerrainData> terrain; };
using Shape = std::variant<BoxShape, SphereShape, CapsuleShape, ConvexHullShape, MeshShape,
                           TerrainShape>;

struct MaterialDef {
    std::string name = "Default";
    float dynamicFriction = 0.6f;  ///< combined with the other surface by multiplication
    float staticFriction = 0.6f;   ///< kept for scene data; the solver uses dynamicFriction
    float bounciness = 0.0f;       ///< 0..1, combined by multiplication
    float wheelGrip = 1.0f;        ///< multiplies the grip of physics wheels rolling on it (surface grip)
};

struct ColliderDef {
    Shape shape = BoxShape{};
    /// Owning body; an invalid id makes a static collider.
    BodyId body;
    /// Relative to the body's object frame, or the world pose of a static collider.
    Pose localPose;
    bool trigger = false;
    MaterialId material;  ///< invalid: the world's default material
    int layer = 0;        ///< 0..31
    uint64_t userData = 0;
};

/// A physics wheel: a suspension probe cast from `localPosition` along the wheel's -y.
/// The wheel hangs at most `suspensionDistance` below that point.
struct WheelDef {
    BodyId body;
    Vec3 localPosition;           ///< in the body's object frame
    Quat localRotation;           ///< wheel axes: +y suspension up, +z rolling forward
    float radius = 0.5f;          ///< m
    float mass = 20.0f;           ///< kg: spin inertia = mass * radius² / 2
    float suspensionDistance = 0.3f;  ///< m of travel
    float spring = 35000.0f;      ///< N/m
    float damper = 4500.0f;       ///< N·s/m
    float targetPosition = 0.5f;  ///< 0..1 of the travel, from full extension, where the spring rests
    float dampingRate = 0.25f;    ///< N·m·s: spin damping torque per rad/s
    FrictionCurve forwardFriction = FrictionCurve::defaultForward();
    FrictionCurve sidewaysFriction = FrictionCurve::defaultSideways();
    int layer = 0;                ///< the probe follows this layer's row of the collision matrix
};

/// The ground contact of a wheel in the last step.
struct WheelHit {
    ColliderId collider;       ///< invalid when the wheel touches nothing
    Vec3 point;                ///< world contact point
    Vec3 normal;               ///< ground normal; zero when the wheel touches nothing
    Vec3 forwardDir;           ///< rolling direction on the ground plane
    Vec3 sidewaysDir;          ///< to the wheel's right on the ground plane
    float force = 0;           ///< N of suspension load
    float forwardSlip = 0;     ///< (tyre surface speed - ground speed) / ground speed, see friction_curve.h
    float sidewaysSlip = 0;    ///< slip angle in radians, positive sliding right
};

enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
    ColliderId collider;
    BodyId body;      ///< the collider's body, invalid for static colliders
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

struct ContactPoint {
    Vec3 point;
    /// Points from the other collider towards this one (the way this one is pushed).
    Vec3 normal;
    float separation = 0;  ///< m, negative when penetrating
};

enum class EventKind : uint8_t {
    TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit
};

/// One event of a pair, seen from `self`. Every pair event is listed twice, once from each side.
struct PhysicsEvent {
    EventKind kind;
    ColliderId self;
    ColliderId other;
    BodyId selfBody;   ///< invalid for static colliders
    BodyId otherBody;
    /// Collisions: velocity of self relative to other before the step (m/s).
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;  ///< collisions only
};

/// Bit mask of layers.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

}  // namespace eng::physics
