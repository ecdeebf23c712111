/*
 * Drives test trucks on a bare PhysicsWorld, without scene objects, and compares what the wheels
 * do with simple mechanics. Most tests set up a Rig, let the truck settle for a second, apply
 * motor, brake or steering before each fixed step, and then read poses, speeds and ground hits.
 * Others build their own world to control what the wheels can touch. The last test repeats a
 * scripted drive and demands the same bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/physics/physics_world.h"
#include "tests/support/physics_test_track.h"
#include "tests/support/physics_test_truck.h"

namespace eng::physics {
namespace {

using testing::TestTruck;
using testing::TestTruckDef;

constexpr float kDt = 0.02f;

// One world with flat ground and one truck. The truck holds ids into the world, so each call on it
// is given the world again.
struct Rig {
    PhysicsWorld world;
    TestTruck truck;
    ColliderId ground;
    explicit Rig(const TestTruckDef& def = {}) {
        ground = testing::addFlatGround(world, 6000, 30);
        truck = testing::spawnTestTruck(world, def);
    }
    void run(float seconds, float motor = 0, float brake = 0, float steer = 0) {
        // Rounds to the nearest step count. Plain truncation could lose a step when the float
        // division lands just below a whole number.
        for (int i = 0; i < int(std::lround(seconds / kDt)); ++i) {
            truck.drive(world, motor, brake, steer);
            world.step(kDt);
        }
    }
};

// At rest each spring carries an equal share: 1500 x 9.81 / 4 / 55000 = 0.067 m for four wheels,
// and 2400 x 9.81 / 6 / 40000 = 0.098 m for six.
TEST(Wheel, AtRestCompressesBySprungWeightOverSpring) {
    struct Case { int wheels; float mass, spring; };
    for (Case c : {Case{4, 1500, 55000}, Case{6, 2400, 40000}}) {
        TestTruckDef def{.wheelCount = c.wheels, .mass = c.mass, .centreOfMass = {0, -0.2f, 0}};
        def.wheel.spring = c.spring;
        def.wheel.damper = 3000;
        // The three axles are not evenly spaced about the origin. Their mean z is -0.8 / 3 = -0.27
        // m, and putting the mass there loads them alike.
        if (c.wheels == 6) def.centreOfMass.z = (1.5f - 0.6f - 1.7f) / 3.0f;  // over the axles' middle
        Rig rig(def);
        rig.run(6.0f);
        ASSERT_LT(rig.truck.speed(rig.world), 0.01f);
        float expected = c.mass * 9.81f / float(c.wheels) / c.spring;
        float sum = 0;
        for (WheelId w : rig.truck.wheels) {
            const WheelDef& wd = rig.world.wheel(w);
            Pose hub = rig.world.pose(rig.truck.body) * Pose{wd.localPosition, wd.localRotation};
            // How far the wheel hangs below its mount, measured along the mount's own up axis so
            // that a slight tilt of the truck does not matter.
            float drop = dot(hub.position - rig.world.wheelPose(w).position, hub.rotation.up());
            // The travel less the drop is the compression from full extension. The spring's rest
            // point lies at targetPosition of the travel, so that part is taken off to leave what
            // the load caused.
            sum += (wd.suspensionDistance - drop) - wd.targetPosition * wd.suspensionDistance;
            EXPECT_TRUE(rig.world.isGrounded(w));
        }
        // The average is compared, because small differences between axles cancel in the sum while
        // the total weight stays the same.
        EXPECT_NEAR(sum / float(c.wheels), expected, 0.02f * expected) << c.wheels << " wheels";
    }
}

TEST(Wheel, FullTorqueAcceleratesToASteadyTopSpeedAndBrakesToAStop) {
    Rig rig;
    rig.run(1.0f);
    rig.run(5.0f, 800);
    float at5 = rig.truck.forwardSpeed(rig.world);
    EXPECT_GT(at5, 5.0f);
    rig.run(55.0f, 800);
    float at60 = rig.truck.forwardSpeed(rig.world);
    rig.run(5.0f, 800);
    float at65 = rig.truck.forwardSpeed(rig.world);
    // Shows that the truck went on gaining speed long after the first 5 s, so the steady speed
    // below is a real top speed and not a truck that hardly moved.
    EXPECT_GT(at60, 2 * at5);
    EXPECT_NEAR(at65, at60, 0.01f * at60) << "still accelerating";
    // Stays straight and upright.
    Pose p = rig.world.pose(rig.truck.body);
    EXPECT_LT(std::fabs(p.position.x), 1.0f);
    EXPECT_GT(p.rotation.up().y, 0.99f);

    rig.run(8.0f, 0, 2000);
    EXPECT_LT(rig.truck.speed(rig.world), 0.05f);
    for (WheelId w : rig.truck.wheels) EXPECT_NEAR(rig.world.rpm(w), 0, 1.0f);
}

TEST(Wheel, SteeredTruckTurnsWithSideSlip) {
    Rig rig;
    rig.run(1.0f);
    rig.run(6.0f, 800);
    float yawBefore = rig.world.pose(rig.truck.body).rotation.eulerAngles().y;
    float maxSlip = 0;
    for (int i = 0; i < 100; ++i) {
        // A run of kDt is exactly one step, which lets the ground hit be read after each of the
        // 100 steps, 2 s in all.
        rig.run(kDt, 300, 0, 20);
        WheelHit hit;
        ASSERT_TRUE(rig.world.groundHit(rig.truck.wheels[0], hit));
        // The sign of the slip depends on its direction, so sizes are compared.
        maxSlip = std::max(maxSlip, std::fabs(hit.sidewaysSlip));
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
        EXPECT_NEAR(dot(hit.forwardDir, hit.sidewaysDir), 0, 1e-4f);
    }
    // deltaAngle takes the short way round, so a yaw that passes from 359 to 1 degree counts as 2
    // and not as -358.
    float turned = deltaAngle(yawBefore, rig.world.pose(rig.truck.body).rotation.eulerAngles().y);
    EXPECT_GT(turned, 20.0f) << "a right steer turns right";
    EXPECT_GT(maxSlip, 0.01f);
    EXPECT_LT(maxSlip, 0.5f);
    EXPECT_GT(rig.world.pose(rig.truck.body).rotation.up().y, 0.95f);
}

TEST(Wheel, GroundGripScalesWhatTheTyresCanDo) {
    // A locked-wheel stop from 20 m/s is friction-bound: half the ground's grip, twice the way.
    auto stoppingDistance = [](float grip) {
        Rig rig;
        rig.world.setMaterial(rig.ground, rig.world.createMaterial({.name = "snow", .wheelGrip = grip}));
        rig.run(1.0f);
        // Sets the speed directly, so both runs begin braking at 20 m/s whatever the grip would
        // have allowed the motor to reach.
        rig.world.setVelocity(rig.truck.body, rig.world.pose(rig.truck.body).rotation.forward() * 20.0f);
        const Vec3 from = rig.world.pose(rig.truck.body).position;
        // A brake torque this large locks the wheels. The stopping distance is then v squared / (2
        // x friction x g), which doubles when friction is halved.
        rig.run(12.0f, 0, 1e6f);
        EXPECT_LT(rig.truck.speed(rig.world), 0.05f) << "grip " << grip;
        return (rig.world.pose(rig.truck.body).position - from).magnitude();
    };
    const float full = stoppingDistance(1.0f), half = stoppingDistance(0.5f);
    // Makes sure the truck slid a real distance before the ratio is taken.
    EXPECT_GT(full, 5.0f);
    EXPECT_NEAR(half / full, 2.0f, 0.25f) << full << " m and " << half << " m";
}

TEST(Wheel, AirborneWheelsReportZeroNormalAndSlip) {
    // Falling from 30 m for 0.5 s takes the truck down by about 1.2 m, so the ground stays out of
    // reach.
    Rig rig(TestTruckDef{.pose = {{0, 30, 0}, {}}});
    rig.run(0.5f, 800, 0, 10);
    for (WheelId w : rig.truck.wheels) {
        WheelHit hit;
        EXPECT_FALSE(rig.world.groundHit(w, hit));
        EXPECT_FALSE(rig.world.isGrounded(w));
        EXPECT_EQ(hit.normal, Vec3{});
        EXPECT_EQ(hit.forwardSlip, 0.0f);
        EXPECT_EQ(hit.sidewaysSlip, 0.0f);
        EXPECT_FALSE(hit.collider.valid());
    }
    EXPECT_GT(rig.world.rpm(rig.truck.wheels[2]), 10.0f) << "driven wheels spin up in the air";
    const WheelDef& wd = rig.world.wheel(rig.truck.wheels[0]);
    Pose hub = rig.world.pose(rig.truck.body) * Pose{wd.localPosition, wd.localRotation};
    // With no ground to push back, the suspension hangs at full length below its mount.
    EXPECT_NEAR(distance(rig.world.wheelPose(rig.truck.wheels[0]).position,
                         hub.position - hub.rotation.up() * wd.suspensionDistance),
                0, 1e-4f);
}

TEST(Wheel, ProbesFollowTheLayerMatrix) {
    PhysicsWorld world;
    // Only a "Default" slab: a truck on "IgnoreCollision" falls through it.
    world.createCollider({.shape = BoxShape{{50, 0.5f, 50}}, .localPose = {{0, -0.5f, 0}, {}}});
    // The slab's top is at y = 0, right where the truck could stand, so the layer is what keeps
    // the wheels from finding it.
    TestTruck t = testing::spawnTestTruck(
        world, {.layer = world.layers().nameToLayer("IgnoreCollision")});
    world.step(kDt);
    for (WheelId w : t.wheels) EXPECT_FALSE(world.isGrounded(w));
}

TEST(Wheel, AWallIsNotGround) {
    // A truck lying on its side against a wall: its wheels touch the wall, and hold nothing.
    // Walls on both sides, so whichever way the truck lies its wheels reach one.
    PhysicsWorld world;
    // The walls are 1 m thick, so their inner faces stand at z = -0.6 and 0.6, close on both sides
    // of the truck. There is no floor.
    for (float z : {-1.1f, 1.1f}) world.createCollider({.shape = BoxShape{{50, 10, 0.5f}}, .localPose = {{0, 10, z}, {}}});
    TestTruck t = testing::spawnTestTruck(world, {.pose = {{0, 5, 0}, Quat::euler(90, 0, 0)}});
    world.step(kDt);
    for (WheelId w : t.wheels) EXPECT_FALSE(world.isGrounded(w));
}

// The template values of the six-wheeled player truck: grip divided by slip + slip2, large
// asymptote values, heavy wheels, a stiff engine torque.
TEST(Wheel, PlayerTruckTuningIsDrivable) {
    TestTruckDef def{.wheelCount = 6, .mass = 2000, .centreOfMass = {0, -0.8f, 0}};
    def.wheel = WheelDef{.radius = 0.4f, .mass = 1000, .suspensionDistance = 0.2f,
                         .spring = 25000, .damper = 1500};
    float stiffness = 2.0f / 1.5f;
    def.wheel.forwardFriction = {.extremumSlip = 2, .extremumValue = 1, .asymptoteSlip = 20,
                                 .asymptoteValue = 5000, .stiffness = stiffness};
    def.wheel.sidewaysFriction = {.extremumSlip = 0.2f, .extremumValue = 1, .asymptoteSlip = 2,
                                  .asymptoteValue = 7500, .stiffness = stiffness};
    Rig rig(def);
    rig.run(1.0f);
    for (int i = 0; i < 250; ++i) {
        // Torque is set on all six wheels directly, without going through drive().
        for (WheelId w : rig.truck.wheels) rig.world.setMotorTorque(w, 3000);
        rig.world.step(kDt);
    }
    float v = rig.truck.forwardSpeed(rig.world);
    EXPECT_GT(v, 10.0f);
    EXPECT_LT(v, 60.0f);
    for (int i = 0; i < 150; ++i) {
        for (size_t k = 0; k < rig.truck.wheels.size(); ++k) {
            rig.world.setMotorTorque(rig.truck.wheels[k], 1000);
            // The first two wheels steer. The motor stays on during the turn, so power and side
            // load act together.
            rig.world.setSteerAngle(rig.truck.wheels[k], k < 2 ? 15.0f : 0.0f);
        }
        rig.world.step(kDt);
        // Checked at each of the 150 steps, since a truck that rolled right over could be upright
        // again by the end.
        ASSERT_GT(rig.world.pose(rig.truck.body).rotation.up().y, 0.9f) << "rolled over at step " << i;
    }
}

TEST(Wheel, SameScriptedDriveGivesBitIdenticalPositions) {
    // Each call builds its own world and trucks, so nothing can carry over from the first drive to
    // the second.
    auto drive = [] {
        PhysicsWorld world;
        world.createCollider({.shape = MeshShape{testing::makeGridMesh(400, 40, 0.5f)},
                              .layer = LayerTable::kTrack});
        std::vector<TestTruck> trucks;
        for (int i = 0; i < 3; ++i)
            trucks.push_back(testing::spawnTestTruck(
                world, {.wheelCount = 4 + 2 * (i % 2), .pose = {{float(i) * 4.0f, 1.5f, 0}, {}}}));
        std::vector<Vec3> trace;
        for (int step = 0; step < 600; ++step) {
            for (size_t i = 0; i < trucks.size(); ++i) {
                // The step number and truck index set the steering, so each truck weaves
                // differently and both drives get the same input.
                float steer = 25.0f * std::sin(float(step) * 0.01f + float(i));
                trucks[i].drive(world, step < 400 ? 700.0f : 0.0f, step >= 400 ? 1500.0f : 0.0f, steer);
            }
            world.step(kDt);
            // Samples after steps 49, 99 and so on up to 599: 12 samples of 3 trucks make 36
            // positions.
            if (step % 50 == 49)
                for (const auto& t : trucks) trace.push_back(world.pose(t.body).position);
        }
        return trace;
    };
    std::vector<Vec3> a = drive(), b = drive();
    ASSERT_EQ(a.size(), b.size());
    // Compares bytes and not values, so a difference in the last bit fails.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
    // a[0] is the first truck in the first sample and a[33] the same truck in the last. Trucks
    // that stood still would match trivially.
    EXPECT_GT(distance(a[0], a[a.size() - 3]), 10.0f) << "the first truck drove";
}

}  // namespace
}  // namespace eng::physics
