#pragma once
// What the race rules need from a racer's rigid body.

#include "platform/math.h"
#include "platform/scene.h"

namespace racer_body {

/// Speed of the body on `racer` in m/s; without a body, the racer's smoothed route speed.
float speed(const eng::GameObject& racer);
/// Zeroes the linear and angular velocity of the body on `racer` (if any).
void stop(eng::GameObject& racer);
/// Places `racer` (and its body) at a pose.
void place(eng::GameObject& racer, eng::Vec3 position, eng::Quat rotation);
/// How far above the ground the root of an upright `racer` stands when its physics wheels
/// just touch it, springs fully out (at least 0.1 m; a racer without wheels: 0.1 m).
float rideHeight(const eng::GameObject& racer);

}  // namespace racer_body
