/*
 * Turns tyre slip into a grip coefficient: grip scales what evaluate reads off the curve by the
 * stiffness, then caps it. Both depend only on the fields and the slip. A compile-time check keeps
 * some defaults equal to the authoring type's.
 */
#include "engine/physics/friction_curve.h"

#include <algorithm>
#include <cmath>

namespace eng::physics {

float FrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    if (!std::isfinite(s)) return 0.0f;
    // Raising the slips keeps the division below defined and the peak at or before the asymptote.
    float es = std::max(extremumSlip, 1e-4f);
    float as = std::max(asymptoteSlip, es);
    if (s <= es) {
        float u = s / es;
        // With defaultForward, slip 0.2 gives u = 0.5 and a value of 0.75.
        return extremumValue * (2.0f * u - u * u);
    }
    if (s >= as || as - es < 1e-6f) return asymptoteValue;
    float t = (s - es) / (as - es);
    t = t * t * (3.0f - 2.0f * t);
    return extremumValue + (asymptoteValue - extremumValue) * t;
}

float FrictionCurve::grip(float slip) const {
    float g = stiffness * evaluate(slip);
    if (!std::isfinite(g) || g < 0.0f) return 0.0f;
    return std::min(g, kMaxGrip);
}

}  // namespace eng::physics

#include "platform/physics.h"

namespace eng::physics {
// The game's components author curves as eng::WheelFrictionCurve; both carry one set of defaults.
static_assert(FrictionCurve::defaultForward().extremumSlip == WheelFrictionCurve::forwardDefault().extremumSlip &&
              FrictionCurve::defaultForward().asymptoteValue == WheelFrictionCurve::forwardDefault().asymptoteValue &&
              FrictionCurve::defaultSideways().extremumSlip == WheelFrictionCurve::sidewaysDefault().extremumSlip &&
              FrictionCurve::defaultSideways().asymptoteValue == WheelFrictionCurve::sidewaysDefault().asymptoteValue);
}  // namespace eng::physics
