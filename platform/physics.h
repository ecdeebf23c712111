#pragma once
// Rigid-body and wheel physics as the game sees it: the components (Rigidbody, the colliders,
// WheelCollider), Physics:: queries and settings, and the plain data they read and write
// (friction curves, suspension springs, wheel and ray hits, contacts). The simulation runs in
// engine/physics (Bullet); no backend type appears here.
//
// Each physics step (after the components' physics-step calls) objects moved by code move
// their bodies, the world steps once, bodies move their objects, and then the step's events
// are delivered: trigger events, then collision events, each pair from both sides in a fixed
// order. An event goes to every component (disabled ones too) of the receiving collider's
// object, in component order, then of its body's object when that is another one (so a truck
// root hears the colliders on its children). A visit of a trigger by a body gives one enter
// and one exit however many of the body's colliders cross it. Layer changes, ignored pairs and
// new shapes take effect at the next step; a hidden or destroyed object leaves at once.
//
// Units: metres, seconds, kilograms, newtons, degrees for authored angles. Axes: left-handed,
// y up, z forward. The tyre model, and how the friction curve values become forces, is
// written down in engine/physics/friction_curve.h: curve values are grip coefficients
// (multiples of the wheel's load) times the stiffness, capped at 2; values above the cap
// (templates use asymptote values such as 5000 and 7500) mean full grip.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace eng {

/// How a force vector is read: a force (N) or acceleration (m/s², mass ignored) over the
/// coming step, or an impulse (N·s) or velocity change (m/s) at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Whether a ray cast hits trigger colliders; UseGlobal follows the physics setting (hit).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// Every layer except "Ignore Raycast" (layer 2).
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

/// A tyre's friction against slip. Fields left alone keep the platform defaults.
struct WheelFrictionCurve {
    ENG_STRUCT(WheelFrictionCurve)
    static void reflect(FieldList<WheelFrictionCurve>& r);
    float extremumSlip = 1.0f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    static constexpr WheelFrictionCurve forwardDefault() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }
    static constexpr WheelFrictionCurve sidewaysDefault() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
    constexpr bool operator==(const WheelFrictionCurve&) const = default;
};

/// A wheel's suspension spring: N/m, N·s/m, and the rest point as a fraction (0..1) of the
/// travel measured from full extension.
struct JointSpring {
    ENG_STRUCT(JointSpring)
    static void reflect(FieldList<JointSpring>& r);
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
    constexpr bool operator==(const JointSpring&) const = default;
};

/// A physics material; surfaces are told apart by name (per-object copies carry the suffix
/// " (Instance)").
struct PhysicMaterial {
    ENG_STRUCT(PhysicMaterial)
    static void reflect(FieldList<PhysicMaterial>& r);
    std::string name = "Default";
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    /// Grip of the ground for physics wheels: their tyre curves are multiplied by it (1 = the
    /// tyre's own grip; snow about 0.5). Rigid-body contacts do not use it.
    float wheelGrip = 1.0f;
};

/// One contact of a collision, seen from the receiving object.
struct ContactPoint {
    Vec3 point;
    /// Points from the other collider towards the receiver (the way the receiver is pushed).
    Vec3 normal;
    float separation = 0;  ///< m, negative when penetrating
};

/// A wheel's ground contact of the last physics step. Without contact every field is zero.
struct WheelHitData {
    Vec3 point;
    Vec3 normal;          ///< zero when the wheel touches nothing
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float force = 0;      ///< N of suspension load
    float forwardSlip = 0;   ///< (tyre surface speed - ground speed) / ground speed
    float sidewaysSlip = 0;  ///< slip angle, radians, positive sliding right
};

/// A ray cast's closest hit, without the collider (the scene runtime adds it).
struct RaycastHitData {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};


/// An axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 extents;  ///< half the size
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool contains(Vec3 p) const {
        Vec3 d = p - center;
        return std::abs(d.x) <= extents.x && std::abs(d.y) <= extents.y && std::abs(d.z) <= extents.z;
    }
};

/// Bit of one layer in a layer mask.
inline constexpr uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

/// Opaque id of a body, collider or wheel in the physics world (engine use only).
struct PhysicsHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    void reset() { *this = {}; }
};

class Rigidbody;
namespace physics {
class PhysicsSystem;
}

// ---- Rigid bodies ----

/// A simulated body. It moves its object (which must be a scene root or have unmoving parents);
/// colliders on the object and on its children (unless they have a body of their own) are its
/// shape. The body exists while the component is enabled on an active object: the fields below
/// are kept while it does not, and applied when it appears.
class Rigidbody : public Component {
    ENG_COMPONENT(Rigidbody)

public:
    ~Rigidbody() override;
    static void reflect(FieldList<Rigidbody>& r);
    void onEnable() override;
    void onDisable() override;

    /// kg, > 0.
    float mass() const { return mass_; }
    void setMass(float kg);
    /// 1/s: without forces the speed decays as exp(-drag * t).
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    /// A kinematic body moves only by movePosition/moveRotation (or its transform) and pushes
    /// dynamic bodies; it is not moved by forces or contacts.
    bool isKinematic() const { return kinematic_; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    /// Centre of mass in the object's own axes (m); automatic (volume-weighted centre of the
    /// colliders) until set.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    /// World box around the body's solid colliders as they are now; false (and nothing
    /// written) when the body is not simulated or has no collider. Every ray or contact
    /// with the body lies inside it.
    bool bounds(Bounds& out) const;

    /// m/s of the centre of mass, world axes.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// rad/s, world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    /// Velocity (m/s) of the body's material at a world point.
    Vec3 getPointVelocity(Vec3 worldPoint) const;

    /// The body's pose (of its object). Setting it teleports the body and its object now.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    /// Interpolated moves: a kinematic body travels to the target over the next step, pushing
    /// what is in its way; a dynamic body is placed there at the start of the next step.
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// `force` in the body's own axes.
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    /// World axes; N·m (Force), N·m·s (Impulse), rad/s² (Acceleration), rad/s (VelocityChange).
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    /// The body is in the physics world.
    bool simulated() const { return body_.valid(); }

private:
    friend class physics::PhysicsSystem;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    Vec3 centerOfMass_;
    bool automaticCenterOfMass_ = true;
    Vec3 velocity_;         // kept while the body is not simulated
    Vec3 angularVelocity_;
    PhysicsHandle body_;
    uint64_t serial_ = 0;  // key in the physics system; 0 while not simulated
    uint8_t nonFiniteLogged_ = 0;  // kinds of non-finite input already logged for this body
    /// False (and, the first time for this body and `kind`, an error line) when `v` is not finite.
    bool finiteInput(Vec3 v, int kind, const char* what);
};

// ---- Colliders ----

/// Static triangle geometry of a mesh collider (tracks, built from generated geometry), in the
/// collider object's own coordinates.
struct PhysicsMesh {
    ENG_STRUCT(PhysicsMesh)
    static void reflect(FieldList<PhysicsMesh>& r);
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  ///< three per triangle
};

/// A shared mesh in scene data: {"vertices": [[x, y, z]...], "indices": [...]}. Written out
/// as its counts only (dumps stay small); copies share it.
template <>
struct FieldTraits<std::shared_ptr<const PhysicsMesh>> {
    static void read(const Value& v, std::shared_ptr<const PhysicsMesh>& out, ReadContext& ctx);
    static Value write(const std::shared_ptr<const PhysicsMesh>& m, WriteContext& ctx);
    static void copy(const std::shared_ptr<const PhysicsMesh>& src, std::shared_ptr<const PhysicsMesh>& dst,
                     CloneContext&) {
        dst = src;
    }
};

/// Height-field terrain with per-texture weights (the surface at a point is the texture with
/// the largest weight there).
struct TerrainGrid {
    Vec3 size{100, 20, 100};    ///< m: x extent, height of a sample of 1, z extent
    int resolution = 2;         ///< samples per side (>= 2)
    std::vector<float> heights; ///< resolution² samples in 0..1, [z * resolution + x]
    int alphaWidth = 0;         ///< weight map cells along x
    int alphaHeight = 0;        ///< along z
    std::vector<std::string> textures;  ///< name of each texture layer
    std::vector<float> weights; ///< [(z * alphaWidth + x) * textures.size() + layer]
};

/// Base of every collider. The collider belongs to the nearest body on its object or up its
/// parents (a compound shape), or is static. Trigger, collision and layer settings follow the
/// object: its layer (GameObject::layer) is read at every step.
class Collider : public Component {
public:
    ~Collider() override;
    void onEnable() override;
    void onDisable() override;

    /// A trigger reports enter/stay/exit and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    /// The surface; its name tells surfaces apart.
    const PhysicMaterial& material() const { return material_; }
    void setMaterial(const PhysicMaterial& m);
    /// The body this collider is part of, or null (static, or not simulated).
    Rigidbody* attachedRigidbody() const { return attached_.get(); }
    /// World-space bounds of the shape (approximate for meshes: their vertices' box).
    virtual Bounds bounds() const = 0;
    /// Closest point on the bounds to `p`.
    Vec3 closestPointOnBounds(Vec3 p) const;

protected:
    template <typename T>
    static void reflectCommon(FieldList<T>& r) {
        r.field("isTrigger", &Collider::isTrigger_);
        r.field("material", &Collider::material_);
    }
    /// The shape changed: rebuilt before the next step or query.
    void shapeChanged();
    Bounds boxBounds(Vec3 localCenter, Vec3 localHalfExtents) const;
    PhysicsHandle colliderHandle() const { return collider_; }

private:
    friend class physics::PhysicsSystem;
    bool isTrigger_ = false;
    PhysicMaterial material_;
    Ref<Rigidbody> attached_;
    PhysicsHandle collider_;
    uint64_t serial_ = 0;  // key in the physics system; 0 while not registered
};

class BoxCollider : public Collider {
    ENG_COMPONENT(BoxCollider)

public:
    static void reflect(FieldList<BoxCollider>& r);
    /// In the object's own (scaled) coordinates.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);
    Bounds bounds() const override;

private:
    friend class physics::PhysicsSystem;
    Vec3 center_;
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
    ENG_COMPONENT(SphereCollider)

public:
    static void reflect(FieldList<SphereCollider>& r);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    /// m, scaled by the largest of the object's scale axes.
    float radius() const { return radius_; }
    void setRadius(float r);
    Bounds bounds() const override;

private:
    friend class physics::PhysicsSystem;
    Vec3 center_;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
    ENG_COMPONENT(CapsuleCollider)

public:
    static void reflect(FieldList<CapsuleCollider>& r);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    float radius() const { return radius_; }
    void setRadius(float r);
    /// m, both caps included.
    float height() const { return height_; }
    void setHeight(float h);
    /// Axis of the capsule: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void setDirection(int axis);
    Bounds bounds() const override;

private:
    friend class physics::PhysicsSystem;
    Vec3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

/// Triangle mesh: static geometry (tracks), or, when convex, the hull of its vertices (may be
/// part of a body). Scene data may give the mesh as {"vertices": [[x,y,z]...], "indices": [...]};
/// the track builder calls setMesh at load.
class MeshCollider : public Collider {
    ENG_COMPONENT(MeshCollider)

public:
    static void reflect(FieldList<MeshCollider>& r);
    void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices, std::string name = {});
    void setMesh(std::shared_ptr<const PhysicsMesh> mesh);
    const std::shared_ptr<const PhysicsMesh>& mesh() const { return mesh_; }
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    Bounds bounds() const override;

private:
    friend class physics::PhysicsSystem;
    std::shared_ptr<const PhysicsMesh> mesh_;
    bool convex_ = false;
};

/// Height-field terrain, placed with its (min x, min z) corner at the object's position.
class TerrainCollider : public Collider {
    ENG_COMPONENT(TerrainCollider)

public:
    void setTerrain(TerrainGrid grid);
    const std::shared_ptr<const TerrainGrid>& terrain() const { return grid_; }
    /// Name of the texture with the largest weight at a world position; empty without textures.
    std::string textureAt(Vec3 worldPosition) const;
    /// World height of the terrain at (x, z).
    float heightAt(Vec3 worldPosition) const;
    Bounds bounds() const override;

private:
    friend class physics::PhysicsSystem;
    std::shared_ptr<const TerrainGrid> grid_;
};

// ---- Physics wheels ----

/// A wheel's ground contact of the last step. Without contact every field is zero.
struct WheelHit : WheelHitData {
    Ref<Collider> collider;
};

/// A raycast wheel on the nearest body up its parents. The suspension is cast from the wheel
/// object's position (plus `center`) down the object's -y; the wheel hangs at most
/// `suspensionDistance` below it. Settings and torques are read at every step.
class WheelCollider : public Component {
    ENG_COMPONENT(WheelCollider)

public:
    ~WheelCollider() override;
    static void reflect(FieldList<WheelCollider>& r);
    void onEnable() override;
    void onDisable() override;

    Vec3 center;                  ///< in the object's own coordinates
    float radius = 0.5f;          ///< m
    float mass = 20.0f;           ///< kg
    float suspensionDistance = 0.3f;  ///< m of travel
    JointSpring suspensionSpring;
    float wheelDampingRate = 0.25f;   ///< N·m·s of spin damping per rad/s
    WheelFrictionCurve forwardFriction = WheelFrictionCurve::forwardDefault();
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::sidewaysDefault();
    float motorTorque = 0;        ///< N·m, positive drives forward
    float brakeTorque = 0;        ///< N·m, only its size counts
    float steerAngle = 0;         ///< degrees about the wheel's up axis, positive turns right

    /// Spin of the last step, revolutions per minute (positive rolling forward).
    float rpm() const;
    bool isGrounded() const;
    /// The last step's contact; false (and a hit with a zero normal) when airborne.
    bool getGroundHit(WheelHit& hit) const;
    /// The same without the collider, for code that reads the contact every step.
    bool getGroundHit(WheelHitData& hit) const;
    /// Wheel centre and rotation (steer and spin included), for the visible mesh.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    Rigidbody* attachedRigidbody() const { return attached_.get(); }

private:
    friend class physics::PhysicsSystem;
    Ref<Rigidbody> attached_;
    PhysicsHandle wheel_;
    uint64_t serial_ = 0;  // key in the physics system; 0 while not registered
    // The collider last stood on, so asking for the hit again and again (several scripts do,
    // every step) does not look it up each time.
    mutable PhysicsHandle groundHandle_;
    mutable Ref<Collider> ground_;
};

// ---- Collision events and queries ----

/// A collision as seen from the receiving object. References are to the other side.
struct Collision {
    /// Velocity of the receiver relative to the other side, before the step (m/s).
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;
    Ref<Collider> collider;       ///< the other collider
    Ref<Rigidbody> rigidbody;     ///< its body, empty when static
    /// The other body's object, or the other collider's own object when it is static.
    Ref<GameObject> gameObject;
    Ref<Transform> transform;     ///< of gameObject
};

struct RaycastHit : RaycastHitData {
    Ref<Collider> collider;
    /// The hit collider's body, or null.
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    /// The hit body's transform, or the collider's when static; null without a hit.
    Transform* transform() const;
};

/// Scene-wide physics settings and queries.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    /// Closest hit along the ray within maxDistance (m); false when nothing is hit.
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The two colliders pass through each other while ignored (from the next step).
    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    /// Layers `a` and `b` stop (or start again) touching, from the next step.
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    static Vec3 gravity();
    static void setGravity(Vec3 g);
    /// Whether ray casts with UseGlobal hit triggers (default true).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
};

/// Makes the physics components known to scene files and hooks the physics system into the
/// frame loop. Idempotent.
void registerPhysicsComponents();

}  // namespace eng
