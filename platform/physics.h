#pragma once
// Rigid-body and wheel physics as the game sees it: the plain data its components read and
// write (friction curves, suspension springs, wheel and ray hits, contacts). The simulation
// runs in engine/physics (Bullet); no backend type appears here.
//
// Units: metres, seconds, kilograms, newtons, degrees for authored angles. Axes: left-handed,
// y up, z forward. The tyre model, and how the friction curve values become forces, is
// written down in engine/physics/friction_curve.h: curve values are grip coefficients
// (multiples of the wheel's load) times the stiffness, capped at 2; values above the cap
// (templates use asymptote values such as 5000 and 7500) mean full grip.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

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
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
    constexpr bool operator==(const JointSpring&) const = default;
};

/// A physics material; surfaces are told apart by name (per-object copies carry the suffix
/// " (Instance)").
struct PhysicMaterial {
    std::string name = "Default";
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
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

}  // namespace eng
