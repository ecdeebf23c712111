// The player truck's driving model on a flat street: wheels made in code, gears from a standing
// start, reverse, the speed governor, nitro, the drift refill, airborne wheels and the end of
// the race.

#include <cmath>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "tests/vehicles/player/player_fixture.h"
#include "platform/render.h"
#include "vehicles/nitro_item_controller.h"
#include "vehicles/vehicle_damage.h"

namespace {

using test::PlayerTruckTest;

// Tests spawn the truck themselves rather than in SetUp, so they can choose the template and
// height or take a fresh truck for each row of a table.
class VehicleControlTest : public PlayerTruckTest {
protected:
    VehicleControl* truck = nullptr;
    void spawnTruck(const std::string& name = "Ranger", eng::Vec3 at = {0, 0.6f, 0}) {
        truck = spawn(name, at);
        ASSERT_TRUE(truck);
        run(0.4f);  // settle on the springs; the camera hands the truck its touch controls
    }
    VehicleCamera& cam() { return *VehicleCamera::instance; }
    /// Sets the truck moving forward at `speed` display units (m/s x 2.7).
    void setSpeed(float speed) { body(*truck).setVelocity(truck->transform().forward() * (speed / 2.7f)); }
};

TEST_F(VehicleControlTest, SixWheelsAreMadeInCodeWithTheTemplatesSuspensionAndFriction) {
    spawnTruck();
    ASSERT_EQ(truck->wheels.size(), 6u);
    // In the order of truck->wheels: the front pair comes first, which the steering check below
    // relies on.
    const char* meshes[] = {"FR_Wheel", "FL_Wheel", "BR_Wheel", "BL_Wheel", "BR2_Wheel", "BL2_Wheel"};
    for (size_t i = 0; i < 6; ++i) {
        const WheelComponent& w = truck->wheels[i];
        ASSERT_TRUE(w.collider);
        EXPECT_EQ(w.collider->gameObject().name(), std::string(meshes[i]) + "WheelCollider");
        EXPECT_EQ(w.collider->gameObject().parent(), &truck->gameObject());
        EXPECT_FLOAT_EQ(w.collider->suspensionDistance, truck->carWheels.setting.Distance);
        EXPECT_FLOAT_EQ(w.collider->suspensionSpring.spring, truck->carSetting.springs);
        EXPECT_FLOAT_EQ(w.collider->mass, truck->carWheels.setting.Weight);
        EXPECT_FLOAT_EQ(w.collider->sidewaysFriction.asymptoteValue, 7500);
        EXPECT_FLOAT_EQ(w.collider->forwardFriction.asymptoteValue, 5000);
        // Only the front pair steers; the two rear axles keep a maximum angle of 0.
        EXPECT_EQ(w.maxSteer, i < 2 ? truck->carSetting.maxSteerAngle : 0.0f);
        EXPECT_TRUE(w.collider->isGrounded()) << meshes[i];
    }
    EXPECT_EQ(truck->controlMode, ControlMode::touch) << "the player camera hands the truck its touch controls";
    EXPECT_EQ(truck->PowerShiftValue, 0);
}

TEST_F(VehicleControlTest, ATemplateWithoutAWheelMeshIsReportedAndStaysParked) {
    // The capture has to exist before the scene loads, or a message logged while loading would be
    // missed.
    eng::log::Capture log;
    ASSERT_TRUE(loadScene(R"({"objects": [)" + groundJson() + R"(, {"name": "Broken", "position": [0, 1, 0],
        "components": [{"type": "Rigidbody", "mass": 1500}, {"type": "VehicleControl"}]}]})"));
    run(0.2f);
    VehicleControl* v = eng::findObject("Broken")->getComponent<VehicleControl>();
    // A truck with missing wheels switches itself off instead of running on with unset references.
    EXPECT_FALSE(v->enabled());
    EXPECT_NE(log.text().find("carWheels.wheels.frontRight is not set"), std::string::npos) << log.text();
}

TEST_F(VehicleControlTest, StandingStartTakesFirstGearAtOnceThenShiftsUpAtMostOncePerSecond) {
    spawnTruck();
    EXPECT_EQ(truck->currentGear, 0);
    cam().CarAccelForward(1);
    // One gear change, with the speed and revs of the step before it, since those are what the
    // gearbox judged; the change itself may already have altered the revs.
    struct Shift {
        float at, speedBefore, rpmBefore;
        int to;
    };
    std::vector<Shift> shifts;
    int gear = truck->currentGear;
    float speed = truck->speed, rpm = truck->motorRPM;
    // Ten seconds of physics at 50 steps a second.
    for (int i = 0; i < 50 * 10; ++i) {
        frames(1, kDt);
        if (truck->currentGear != gear) shifts.push_back({eng::Time::levelTime(), speed, rpm, truck->currentGear});
        gear = truck->currentGear;
        speed = truck->speed;
        rpm = truck->motorRPM;
    }
    ASSERT_GE(shifts.size(), 5u);
    EXPECT_EQ(shifts[0].to, 1);
    // The first shift, out of gear 0, happens almost at rest and does not wait for high revs.
    EXPECT_LT(shifts[0].speedBefore, 5);
    // Starts at the second shift because the first is exempt from the speed, revs and delay rules
    // checked here.
    for (size_t k = 1; k < shifts.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(shifts[k].to, shifts[k - 1].to + 1) << "only up-shifts under full throttle";
        // Just under 1 s, so that rounding in the summed step times cannot fail the check.
        EXPECT_GE(shifts[k].at - shifts[k - 1].at, 0.999f);
        EXPECT_GT(shifts[k].speedBefore, 10);
        EXPECT_GT(shifts[k].rpmBefore, truck->carSetting.shiftUpRPM);
    }
    EXPECT_EQ(truck->currentGear, 5);
    EXPECT_GT(truck->speed, 100) << "an arcade truck is quick off the line";
}

TEST_F(VehicleControlTest, PullingBackAtStandstillShiftsToReverseAndBacksUpAtMostAt60) {
    spawnTruck();
    cam().CarAccelForward(1);
    // A short press is enough to put the truck in first gear; it then rolls to a near stop, so the
    // shift to reverse starts from gear 1 at standstill.
    run(0.1f);
    cam().CarAccelForward(0);
    ASSERT_TRUE(runUntil([&] { return truck->speed < 0.5f; }, 5));
    ASSERT_EQ(truck->currentGear, 1);
    cam().CarAccelBack(-1);
    float fastest = 0;
    for (int i = 0; i < 50 * 12; ++i) {
        frames(1, kDt);
        // truck->speed stays positive when backing up, so it can be compared with the limit
        // directly; the direction is checked separately through forwardSpeed.
        fastest = std::max(fastest, truck->speed);
    }
    EXPECT_EQ(truck->currentGear, 0);
    EXPECT_TRUE(truck->Backward);
    // 10 display units are about 3.7 m/s; the minus sign is what proves the truck moves backwards.
    EXPECT_LT(forwardSpeed(*truck), -10.0f / 2.7f) << "pulling back drives the truck backwards";
    EXPECT_GT(fastest, 50);
    // Spinning wheels carry it a little past the limit before the governor's brake holds it.
    EXPECT_LE(fastest, 70);
    EXPECT_NEAR(truck->speed, 60, 1.5f) << "reverse is governed at 60";
    for (const auto& l : truck->carLights.reverseLights) EXPECT_EQ(l->intensity, 8) << "reversing lights on";
}

// The governor, one physics step at a set speed in top gear with the throttle open.
struct GovernorCase {
    // Display units, as in truck->speed; nitro is the button, tank the charge left, and governed
    // whether the engine should be cut and the brakes applied.
    float speed;
    bool nitro;
    float tank;
    bool governed;
};

TEST_F(VehicleControlTest, ForwardSpeedIsGovernedAt220AndAt270WithNitro) {
    // The rows sit 5 units either side of each limit. At 225 the button lifts the limit only while
    // there is charge: with a tank of 60 the truck still pulls, with 0 it is held as if the button
    // were up.
    const GovernorCase cases[] = {
        {215, false, 0, false}, {225, false, 0, true},  {225, true, 60, false},
        {265, true, 60, false}, {275, true, 60, true},  {225, true, 0, true},
    };
    for (const GovernorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " nitro " << c.nitro << " tank " << c.tank);
        spawnTruck();
        truck->carSetting.LimitForwardSpeed = 220;
        cam().CarAccelForward(1);
        cam().CarShift(c.nitro);
        // Top gear with revs in hand, so that an ungoverned truck has torque on its wheels and a
        // zero can only come from the governor.
        truck->currentGear = 5;
        truck->motorRPM = 4000;
        truck->wantedRPM = 5500;
        truck->PowerShiftValue = truck->powerShift = c.tank;
        truck->shifmotor = c.tank > 0;
        // Set last and followed by a single step, so the speed is still close to the row's value
        // when the governor looks at it.
        setSpeed(c.speed);
        frames(1, kDt);
        for (const WheelComponent& w : truck->wheels) {
            // Governed means two things on each wheel: no drive and a brake of 2000. Otherwise the
            // wheel drives and the brake is fully off.
            if (c.governed) {
                EXPECT_EQ(w.collider->motorTorque, 0);
                EXPECT_EQ(w.collider->brakeTorque, 2000);
            } else {
                EXPECT_GT(w.collider->motorTorque, 0);
                EXPECT_EQ(w.collider->brakeTorque, 0);
            }
        }
    }
}

TEST_F(VehicleControlTest, AFlatOutRunTopsOutAtTheGovernorAndNitroLiftsIt) {
    spawnTruck();
    truck->carSetting.LimitForwardSpeed = 220;
    // Both are raised because the engine takes its torque from carPower normally and from
    // shiftPower while nitro burns.
    truck->carSetting.carPower = truck->carSetting.shiftPower = 600;  // enough to reach the limits
    cam().CarAccelForward(1);
    float top = 0;
    for (int i = 0; i < 50 * 40; ++i) {
        frames(1, kDt);
        top = std::max(top, truck->speed);
    }
    EXPECT_GT(top, 215);
    EXPECT_LT(top, 226);  // a truck overshoots the governor by a little before it bites
    cam().CarShift(true);
    // Forgets the peak of the first run, so the second measures nitro alone.
    top = 0;
    for (int i = 0; i < 50 * 40; ++i) {
        // Refilled before each step, because burning drains the tank and an empty one would bring
        // the 220 limit back.
        truck->PowerShiftValue = truck->powerShift = 100;  // a tank that never runs dry
        frames(1, kDt);
        top = std::max(top, truck->speed);
    }
    // The window lies around the nitro limit of 270 and well above the 226 allowed without it.
    EXPECT_GT(top, 255);
    EXPECT_LT(top, 274);
}

struct NitroCase {
    int gear;
    float speed;
    bool burns;
};

TEST_F(VehicleControlTest, NitroBurnsOnlyAbove70FromSecondGear) {
    // Each condition fails on its own: first gear at a high speed, then third gear just under 70
    // and well under it. The last two rows satisfy both, one of them barely, at 71 in second.
    const NitroCase cases[] = {{1, 100, false}, {3, 69.5f, false}, {3, 40, false}, {3, 100, true}, {2, 71, true}};
    for (const NitroCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "gear " << c.gear << " speed " << c.speed);
        spawnTruck();
        truck->carSetting.automaticGear = false;  // keeps the gear
        truck->NeutralGear = false;
        truck->currentGear = c.gear;
        truck->PowerShiftValue = truck->powerShift = 50;
        truck->shifmotor = true;
        cam().CarShift(true);
        for (int i = 0; i < 10; ++i) {
            // Set again before each step, or the engine would carry the 69.5 row over the
            // threshold within the ten steps.
            setSpeed(c.speed);
            frames(1, kDt);
        }
        // Burning spends 10 x 6 x 7 x 0.02 = 8.4, leaving 41.6 of the 50.
        if (c.burns) {
            // 6 wheels x 7 per second, for 10 steps of 0.02 s.
            EXPECT_NEAR(truck->PowerShiftValue, 50 - 10 * 6 * 7 * kDt, 0.05f);
            // The torque source shows that nitro pushes the truck as well as draining the tank;
            // otherwise it stays with carPower.
            EXPECT_EQ(truck->curTorque, truck->carSetting.shiftPower);
        } else {
            EXPECT_EQ(truck->PowerShiftValue, 50);
            EXPECT_EQ(truck->curTorque, truck->carSetting.carPower);
        }
    }
}

TEST_F(VehicleControlTest, APickupFillsTheTankButNotBeyond100) {
    // A pickup is worth 40: 30 becomes 70, while 80 would become 120 and is cut to 100.
    for (const auto& [before, after] : {std::pair{80.0f, 100.0f}, std::pair{30.0f, 70.0f}}) {
        spawnTruck();
        eng::GameObject* pickup = eng::createObject("NitroPickup");
        auto* nitro = pickup->addComponent<NitroItemController>();
        truck->PowerShiftValue = before;
        // Calls the trigger directly with a collider from the truck's hierarchy, so the handler
        // has to find the truck from that collider and no physics step is needed.
        nitro->onTriggerEnter(*truck->getComponentInChildren<eng::BoxCollider>());
        EXPECT_EQ(truck->PowerShiftValue, after);
    }
}

TEST_F(VehicleControlTest, AHandbrakeDriftFillsTheTankAndTheSameSlideWithoutItDoesNot) {
    // The second round is the control: same speed, tilt and flick, only the handbrake differs.
    for (bool handbrake : {true, false}) {
        SCOPED_TRACE(handbrake ? "handbrake" : "no handbrake");
        // Replaces the script of the round before, whose full tilt would otherwise steer the
        // run-up.
        play("");
        spawnTruck();
        cam().CarAccelForward(1);
        ASSERT_TRUE(runUntil([&] { return truck->speed > 70; }, 10));
        play("t=0 tilt 1");
        cam().CarHandBrake(handbrake);
        body(*truck).setAngularVelocity({0, 2.5f, 0});  // a flick into the bend starts the slide either way
        float prev = truck->PowerShiftValue, largestStep = 0;
        bool slid = false;
        for (int i = 0; i < 50 * 2; ++i) {
            frames(1, kDt);
            for (const WheelComponent& w : truck->wheels) {
                eng::WheelHit hit;
                // Slip only counts for a wheel on the ground. This proves that both rounds slide,
                // so an empty tank without the handbrake is not just a lack of sliding.
                if (w.collider->getGroundHit(hit) && std::fabs(hit.sidewaysSlip) > 0.6f) slid = true;
            }
            // Tracks the largest gain in one step, which six wheels at 0.2 each limit to 1.2.
            largestStep = std::max(largestStep, truck->PowerShiftValue - prev);
            prev = truck->PowerShiftValue;
        }
        EXPECT_TRUE(slid) << "the truck slides";
        if (handbrake) {
            EXPECT_GT(truck->PowerShiftValue, 5);
            EXPECT_LE(largestStep, 6 * 0.2f + 1e-4f) << "at most 0.2 per wheel per step";
        } else {
            EXPECT_EQ(truck->PowerShiftValue, 0);
        }
    }
}

TEST_F(VehicleControlTest, AirborneWheelsStopTheSpinAndPullTheTruckDown) {
    // High enough that no wheel touches the ground during the few steps this test runs.
    spawnTruck("Ranger", {0, 40, 0});
    body(*truck).setAngularVelocity({1, 2, 0.5f});
    frames(1, kDt);
    // Exactly zero, not merely damped: one step in the air removes the whole spin.
    EXPECT_EQ(body(*truck).angularVelocity(), eng::Vec3{});
    const float mass = body(*truck).mass();
    // Read after the first step, so the difference covers one full step of steady fall. With a
    // mass of 1500 kg it would be (9.81 + 20) x 0.02, about 0.6 m/s.
    const float vy0 = body(*truck).velocity().y;
    frames(1, kDt);
    const float dv = body(*truck).velocity().y - vy0;
    // Gravity plus 5000 N down per airborne wheel.
    EXPECT_NEAR(dv, -(9.81f + 6 * 5000 / mass) * kDt, 0.03f);
    // With nothing under them the wheel meshes hang at the end of the suspension travel, a full
    // Distance below where they started.
    for (const WheelComponent& w : truck->wheels)
        EXPECT_FLOAT_EQ(w.wheel->localPosition().y, w.startPos.y - truck->carWheels.setting.Distance);
}

TEST_F(VehicleControlTest, WhenTheRaceIsCompletedTheEngineFallsSilentAtOnceAndTheTruckCoasts) {
    spawnTruck();
    cam().CarAccelForward(1);
    run(4);
    const float before = truck->speed;
    ASSERT_GT(before, 60);
    VehicleCamera::raceCompleted = true;
    // One step only: sound and drive have to stop at once, not fade.
    frames(1, kDt);
    for (eng::AudioSource* s : {truck->carSounds.IdleEngine.get(), truck->carSounds.LowEngine.get(), truck->carSounds.HighEngine.get()})
        EXPECT_EQ(s->volume(), 0);
    for (const WheelComponent& w : truck->wheels) EXPECT_EQ(w.collider->motorTorque, 0);
    EXPECT_EQ(truck->currentGear, 0);
    run(1);
    // Losing less than a fifth of the speed in a second rules out the brakes being applied.
    EXPECT_GT(truck->speed, before * 0.8f) << "coasting, not braking";
}

TEST_F(VehicleControlTest, AKerbTakenAtSpeedDoesNotFlipTheTruck) {
    // A kerb 0.3 m high across the path at 30 degrees, hit at full speed.
    spawnTruck("Ranger");
    eng::GameObject* kerb = eng::createObject("Kerb");
    kerb->setTag("street");
    // Half the kerb's height above the ground, so it rests on the street and shows its full 0.3 m.
    kerb->transform().setPosition({0, 0.15f, 120});
    kerb->transform().setRotation(eng::Quat::euler(0, 30, 0));
    kerb->addComponent<eng::BoxCollider>()->setSize({40, 0.3f, 1.2f});
    cam().CarAccelForward(1);
    // The lowest y of the truck's up vector: 1 is level, 0.8 is a lean of about 37 degrees, and
    // below 0 it is upside down.
    float lowestUp = 1, top = 0;
    for (int i = 0; i < 50 * 8; ++i) {
        frames(1, kDt);
        lowestUp = std::min(lowestUp, truck->transform().up().y);
        top = std::max(top, truck->speed);
    }
    // Without this a truck stopped by the kerb, or one that never reached it, would pass the check
    // for staying upright.
    ASSERT_GT(truck->transform().position().z, 140) << "went over the kerb";
    EXPECT_GT(top, 80);
    EXPECT_GT(lowestUp, 0.8f) << "stays on its wheels";
}

TEST_F(VehicleControlTest, AHitPlaysTheCrashSoundAndMovesTheSparksToTheContact) {
    spawnTruck("Ranger");
    eng::GameObject* wall = eng::createObject("Wall");
    // The wall is 1 m thick, so the face the truck meets is at z = 39.5, where the sparks are
    // expected.
    wall->transform().setPosition({0, 1.5f, 40});
    wall->addComponent<eng::BoxCollider>()->setSize({20, 3, 1});
    VehicleDamage* damage = truck->getComponent<VehicleDamage>();
    ASSERT_TRUE(damage);
    cam().CarAccelForward(1);
    // Stops on the first step with the sound playing, so colStrength still belongs to the hit that
    // set the volume.
    ASSERT_TRUE(runUntil([&] { return damage->crashSound->isPlaying(); }, 10));
    EXPECT_NEAR(damage->crashSound->volume(), damage->colStrength / 200, 1e-4f);
    // A volume above 0.02 means a strength above 4, so the hit was a real one and not a zero that
    // matches trivially.
    EXPECT_GT(damage->crashSound->volume(), 0.02f);
    eng::ParticleSystem* spark = damage->contactSparkeList[0].get();
    EXPECT_TRUE(spark->emissionEnabled());
    EXPECT_NEAR(spark->transform().position().z, 39.5f, 0.6f) << "at the wall";
}

TEST_F(VehicleControlTest, ManualBoxGoesThroughNeutralAndDropsShiftsInsideTheDelay) {
    spawnTruck();
    truck->carSetting.automaticGear = false;
    // Neutral and reverse are both gear 0; NeutralGear tells them apart.
    truck->currentGear = 0;
    truck->NeutralGear = true;
    truck->ShiftUp();
    EXPECT_EQ(truck->currentGear, 1);
    EXPECT_FALSE(truck->NeutralGear);
    truck->ShiftUp();  // within a second of the last change: dropped
    EXPECT_EQ(truck->currentGear, 1);
    // Just past the one second between shifts, so this change is accepted and goes from first to
    // neutral, not straight to reverse.
    run(1.05f);
    truck->ShiftDown();
    EXPECT_EQ(truck->currentGear, 0);
    EXPECT_TRUE(truck->NeutralGear);
    // The step from neutral to reverse needs far less than the full second.
    run(0.15f);
    truck->ShiftDown();  // from neutral into reverse
    EXPECT_EQ(truck->currentGear, 0);
    EXPECT_FALSE(truck->NeutralGear);
}

TEST_F(VehicleControlTest, EveryTemplateDrivesOffAndCornersOnTilt) {
    for (const char* name : test::kPlayerTrucks) {
        SCOPED_TRACE(name);
        spawnTruck(name);
        cam().CarAccelForward(1);
        // Three seconds straight ahead first, so the turn is measured at speed.
        run(3);
        EXPECT_GT(truck->speed, 60);
        play("t=0 tilt 0.6");
        const float yaw0 = truck->transform().eulerAngles().y;
        run(2);
        const float turned = eng::deltaAngle(yaw0, truck->transform().eulerAngles().y);
        EXPECT_GT(turned, 20) << "tilting right turns right";
        // Allows a lean of about 25 degrees in the bend.
        EXPECT_LT(std::fabs(truck->transform().up().y - 1), 0.1f) << "stays on its wheels";
    }
}

}  // namespace
