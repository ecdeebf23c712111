// Ease curves. The Penner set comes from tweeny; `spring` is our own curve, which
// overshoots by about a fifth and settles at 1.
#include <cstdint>  // tweeny's headers use fixed-width integers without including it

#include <tweeny/easing.h>

#include <array>
#include <cmath>

#include "platform/math.h"
#include "platform/tween.h"

namespace eng {
namespace {

using E = tweeny::easing;

// The first argument is a tag: only its type is used, to pick the static `run`. Going from 0 to 1
// makes the result the eased fraction itself.
template <typename Curve>
float run(Curve, float t) {
    return Curve::run(t, 0.0f, 1.0f);
}

// Starts at exactly 0, and at t = 1 the `u` terms vanish, leaving 1. At t = 0.5 the sine term is
// about 0.72 * 0.22 = 0.16, so the result is (0.16 + 0.5) * 1.6, about 1.05: already past the
// target halfway through. Needs t no greater than 1, since `pow` of a negative `u` with exponent
// 2.2 is NaN.
float spring(float t) {
    float u = 1.0f - t;
    return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(u, 2.2f) + t) * (1.0f + 1.2f * u);
}

struct Entry {
    Ease ease;
    std::string_view name;
};

// Serves both `easeName` and `parseEase`, so a name always parses back to its own curve. It is
// separate from the switch in `evaluateEase`: a curve added only there would be reported as
// "linear" and could not be parsed. The names are literals, so views of them stay valid for the
// whole run.
constexpr std::array kEases = {
    Entry{Ease::linear, "linear"},
    Entry{Ease::spring, "spring"},
    Entry{Ease::easeInQuad, "easeInQuad"},
    Entry{Ease::easeOutQuad, "easeOutQuad"},
    Entry{Ease::easeInOutQuad, "easeInOutQuad"},
    Entry{Ease::easeInCubic, "easeInCubic"},
    Entry{Ease::easeOutCubic, "easeOutCubic"},
    Entry{Ease::easeInOutCubic, "easeInOutCubic"},
    Entry{Ease::easeInQuart, "easeInQuart"},
    Entry{Ease::easeOutQuart, "easeOutQuart"},
    Entry{Ease::easeInOutQuart, "easeInOutQuart"},
    Entry{Ease::easeInQuint, "easeInQuint"},
    Entry{Ease::easeOutQuint, "easeOutQuint"},
    Entry{Ease::easeInOutQuint, "easeInOutQuint"},
    Entry{Ease::easeInSine, "easeInSine"},
    Entry{Ease::easeOutSine, "easeOutSine"},
    Entry{Ease::easeInOutSine, "easeInOutSine"},
    Entry{Ease::easeInExpo, "easeInExpo"},
    Entry{Ease::easeOutExpo, "easeOutExpo"},
    Entry{Ease::easeInOutExpo, "easeInOutExpo"},
    Entry{Ease::easeInCirc, "easeInCirc"},
    Entry{Ease::easeOutCirc, "easeOutCirc"},
    Entry{Ease::easeInOutCirc, "easeInOutCirc"},
    Entry{Ease::easeInBounce, "easeInBounce"},
    Entry{Ease::easeOutBounce, "easeOutBounce"},
    Entry{Ease::easeInOutBounce, "easeInOutBounce"},
    Entry{Ease::easeInBack, "easeInBack"},
    Entry{Ease::easeOutBack, "easeOutBack"},
    Entry{Ease::easeInOutBack, "easeInOutBack"},
    Entry{Ease::easeInElastic, "easeInElastic"},
    Entry{Ease::easeOutElastic, "easeOutElastic"},
    Entry{Ease::easeInOutElastic, "easeInOutElastic"},
};

}  // namespace

// Only the input is clamped. The back, elastic and spring curves leave the 0 to 1 range on the
// way, so callers must accept results below 0 or above 1.
float evaluateEase(Ease ease, float t) {
    t = clamp01(t);
    switch (ease) {
        case Ease::linear: return t;
        case Ease::spring: return spring(t);
        case Ease::easeInQuad: return run(E::quadraticIn, t);
        case Ease::easeOutQuad: return run(E::quadraticOut, t);
        case Ease::easeInOutQuad: return run(E::quadraticInOut, t);
        case Ease::easeInCubic: return run(E::cubicIn, t);
        case Ease::easeOutCubic: return run(E::cubicOut, t);
        case Ease::easeInOutCubic: return run(E::cubicInOut, t);
        case Ease::easeInQuart: return run(E::quarticIn, t);
        case Ease::easeOutQuart: return run(E::quarticOut, t);
        case Ease::easeInOutQuart: return run(E::quarticInOut, t);
        case Ease::easeInQuint: return run(E::quinticIn, t);
        case Ease::easeOutQuint: return run(E::quinticOut, t);
        case Ease::easeInOutQuint: return run(E::quinticInOut, t);
        case Ease::easeInSine: return run(E::sinusoidalIn, t);
        case Ease::easeOutSine: return run(E::sinusoidalOut, t);
        case Ease::easeInOutSine: return run(E::sinusoidalInOut, t);
        // The exponential curves never quite reach their ends; pin them.
        case Ease::easeInExpo: return t <= 0 ? 0.0f : run(E::exponentialIn, t);
        // Unpinned, 1 - 2^(-10t) gives about 0.999 at t = 1, so a finished tween would stop just
        // short of its target.
        case Ease::easeOutExpo: return t >= 1 ? 1.0f : run(E::exponentialOut, t);
        // Begins like the in curve and ends like the out curve, so both ends need pinning.
        case Ease::easeInOutExpo: return t <= 0 ? 0.0f : (t >= 1 ? 1.0f : run(E::exponentialInOut, t));
        case Ease::easeInCirc: return run(E::circularIn, t);
        case Ease::easeOutCirc: return run(E::circularOut, t);
        case Ease::easeInOutCirc: return run(E::circularInOut, t);
        case Ease::easeInBounce: return run(E::bounceIn, t);
        case Ease::easeOutBounce: return run(E::bounceOut, t);
        case Ease::easeInOutBounce: return run(E::bounceInOut, t);
        case Ease::easeInBack: return run(E::backIn, t);
        case Ease::easeOutBack: return run(E::backOut, t);
        case Ease::easeInOutBack: return run(E::backInOut, t);
        case Ease::easeInElastic: return run(E::elasticIn, t);
        case Ease::easeOutElastic: return run(E::elasticOut, t);
        case Ease::easeInOutElastic: return run(E::elasticInOut, t);
    }
    // Reached only by a value that matches no case, which then behaves as linear. With no
    // `default` in the switch, a compiler can still warn when a new enumerator is left out.
    return t;
}

// Linear scan of the table. The fallback name agrees with `evaluateEase`, which also treats an
// unlisted value as linear.
std::string_view easeName(Ease ease) {
    for (const auto& e : kEases)
        if (e.ease == ease) return e.name;
    return "linear";
}

// The match is exact and case-sensitive: "easeInQuad" parses, "easeinquad" does not. Unknown names
// give `nullopt` rather than linear, so the caller can tell a typo from a real choice.
std::optional<Ease> parseEase(std::string_view name) {
    for (const auto& e : kEases)
        if (e.name == name) return e.ease;
    return std::nullopt;
}

// These strings must stay the same as those in `parseLoopType`, or a name written out would not
// read back. A value outside the enum is named "none".
std::string_view loopTypeName(LoopType loop) {
    switch (loop) {
        case LoopType::none: return "none";
        case LoopType::loop: return "loop";
        case LoopType::pingPong: return "pingPong";
    }
    return "none";
}

// Exact match again, so "pingpong" gives `nullopt`, as does an empty name. "none" is a successful
// result and differs from `nullopt`.
std::optional<LoopType> parseLoopType(std::string_view name) {
    if (name == "none") return LoopType::none;
    if (name == "loop") return LoopType::loop;
    if (name == "pingPong") return LoopType::pingPong;
    return std::nullopt;
}

}  // namespace eng
