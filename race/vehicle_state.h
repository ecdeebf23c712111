#pragma once
// One racer at one physics step, as the replay and the time-trial ghost keep it and play it
// back: its body's pose and velocities and its driver's inputs.

#include "platform/math.h"

struct VehicleState {
    eng::Vec3 Position;         // world position of the body, m
    eng::Quat Rotation;         // world rotation
    eng::Vec3 Velocity;         // m/s
    eng::Vec3 AngularVelocity;  // rad/s
    float Throttle = 0;         // 0..1
    float Brake = 0;            // 0..1
    float Handbrake = 0;        // 0..1
    float Steer = 0;            // -1 (left) .. 1 (right)
    bool Nitro = false;         // nitro button held, so the flames burn in the replay too
};
