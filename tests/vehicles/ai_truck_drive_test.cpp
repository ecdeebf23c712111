// The AI truck templates on the car controller and the physics wheels: they settle on the
// ground, accelerate to their top speed and no further, steer without rolling over, brake
// to a stop and reverse.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/vehicles/ai_truck_fixture.h"
#include "vehicles/opponent_control.h"

namespace {

using test::kAiTrucks;

class AiTruckDrive : public test::AiTruckTest {
protected:
    // Sets the inputs once; the tests then step many frames and rely on them staying as set.
    static void hold(Car_Controller& car, float motor, float brake, float steer) {
        car.motorInput = motor;
        car.brakeInput = brake;
        car.steerInput = steer;
    }
    static void noAi(Car_Controller& car) {
        if (auto* ai = car.getComponent<OpponentControl>()) ai->setEnabled(false);
    }
    // The y part of the up vector is the cosine of the tilt: 0.99 allows about 8 degrees, 0.7
    // about 45, and a truck on its roof gives -1.
    static float upDot(Car_Controller& car) { return car.transform().up().y; }
};

TEST_F(AiTruckDrive, EveryTemplateReachesTopSpeedUprightAndStops) {
    for (const char* name : kAiTrucks) {
        SCOPED_TRACE(name);
        // Scene and physics world are both cleared for each template, so no truck meets the
        // remains of the one before.
        reset();
        eng::physics::PhysicsSystem::get().reset();
        Car_Controller* car = spawn(name);
        ASSERT_NE(car, nullptr);
        noAi(*car);
        run(1.0f);
        EXPECT_TRUE(car->controllable) << "without a race manager the template's value stays";
        EXPECT_LE(car->currentSpeed, 1.0f) << "settled on the ground";
        EXPECT_GT(upDot(*car), 0.99f);

        hold(*car, 1, 0, 0);
        float peak = 0, t60 = -1;
        // 2000 single steps of 0.02 s, 40 s in all, so that the peak is sampled at every step.
        for (int i = 0; i < 50 * 40; ++i) {
            run(0.02f);
            peak = std::max(peak, car->currentSpeed);
            // The mark is 60 mph in the truck's own unit, 96.54 for KPH. Only the first crossing
            // is kept, and -1 is printed if there is none.
            if (t60 < 0 && car->currentSpeed >= 60 * (car->_speedUnit == SpeedUnit::KPH ? 1.609f : 1)) t60 = i * 0.02f;
        }
        std::printf("%s: peak %.0f of %.0f, 0-60 mph in %.1f s, gear %d\n", name, peak, car->topSpeed, t60,
                    car->currentGear);
        EXPECT_GE(peak, car->topSpeed - 2) << "reaches its top speed on the flat";
        EXPECT_LE(peak, car->topSpeed + 2) << "and the limiter holds it there";
        EXPECT_GT(upDot(*car), 0.98f);
        EXPECT_LT(std::fabs(car->transform().position().x), 5.0f) << "runs straight";

        hold(*car, 0, 1, 0);
        run(8.0f);
        EXPECT_FALSE(car->reversing && car->velocityDir.z > 1);
        // One-sided on purpose of the check: a truck that has stopped and begun to back up under
        // the held brake has a negative z and passes.
        EXPECT_LT(car->velocityDir.z, 1.0f) << "braked to a stop";
    }
}

TEST_F(AiTruckDrive, FullLockAtSpeedTurnsWithoutRollingOver) {
    for (const char* name : kAiTrucks) {
        SCOPED_TRACE(name);
        reset();
        eng::physics::PhysicsSystem::get().reset();
        Car_Controller* car = spawn(name);
        ASSERT_NE(car, nullptr);
        noAi(*car);
        run(1.0f);
        hold(*car, 1, 0, 0);
        run(6.0f);
        const float before = car->currentSpeed;
        float minUp = 1;
        float turned = 0, lastYaw = car->transform().eulerAngles().y;
        for (int i = 0; i < 50 * 6; ++i) {
            // Of the 300 steps the first 200 (4 s) steer one way and the last 100 (2 s) the other,
            // so the truck also goes through a change of lock at speed.
            hold(*car, 0.6f, 0, i % 400 < 200 ? 1.0f : -1.0f);
            run(0.02f);
            minUp = std::min(minUp, upDot(*car));
            const float yaw = car->transform().eulerAngles().y;
            // Absolute changes are summed, so turning back after the switch adds to the total and
            // does not cancel it.
            turned += std::fabs(eng::deltaAngle(lastYaw, yaw));
            lastYaw = yaw;
        }
        std::printf("%s: from %.0f turned %.0f deg, min up %.2f\n", name, before, turned, minUp);
        EXPECT_GT(minUp, 0.7f) << "stays on its wheels";
        EXPECT_GT(turned, 90.0f) << "actually turns";
    }
}

TEST_F(AiTruckDrive, BrakeAtStandstillReversesUpToTheReverseLimit) {
    Car_Controller* car = spawn("Ranger");
    ASSERT_NE(car, nullptr);
    noAi(*car);
    run(1.0f);
    hold(*car, 0, 1, 0);
    // Long enough to get from standstill to the reverse limit with the brake alone as input.
    run(15.0f);
    EXPECT_TRUE(car->reversing);
    EXPECT_LT(car->velocityDir.z, -5.0f);
    EXPECT_LE(car->currentSpeed, car->maxReverseSpeed + 1);
    EXPECT_FLOAT_EQ(car->speedLimit, car->maxReverseSpeed);
    // Letting go of the brake has to bring the forward limit back within five steps.
    hold(*car, 0, 0, 0);
    run(0.1f);
    EXPECT_FLOAT_EQ(car->speedLimit, car->topSpeed);
}

}  // namespace
