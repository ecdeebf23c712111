/*
 * Starts and places menu widgets through the tween library. Each helper stops the target's running
 * tweens, puts it at a known pose and then starts the new move, so the result does not depend on
 * where an interrupted tween left it. Those taking a Ref do nothing when it is empty.
 */
#include "frontend/panel_tweens.h"

#include "platform/tween.h"

namespace paneltween {

using eng::Tween;

void growIn(const eng::Ref<eng::GameObject>& target, float time, float delay, eng::Vec3 rest) {
    eng::GameObject* g = target.get();
    if (!g) return;
    Tween::stop(*g);
    // scaleFrom ends at the scale the object has now, so the rest scale must be set first.
    g->transform().setLocalScale(rest);
    Tween::scaleFrom(*g, {.x = 0, .y = 0, .time = time, .delay = delay, .islocal = true, .easetype = eng::Ease::spring});
}

void dropIn(const eng::Ref<eng::GameObject>& target, eng::Vec2 from, eng::Vec2 to, float time, float delay) {
    eng::GameObject* g = target.get();
    if (!g) return;
    Tween::stop(*g);
    const float z = g->transform().localPosition().z;
    g->transform().setLocalPosition({from.x, from.y, z});
    Tween::moveTo(*g, {.x = to.x, .y = to.y, .time = time, .delay = delay, .islocal = true, .easetype = eng::Ease::spring});
}

void slideInFromX(const eng::Ref<eng::GameObject>& target, eng::Vec2 at, float fromX, float time, float delay) {
    eng::GameObject* g = target.get();
    if (!g) return;
    Tween::stop(*g);
    const float z = g->transform().localPosition().z;
    // moveFrom likewise ends at the current position; z is kept so the drawing depth does not
    // change.
    g->transform().setLocalPosition({at.x, at.y, z});
    Tween::moveFrom(*g, {.x = fromX, .time = time, .delay = delay, .islocal = true, .easetype = eng::Ease::spring});
}

void place(const eng::Ref<eng::GameObject>& target, eng::Vec2 at) {
    eng::GameObject* g = target.get();
    if (!g) return;
    Tween::stop(*g);
    g->transform().setLocalPosition({at.x, at.y, g->transform().localPosition().z});
}

void placeTopCorners(eng::Vec2 offset, const eng::Ref<eng::GameObject>& back, const eng::Ref<eng::GameObject>& coins) {
    // For offsets (640, 360) the back button lands at (-594, 310) and the coins box at (580, 340).
    place(back, {46 - offset.x, offset.y - 50});
    place(coins, {offset.x - 60, offset.y - 20});
}

void slideX(eng::GameObject& target, float x, float time, float delay) {
    Tween::stop(target);
    Tween::moveTo(target, {.x = x, .time = time, .delay = delay, .islocal = true, .easetype = eng::Ease::linear});
}

}  // namespace paneltween
