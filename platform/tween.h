#pragma once
// Panel tweens: move-to, move-from, scale-from and value-to on a scene object, with an ease
// curve, a start delay and a loop kind, all on scaled game time (a pause at time scale 0
// holds them).
//
//     Tween::stop(popUp);
//     Tween::moveFrom(popUp, {.x = -1300, .time = 0.5f, .delay = 0.2f, .easetype = Ease::spring});
//
// Coordinates are absolute: x, y, z name the target position (move-to) or the start
// position (move-from) in local space when `islocal`, else world space; an axis left unset
// keeps its current value. For scale-from they name the start scale.

#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// Ease curves of the standard easing set. v(0) = 0 and v(1) = 1; some overshoot between.
enum class Ease {
    linear,
    spring,
    easeInQuad, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    easeInBounce, easeOutBounce, easeInOutBounce,
    easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic,
};

/// `none` runs once; `loop` restarts from the start; `pingPong` runs back and forth, each
/// leg lasting `time`.
enum class LoopType { none, loop, pingPong };

/// Curve value at t in [0, 1] (t is clamped).
float evaluateEase(Ease ease, float t);

/// Name as written in scene data ("easeOutBack"); parse is case-sensitive and returns
/// nothing for an unknown name.
std::string_view easeName(Ease ease);
std::optional<Ease> parseEase(std::string_view name);
std::string_view loopTypeName(LoopType loop);
std::optional<LoopType> parseLoopType(std::string_view name);

/// One panel tween's arguments, with the facility's defaults.
struct TweenArgs {
    std::optional<float> x, y, z;  // see the header comment; unset = keep
    float time = 1.0f;             // seconds per run (per leg for pingPong); <= 0 jumps to the end
    float delay = 0.0f;            // seconds before it starts
    bool islocal = false;          // local space (true) or world space
    Ease easetype = Ease::easeOutExpo;
    LoopType looptype = LoopType::none;
    // value-to only:
    float from = 0.0f;
    float to = 1.0f;
    std::string onupdate;          // method called by name with the float value every step
};

class GameObject;

/// The panel tweens of scene objects. A tween ends with its object; scene loads end them all.
class Tween {
public:
    static void moveTo(GameObject& target, const TweenArgs& args);
    static void moveFrom(GameObject& target, const TweenArgs& args);
    static void scaleFrom(GameObject& target, const TweenArgs& args);
    /// Calls args.onupdate with the value on every component of `target` that has that method.
    static void valueTo(GameObject& target, const TweenArgs& args);
    /// Ends every tween of `target`, those still waiting out their delay included.
    static void stop(GameObject& target);
    /// Running or delayed tweens of `target`.
    static int count(GameObject& target);
};

}  // namespace eng
