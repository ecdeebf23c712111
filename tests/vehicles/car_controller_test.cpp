// The car controller on a real truck: gear table and shifting, the speed readout, nitro tank
// rules, brake and handbrake torques, the drift-race set-up, airborne spin, stopping a
// finished racer.
#include "vehicles/car_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "tests/vehicles/ai_truck_fixture.h"
#include "vehicles/opponent_control.h"

namespace {

// Gives each test a fresh "Ranger" with its AI switched off, so the test supplies the inputs. A
// failed spawn is a fatal failure in SetUp, and gtest then does not run the test body.
class CarControllerTest : public test::AiTruckTest {
protected:
    Car_Controller* car = nullptr;
    void SetUp() override {
        AiTruckTest::SetUp();
        car = spawn("Ranger");
        ASSERT_NE(car, nullptr);
        car->getComponent<OpponentControl>()->setEnabled(false);
    }
    // Steering and handbrake fall back to 0 when left out, so a call also clears what an earlier
    // one set.
    void input(float motor, float brake, float steer = 0, float handbrake = 0) {
        car->motorInput = motor;
        car->brakeInput = brake;
        car->steerInput = steer;
        car->handbrakeInput = handbrake;
    }
};

TEST_F(CarControllerTest, GearTableAndShiftingFromRest) {
    car->topSpeed = 150;
    car->numberOfGears = 6;
    car->SetupGears();
    // With 150 over 6 gears the step is 25, giving 0, 25, 50, 75 and 100; the last entry is not
    // 125 but 60 above the top speed, 210.
    EXPECT_EQ(car->gearSpeeds, (std::vector<float>{0, 25, 50, 75, 100, 210}));
    EXPECT_EQ(car->currentGear, 5);
    // At rest the gear falls one step per frame and stays at 1.
    std::vector<int> seen;
    // Called directly, with no frames between, so each call shows one step: from 5 down to 1, then
    // two calls that change nothing.
    for (int i = 0; i < 6; ++i) {
        car->ShiftGears();
        seen.push_back(car->currentGear);
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 3, 2, 1, 1, 1}));
}

TEST_F(CarControllerTest, TopGearIsNeverPassedEvenWhenNitroOutrunsItsThreshold) {
    run(0.5f);
    input(1, 0);
    run(3.0f);  // rolling forward: the front-left wheel turns
    car->currentGear = 5;
    // Far beyond the last threshold, so speed alone would ask for another shift on each of the ten
    // calls. No frame runs in between that could compute the speed anew, and the gear has to stay
    // at the last index.
    car->currentSpeed = car->topSpeed + 200;  // a nitro raise of 60 or more
    for (int i = 0; i < 10; ++i) car->ShiftGears();
    EXPECT_EQ(car->currentGear, car->numberOfGears - 1);
}

TEST_F(CarControllerTest, SpeedReadoutRoundsHalfToEvenInTheTrucksUnit) {
    run(0.5f);
    struct Case {
        SpeedUnit unit;
        float metresPerSecond, expected;
    } cases[] = {{SpeedUnit::MPH, 2.5f / 2.237f, 2}, {SpeedUnit::MPH, 3.5f / 2.237f, 4},
                 {SpeedUnit::KPH, 10, 36}, {SpeedUnit::KPH, 2.5f / 3.6f, 2}};
    for (const Case& c : cases) {
        car->_speedUnit = c.unit;
        // Driving backwards on purpose of the case: the readout has to come out positive whatever
        // the direction.
        car->rigid->setVelocity({0, 0, -c.metresPerSecond});
        EXPECT_FLOAT_EQ(car->CalculateSpeed(), c.expected);
        EXPECT_FLOAT_EQ(car->currentSpeed, c.expected);
    }
}

TEST_F(CarControllerTest, NitroBurnsFourSecondsRaisesTheCapAndRefillsOnlyWhenReleased) {
    run(0.5f);
    car->enableNitro = true;
    input(0, 0);
    car->usingNitro = true;
    car->nitroCapacity = 0.5f;
    run(2.0f);
    EXPECT_FLOAT_EQ(car->nitroCapacity, 0.5f) << "held without throttle: no burn, no refill";
    car->usingNitro = false;
    // The throttle stays down from here to the end, so the later burn needs only usingNitro. One
    // second of refill takes 0.5 to 0.6.
    input(1, 0);
    run(1.0f);
    EXPECT_NEAR(car->nitroCapacity, 0.6f, 1e-3f) << "released: 0.1 per second";

    car->nitroCapacity = 1;
    car->usingNitro = true;
    // Two steps, because the raised top speed reaches speedLimit a step after it is set.
    run(0.04f);
    EXPECT_FLOAT_EQ(car->topSpeed, car->topspeedCache + car->nitroAddedSpeed);
    EXPECT_FLOAT_EQ(car->speedLimit, car->topSpeed) << "the cap follows one step later";
    // At a quarter of the tank per second, 3.04 s of burn leave about 0.24. The next 0.98 s bring
    // the total to 4.02 s, just past empty, so the exact 0 also shows that the tank does not go
    // negative.
    run(3.0f);
    EXPECT_GT(car->nitroCapacity, 0.0f);
    run(0.98f);
    EXPECT_FLOAT_EQ(car->nitroCapacity, 0.0f) << "4 s of burn from full";
    run(0.04f);
    EXPECT_FLOAT_EQ(car->topSpeed, car->topspeedCache) << "an empty tank drops the raise";
}

TEST_F(CarControllerTest, BrakeTorquesAndTheHandbrake) {
    run(0.5f);
    input(1, 0);
    run(3.0f);
    struct Case {
        const char* what;
        float brake, handbrake;
        // Expected torque per wheel: list entries 0 and 1 are the front pair, 2 and 3 the rear.
        // The handbrake scales with its input, 3000 at 0.5 and 6000 at 1, and replaces the service
        // brake instead of adding to it.
        float front, rear;
    } cases[] = {{"service brake on the driven (rear) axle", 1, 0, 0, 2000},
                 {"brake with handbrake: only the handbrake", 1, 0.5f, 0, 3000},
                 {"handbrake alone", 0, 1, 0, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        car->brakeTorque = 2000;
        input(0, c.brake, 0, c.handbrake);
        // Cleared for each case so that Brake() treats the input as braking and not as driving
        // backwards; it is called directly, so no frame changes the torques before they are read.
        car->reversing = false;
        car->Brake();
        EXPECT_FLOAT_EQ(car->wheelcolliderList[0]->brakeTorque, c.front);
        EXPECT_FLOAT_EQ(car->wheelcolliderList[1]->brakeTorque, c.front);
        EXPECT_FLOAT_EQ(car->wheelcolliderList[2]->brakeTorque, c.rear);
        EXPECT_FLOAT_EQ(car->wheelcolliderList[3]->brakeTorque, c.rear);
    }
    // The brake lights show exactly while braking harder than 0.3.
    input(0, 0.31f);
    car->Brake();
    EXPECT_TRUE(car->brakelightGroup->activeSelf());
    // Exactly 0.3 is already too little, so the comparison is strict.
    input(0, 0.3f);
    car->Brake();
    EXPECT_FALSE(car->brakelightGroup->activeSelf());
}

// Wheel meshes follow their colliders while a camera draws them and wait while none does
// (the renderer's verdict is set by hand here: these tests draw nothing).
TEST_F(CarControllerTest, WheelMeshesFollowTheirCollidersOnlyWhileSeen) {
    frames(1);
    ASSERT_EQ(car->wheelRenderers.size(), 4u);
    ASSERT_FALSE(car->wheelRenderers[0].empty()) << "the template's wheel has a mesh";
    auto seen = [&](bool on) {
        for (auto& list : car->wheelRenderers)
            for (auto& r : list) r->engineVisible = on;
    };
    // Distance between where the physics has the front-left wheel and where its mesh stands. The
    // rotation is fetched with the pose but not compared.
    auto offset = [&] {
        eng::Vec3 pos;
        eng::Quat rot;
        car->wheelcolliderList[0]->getWorldPose(pos, rot);
        return eng::distance(pos, car->wheeltransformList[0]->position());
    };
    seen(false);
    input(1, 0, 1);
    // Two seconds of throttle at full lock move the wheel on its suspension, so a mesh that is not
    // updated ends up more than 5 cm off; a single seen frame must close the gap to under 1 mm.
    run(2.0f);
    EXPECT_GT(offset(), 0.05f) << "unseen: left where it was";
    seen(true);
    frames(1);
    EXPECT_LT(offset(), 1e-3f);
}

TEST_F(CarControllerTest, AirborneTruckStopsSpinning) {
    run(0.5f);
    car->rigid->setPosition({0, 30, 0});
    run(0.04f);  // the wheels report the step before: let them find the air
    // A spin of about 2.3 rad/s, which has to fall below 0.05 within the one step that follows. At
    // 30 m up the truck is still far from the ground by then.
    car->rigid->setAngularVelocity({1, 2, 0.5f});
    run(0.02f);
    EXPECT_LT(car->rigid->angularVelocity().magnitude(), 0.05f);
}

TEST_F(CarControllerTest, StopMovementOnlyForAFinishedRacer) {
    run(0.5f);
    input(1, 0);
    run(2.0f);
    // The first call is the control: with finishedRace unset it must leave the engine torque
    // alone. Only the second, after the flag is set, may stop the truck.
    car->stopMovement();
    EXPECT_GT(car->engineTorque, 0) << "not finished: nothing happens";
    car->getComponent<Statistics>()->finishedRace = true;
    car->stopMovement();
    EXPECT_EQ(car->engineTorque, 0);
    EXPECT_EQ(car->topSpeed, 0);
    EXPECT_FALSE(car->getComponent<OpponentControl>()->enabled());
    for (auto& w : car->wheelcolliderList) EXPECT_EQ(w->motorTorque, 0);
    // The test never releases the throttle, so the truck has to come to rest in spite of it.
    run(3.0f);
    EXPECT_LT(car->rigid->velocity().magnitude(), 0.5f) << "the limiter holds it still";
}

TEST_F(CarControllerTest, DriftRaceDrivesTheRearWheelsWithoutHelp) {
    // Loads a second scene with a drift race in it; from here on the test uses only fwd, not the
    // truck made in SetUp.
    Car_Controller* fwd = spawn("Hornet", {10, 1.2f, 0}, 0,
                                R"(, {"name": "RaceManager", "components": [{"type": "RaceManager", "_raceType": "Drift"}]})");
    ASSERT_NE(fwd, nullptr);
    // Capturing starts before the first frames run, since the switch and its log message happen in
    // them. The check for FWD below makes sure there is something to switch.
    eng::log::Capture log;
    ASSERT_EQ(fwd->_propulsion, Propulsion::FWD);
    run(0.1f);
    EXPECT_EQ(fwd->_propulsion, Propulsion::RWD);
    EXPECT_EQ(fwd->steerHelper, 0);
    EXPECT_EQ(fwd->traction, 0);
    EXPECT_NE(log.text().find("Setting propulsion to RWD for the drift race"), std::string::npos);
    EXPECT_FALSE(fwd->controllable) << "with a race manager the race start makes it controllable";
}

}  // namespace

namespace {

// The slipstream pull of one step behind something 10 m ahead, by what is ahead and the
// truck's speed: measured as the extra forward speed against the same step with nothing
// ahead.
class SlipstreamTest : public test::AiTruckTest {
protected:
    // Each call rebuilds the world from nothing, so two results differ only by what stands ahead
    // and by the speed given. Returns -1 when the truck cannot be spawned.
    float forwardSpeedAfterStep(const std::string& ahead, float currentSpeed) {
        reset();
        eng::physics::PhysicsSystem::get().reset();
        Car_Controller* car = spawn("Ranger", {0, 1.2f, 0}, 0, ahead);
        if (!car) return -1;
        car->getComponent<OpponentControl>()->setEnabled(false);
        run(0.5f);
        // With the component off, the direct Slipstream() call is its only contribution to the
        // measured step, and currentSpeed keeps the value set below, which need not match the 20
        // m/s of the body.
        car->setEnabled(false);
        car->rigid->setVelocity({0, 0, 20});
        car->currentSpeed = currentSpeed;
        car->motorInput = 1;
        // Has to come before the step, which turns the pull into the velocity that is read.
        car->Slipstream();
        run(0.02f);
        return car->rigid->velocity().z;
    }
};

TEST_F(SlipstreamTest, PullsOnlyBehindAnotherRacerAboveForty) {
    // What makes the box a racer is the Statistics component, which counts even while disabled;
    // the layer is varied separately.
    auto wall = [](const std::string& layer, bool racer) {
        return R"(, {"name": "Ahead", "layer": ")" + layer + R"(", "position": [0, 1.5, 10], "components": [
                   {"type": "BoxCollider", "size": [3, 2, 1]})" +
               (racer ? R"(, {"type": "Statistics", "enabled": false})" : "") + "]}";
    };
    const float none = forwardSpeedAfterStep("", 50);
    // An acceleration of 2.5 m/s² over one 0.02 s step, 0.05 m/s. The tolerances are a tenth of
    // that or less, so pull and no pull cannot be confused.
    const float pull = 2.5f * 0.02f;
    EXPECT_NEAR(forwardSpeedAfterStep(wall("Default", true), 50) - none, pull, 0.005f) << "behind a racer";
    EXPECT_NEAR(forwardSpeedAfterStep(wall("Default", false), 50) - none, 0, 0.002f) << "behind scenery";
    EXPECT_NEAR(forwardSpeedAfterStep(wall("IgnoreCollision", true), 50) - none, 0, 0.002f)
        << "behind a racer on the IgnoreCollision layer";
    // The baseline is measured again at 40 so that both sides share the same speed; 40 itself is
    // still too slow for a pull.
    EXPECT_NEAR(forwardSpeedAfterStep(wall("Default", true), 40) - forwardSpeedAfterStep("", 40), 0, 0.002f)
        << "at 40 or below";
}

// Racers with bodies, as trucks are: the ray is cast only as far as a racer's box reaches,
// and only when it meets one, with the same pull as the full ray gives.
TEST_F(SlipstreamTest, ARacerWithABodyPullsOnlyWhenTheRayReachesIt) {
    // Kinematic and without gravity, so the body stays where it is put while the truck settles.
    auto racer = [](float x, float z) {
        return R"(, {"name": "Racer", "position": [)" + std::to_string(x) + ", 1.5, " + std::to_string(z) +
               R"(], "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                   {"type": "BoxCollider", "size": [3, 2, 1]}, {"type": "Statistics", "enabled": false}]})";
    };
    const std::string wall =
        R"(, {"name": "Wall", "position": [0, 1.5, 5], "components": [{"type": "BoxCollider", "size": [3, 2, 1]}]})";
    // A brake zone or checkpoint between: a trigger volume, no obstacle to the air.
    const std::string zone = R"(, {"name": "Zone", "position": [0, 1.5, 6], "components": [
                                   {"type": "BoxCollider", "isTrigger": true, "size": [28, 4, 4]}]})";
    const float none = forwardSpeedAfterStep("", 50);
    const float pull = 2.5f * 0.02f;
    // The boxes are 3 m wide and 1 m deep. At z = 19 the near face is at 18.5 and must be reached,
    // at z = 25 it is at 24.5 and must not be; at x = 4 the box spans 2.5 to 5.5 and leaves the
    // line at x = 0 free. The wall at z = 5 blocks the racer behind it.
    struct Case {
        std::string ahead;
        float extra;
        const char* what;
    } cases[] = {
        {racer(0, 10), pull, "a racer 10 m ahead"},
        {racer(0, 19), pull, "a racer at the end of the ray"},
        {racer(4, 10), 0, "a racer beside the ray"},
        {racer(0, 25), 0, "a racer beyond the ray"},
        {wall + racer(0, 10), 0, "scenery between"},
        {zone + racer(0, 10), pull, "a trigger volume between"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(forwardSpeedAfterStep(c.ahead, 50) - none, c.extra, 0.005f) << c.what;
}

}  // namespace
