#pragma once
// The entrances the menu pages share. Each stops the target's running tweens first, so a page
// opened twice never stacks them. Positions are local, in the parent's canvas units.

#include "platform/scene.h"

namespace paneltween {

/// Scale reset to `rest`, then grows from 0 (spring).
void growIn(const eng::Ref<eng::GameObject>& target, float time, float delay, eng::Vec3 rest = {1, 1, 1});
/// Placed at `from`, then moves to `to` (spring).
void dropIn(const eng::Ref<eng::GameObject>& target, eng::Vec2 from, eng::Vec2 to, float time, float delay);
/// Placed at `at`, then comes in from x `fromX` (spring).
void slideInFromX(const eng::Ref<eng::GameObject>& target, eng::Vec2 at, float fromX, float time, float delay);
/// Puts `target` at `at` at once, its running tweens stopped (a corner widget after a resize).
void place(const eng::Ref<eng::GameObject>& target, eng::Vec2 at);
/// The back button and the coins box at their places in the top corners for the canvas
/// offsets `offset` (half the canvas), at once.
void placeTopCorners(eng::Vec2 offset, const eng::Ref<eng::GameObject>& back, const eng::Ref<eng::GameObject>& coins);
/// Moves along local x to `x` (linear), as the tile and truck slides do.
void slideX(eng::GameObject& target, float x, float time, float delay);

}  // namespace paneltween
