/*
 * Assembles a one-box truck in a physics world and drives it by setting torques and steer angles
 * wheel by wheel. The two halves are tied by wheel order: spawning fills the list that drive()
 * addresses by index.
 */
#include "tests/support/physics_test_truck.h"

namespace eng::physics::testing {

TestTruck spawnTestTruck(PhysicsWorld& world, const TestTruckDef& def) {
    TestTruck t;
    t.body = world.createBody({.pose = def.pose, .mass = def.mass, .drag = def.drag});
    t.chassis = world.createCollider(
        {.shape = BoxShape{def.halfExtents}, .body = t.body, .layer = def.layer});
    world.setCentreOfMass(t.body, def.centreOfMass);
    std::vector<float> axles = def.wheelCount == 6 ? std::vector<float>{1.5f, -0.6f, -1.7f}
                                                   : std::vector<float>{1.4f, -1.4f};
    // Front axle first and the -x side before +x, so indices 0 and 1 are the steered pair.
    for (float z : axles)
        for (float side : {-1.0f, 1.0f}) {
            WheelDef w = def.wheel;
            w.body = t.body;
            w.localPosition = {side * def.axleHalfWidth, def.hubHeight, z};
            w.layer = def.layer;
            t.wheels.push_back(world.createWheel(w));
        }
    return t;
}

void TestTruck::drive(PhysicsWorld& world, float motor, float brake, float steer) const {
    for (size_t i = 0; i < wheels.size(); ++i) {
        // With six wheels, indices 2 and 3 are the middle axle at z = -0.6, and the last pair gets
        // zero motor torque.
        world.setMotorTorque(wheels[i], i >= 2 && i < 4 ? motor : 0.0f);
        world.setBrakeTorque(wheels[i], brake);
        world.setSteerAngle(wheels[i], i < 2 ? steer : 0.0f);
    }
}

float TestTruck::forwardSpeed(const PhysicsWorld& world) const {
    // The dot product is negative when rolling backwards and leaves out sideways sliding.
    return dot(world.velocity(body), world.pose(body).rotation.forward());
}

}  // namespace eng::physics::testing
