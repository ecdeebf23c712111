#pragma once
// Tyre friction curve and how its values become forces.
//
// The tyre model (engine/physics/wheel_solver.cpp applies it every step):
//
//   forward slip  k = (w * r - vf) / max(|vf|, 1 m/s)     w: wheel spin (rad/s), r: radius,
//                                                         vf: ground speed along the tyre
//   sideways slip a = atan(vs / max(|vf|, 1 m/s))          vs: ground speed to the tyre's right
//
//   grip coefficient  mu(s) = min(stiffness * curve(|s|), kMaxGrip)
//   curve(s) = extremumValue * (2u - u²), u = s / extremumSlip      for s <= extremumSlip
//            = extremumValue .. asymptoteValue (smoothstep)          up to asymptoteSlip
//            = asymptoteValue                                        beyond
//
//   The largest force the tyre can give along each direction is mu * g * load (load = the
//   suspension force in N; g = the `wheelGrip` of the ground's material, 1 by default). The force actually given is the one that would cancel the slip
//   speed within the step, if that is smaller (so a tyre never pushes past rolling, which keeps
//   slow wheels and very grippy curves stable); forward and sideways forces together are kept
//   within the larger of the two limits (a friction circle).
//
// So curve values are friction coefficients, multiples of the load: 1 means the tyre can
// push with its load. Values above kMaxGrip (truck templates use asymptote values such as 5000)
// mean "full grip": the tyre sticks unless the slip speed needs more than kMaxGrip * load.

namespace eng::physics {

/// Largest grip coefficient a tyre reaches, whatever the curve says.
inline constexpr float kMaxGrip = 2.0f;
/// Below this ground speed (m/s) slips are measured against it instead.
inline constexpr float kSlipReferenceSpeed = 1.0f;

struct FrictionCurve {
    float extremumSlip = 1.0f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    static constexpr FrictionCurve defaultForward() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }
    static constexpr FrictionCurve defaultSideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
    constexpr bool operator==(const FrictionCurve&) const = default;

    /// curve(|slip|) without stiffness; bad fields (non-positive slips) are read as safe values.
    float evaluate(float slip) const;
    /// Grip coefficient at `slip`: stiffness * curve, capped at kMaxGrip, never negative.
    float grip(float slip) const;
};

}  // namespace eng::physics
