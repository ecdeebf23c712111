#pragma once
// A test truck: a box chassis on four or six physics wheels, driven by plain torques.

#include <vector>

#include "engine/physics/physics_world.h"

namespace eng::physics::testing {

struct TestTruckDef {
    int wheelCount = 4;           ///< 4 or 6
    Pose pose{{0, 1.0f, 0}, {}};
    float mass = 1500.0f;
    Vec3 halfExtents{1.0f, 0.4f, 2.2f};
    Vec3 centreOfMass{0, -0.2f, 0};
    float axleHalfWidth = 0.9f;
    float hubHeight = -0.2f;      ///< hub y in the chassis frame
    float drag = 0.01f;
    int layer = LayerTable::kDefault;
    WheelDef wheel{.radius = 0.4f, .mass = 50.0f, .suspensionDistance = 0.3f, .spring = 55000.0f,
                   .damper = 4000.0f, .dampingRate = 5.0f};
};

struct TestTruck {
    BodyId body;
    ColliderId chassis;
    std::vector<WheelId> wheels;  ///< FL, FR, RL, RR, then RL2, RR2
    int driven = 2;               ///< the rear pair (indices 2, 3) is driven

    /// Motor torque per driven wheel, brake torque on every wheel, steer angle of the front pair.
    void drive(PhysicsWorld& world, float motor, float brake, float steerDegrees) const;
    float speed(const PhysicsWorld& world) const { return world.velocity(body).magnitude(); }
    /// Velocity along the chassis' forward axis.
    float forwardSpeed(const PhysicsWorld& world) const;
};

TestTruck spawnTestTruck(PhysicsWorld& world, const TestTruckDef& def = {});

}  // namespace eng::physics::testing
