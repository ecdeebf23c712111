// The AI driver's decisions: difficulty tables, wanted speed and steering towards the route
// target, brake zones, nitro triggers, overtaking after a bump and the stuck respawn.
#include "vehicles/opponent_control.h"

#include <gtest/gtest.h>

#include "race/progress_tracker.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/brakezone.h"
#include "vehicles/car_controller.h"
#include "race/register_race.h"
#include "vehicles/vehicles_registry.h"

namespace {

// Runs the AI driver on a hand-built truck. A test writes what the driver reads (car speed, target
// pose, statistics flags), calls step() or a trigger or bump handler directly, then reads the
// decision back from the car's inputs and the driver's fields. Timed behaviour such as nitro,
// overtaking and the stuck check is advanced with frames(). The expected angles and offsets rely
// on the truck standing at the origin and facing +z.
class OpponentControlTest : public test::EngineTest {
protected:
    eng::GameObject* truck = nullptr;
    eng::GameObject* targetObj = nullptr;
    Car_Controller* car = nullptr;
    OpponentControl* ai = nullptr;
    Statistics* stats = nullptr;

    void SetUp() override {
        registerRaceComponents();
        registerVehicleComponents();
        EngineTest::SetUp();
        // A driver on a bare truck: the car controller is switched off so the test sets the
        // speeds it reports; the route target is placed by hand.
        truck = eng::createObject("Truck");
        truck->setTag("Opponent");
        car = truck->addComponent<Car_Controller>();
        car->setEnabled(false);
        stats = truck->addComponent<Statistics>();
        ai = truck->addComponent<OpponentControl>();
        targetObj = eng::createObject("Target");
        stats->target = &targetObj->transform();
        // Disabled as a component but still used as plain data: tests write target, knockedOut and
        // lastPassedNode here and read respawnCount back.
        stats->setEnabled(false);
        ai->randomBehaviour = false;
    }
    // Position and yaw feed separate decisions: the position gives the steering angle, while the
    // yaw stands for the road's heading there and sets the wanted speed. A yaw of 45 is therefore
    // a 45 degree bend even when the target lies dead ahead.
    void place(eng::Vec3 targetPos, float targetYaw) {
        targetObj->transform().setPosition(targetPos);
        targetObj->transform().setEulerAngles({0, targetYaw, 0});
    }
    // Makes one decision without advancing the clock, so anything that depends on elapsed time
    // needs frames() as well.
    void step() {
        ai->onPhysicsStep();
    }
};

TEST_F(OpponentControlTest, DifficultyTables) {
    struct Case {
        AiDifficulty d;
        float gain, wanderLo, wanderHi, nitroLo, nitroHi;
    } cases[] = {{AiDifficulty::Easy, 0.5f, 0.5f, 0.75f, 0.0f, 0.25f},
                 {AiDifficulty::Meduim, 0.8f, 0.1f, 0.25f, 0.25f, 0.75f},
                 {AiDifficulty::Hard, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f}};
    // Wander and nitro probability are only bounded by a range, so each difficulty is set 20 times
    // to make a value outside it likely to show. The gain is exact and shared by throttle and
    // brake.
    for (const Case& c : cases)
        for (int i = 0; i < 20; ++i) {
            ai->SetDifficulty(c.d);
            EXPECT_EQ(ai->difficulty, c.d);
            EXPECT_FLOAT_EQ(ai->accelerationSensitivity, c.gain);
            EXPECT_FLOAT_EQ(ai->brakeSensitivity, c.gain);
            EXPECT_GE(ai->accelerationWander, c.wanderLo);
            EXPECT_LE(ai->accelerationWander, c.wanderHi);
            EXPECT_GE(ai->nitroProbability, c.nitroLo);
            EXPECT_LE(ai->nitroProbability, c.nitroHi);
        }
    // Custom changes nothing, not even the difficulty.
    ai->accelerationSensitivity = 0.33f;
    ai->SetDifficulty(AiDifficulty::Custom);
    // Hard is the last row of the table, so it is what must survive here; 0.33 matches no row's
    // gain, so a rewrite would show.
    EXPECT_EQ(ai->difficulty, AiDifficulty::Hard);
    EXPECT_FLOAT_EQ(ai->accelerationSensitivity, 0.33f);
}

TEST_F(OpponentControlTest, WantedSpeedThrottleAndSteering) {
    ai->SetDifficulty(AiDifficulty::Hard);
    // Without wander the straight-ahead cases can demand a steering input within 1e-4 of zero.
    ai->maxWanderDistance = 0;
    car->topSpeed = 100;
    struct Case {
        const char* what;
        eng::Vec3 targetPos;
        float targetYaw, speed;
        float required, motor, brake;
        // 0 demands no steering; otherwise only the direction is checked, with the exact amount
        // tested once after the loop.
        int steerSign;
    } cases[] = {
        {"straight ahead at rest: full throttle", {0, 0, 20}, 0, 0, 100, 1, 0, 0},
        {"a 45 degree bend: 30 % of top speed", {0, 0, 20}, 45, 0, 30, 1, 0, 0},
        {"a sharper bend is no slower", {0, 0, 20}, 120, 0, 30, 1, 0, 0},
        {"too fast for the bend: brake", {0, 0, 20}, 90, 80, 30, 0, 1, 0},
        {"slightly too fast: gentle brake", {0, 0, 20}, 0, 100.5f, 100, 0, 0.5f, 0},
        {"target to the right: steer right", {10, 0, 10}, 0, 50, 100, 1, 0, 1},
        {"target to the left: steer left", {-10, 0, 10}, 0, 50, 100, 1, 0, -1},
    };
    // All cases share one driver, so each step must also clear the previous case's inputs. The
    // brake grows with the excess speed at gain 1: 100.5 against 100 gives 0.5, while 80 against
    // 30 is 50 over and stops at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.targetPos, c.targetYaw);
        car->currentSpeed = c.speed;
        step();
        EXPECT_NEAR(ai->requiredSpeed, c.required, 1e-3f);
        EXPECT_NEAR(car->motorInput, c.motor, 1e-4f);
        EXPECT_NEAR(car->brakeInput, c.brake, 1e-4f);
        EXPECT_EQ(car->handbrakeInput, 0);
        if (c.steerSign == 0) EXPECT_NEAR(car->steerInput, 0, 1e-4f);
        else EXPECT_EQ(car->steerInput > 0 ? 1 : -1, c.steerSign);
    }
    // 45 degrees to the right at 0.01 per degree steers 0.45.
    place({10, 0, 10}, 0);
    step();
    EXPECT_NEAR(ai->targetAngle, 45, 1e-3f);
    EXPECT_NEAR(car->steerInput, 0.45f, 1e-4f);
}

TEST_F(OpponentControlTest, EasyThrottleFluctuatesHardDoesNot) {
    place({0, 0, 20}, 0);
    car->topSpeed = 100;
    for (AiDifficulty d : {AiDifficulty::Hard, AiDifficulty::Easy}) {
        ai->SetDifficulty(d);
        // Both start outside the throttle's range, so the first sample replaces them.
        float lo = 2, hi = -1;
        // 500 samples 0.02 s apart cover 10 s of game time.
        for (int i = 0; i < 500; ++i) {
            frames(1, 0.02f);
            step();
            lo = std::min(lo, car->motorInput);
            hi = std::max(hi, car->motorInput);
        }
        if (d == AiDifficulty::Hard) {
            EXPECT_FLOAT_EQ(lo, 1);
            EXPECT_FLOAT_EQ(hi, 1);
        } else {
            // The bound uses the value actually drawn: a wander of 0.6 allows the throttle down to
            // 0.4.
            EXPECT_GE(lo, 1 - ai->accelerationWander - 1e-4f) << "loses at most the wander share";
            EXPECT_LT(lo, hi) << "and it varies";
        }
    }
}

TEST_F(OpponentControlTest, BrakeZoneCapsTheWantedSpeedUntilLeft) {
    ai->SetDifficulty(AiDifficulty::Hard);
    place({0, 0, 20}, 0);
    car->topSpeed = 100;
    eng::GameObject* zone = eng::createObject("Zone");
    zone->addComponent<Brakezone>()->targetSpeed = 20;
    // The handler is called by hand, so the zone needs no collider and the truck need not move.
    // With the target straight ahead the wanted speed equals the limit, which makes the cap
    // visible in both fields.
    ai->triggerStayed(*zone);
    step();
    EXPECT_FLOAT_EQ(ai->topSpeed, 20);
    EXPECT_FLOAT_EQ(ai->requiredSpeed, 20);
    ai->triggerExited(*zone);
    step();
    EXPECT_FLOAT_EQ(ai->topSpeed, 100);
    // Knocked out: the brake speed again.
    stats->knockedOut = true;
    step();
    EXPECT_FLOAT_EQ(ai->topSpeed, 20);
}

TEST_F(OpponentControlTest, NitroTriggerBurnsForFiveSecondsWhenDrawn) {
    eng::GameObject* trigger = eng::createObject("NitroTrigger");
    trigger->setTag("NitroTrigger");
    ai->nitroProbability = 0;
    ai->triggerEntered(*trigger);
    EXPECT_FALSE(car->usingNitro) << "probability 0 never takes nitro (draws are above 0 almost surely)";
    ai->nitroProbability = 1;
    // With the probability already at 1, only the missing tag can be the reason for refusing.
    ai->triggerEntered(*eng::createObject("Untagged"));
    EXPECT_FALSE(car->usingNitro);
    ai->triggerEntered(*trigger);
    EXPECT_TRUE(car->usingNitro);
    frames(240, 1.0f / 50);  // 4.8 s
    EXPECT_TRUE(car->usingNitro);
    // Brings the total to 255 frames, 5.1 s, so the two checks bracket the 5 s end.
    frames(15, 1.0f / 50);
    EXPECT_FALSE(car->usingNitro);
    // Not while disabled or knocked out.
    ai->setEnabled(false);
    ai->triggerEntered(*trigger);
    EXPECT_FALSE(car->usingNitro);
}

TEST_F(OpponentControlTest, OvertakeOnlyWhenTheOtherIsAheadAndEndsOnTimeOrDistance) {
    eng::GameObject* other = eng::createObject("Other");
    other->addComponent<Statistics>()->setEnabled(false);
    // Alongside and slightly behind: no overtake.
    other->transform().setPosition({3, 0, -0.1f});
    // At z = -0.1 the other is only just behind, which pins the limit of what counts as ahead.
    ai->bumped(*other);
    EXPECT_FALSE(ai->overtakeNow);
    // Ahead and to the right: swing left, for at most maxOvertakeTime.
    other->transform().setPosition({2, 0, 4});
    ai->bumped(*other);
    EXPECT_TRUE(ai->overtakeNow);
    EXPECT_EQ(ai->aiState, AiState::Overtaking);
    EXPECT_FLOAT_EQ(ai->avoidOffset, -1.5f);
    frames(240, 1.0f / 50);
    EXPECT_TRUE(ai->overtakeNow);
    // 260 frames make 5.2 s, while the other stays about 4.5 away, well inside the distance limit,
    // so only time can end it.
    frames(20, 1.0f / 50);
    EXPECT_FALSE(ai->overtakeNow) << "ends after 5 s even with the other still ahead and close";
    EXPECT_EQ(ai->aiState, AiState::FollowingPath);
    EXPECT_FLOAT_EQ(ai->overtakeCounter, 0);
    // Distance: more than 20 away ends it at once.
    ai->bumped(*other);
    ASSERT_TRUE(ai->overtakeNow);
    other->transform().setPosition({2, 0, 30});
    // Two frames are 0.04 s, far from the time limit, so the distance of about 30 must be what
    // ends it.
    frames(2, 1.0f / 50);
    EXPECT_FALSE(ai->overtakeNow);
}

TEST_F(OpponentControlTest, StuckForTenSecondsAsksForExactlyOneRespawn) {
    eng::GameObject* rmObj = eng::createObject("RaceManager");
    RaceManager* rm = rmObj->addComponent<RaceManager>();
    rm->raceStarted = true;
    eng::GameObject* node = eng::createObject("Node");
    node->transform().setPosition({0, 0, 50});
    stats->lastPassedNode = &node->transform();
    // Slow enough to count as stuck, while the 3.5 used further down is not; the limit lies
    // between them.
    car->currentSpeed = 3;
    step();
    frames(490, 1.0f / 50);  // 9.8 s
    EXPECT_EQ(stats->respawnCount, 0);
    // 505 frames in all, 10.1 s, just past the limit.
    frames(15, 1.0f / 50);
    EXPECT_EQ(stats->respawnCount, 1);
    // The respawn puts the truck at the last passed node, which stands at z = 50.
    EXPECT_NEAR(truck->transform().position().z, 50, 0.2f);
    // 3.5 resets the timer.
    frames(400, 1.0f / 50);
    car->currentSpeed = 3.5f;
    step();
    frames(1, 1.0f / 50);
    EXPECT_FLOAT_EQ(ai->stuckTimer, 0);
    EXPECT_EQ(stats->respawnCount, 1);
}

TEST_F(OpponentControlTest, CrawlingAlongTheRouteCountsAsStuckToo) {
    // A truck pushing along the outside of a wall never stands still; it gets on too slowly.
    RaceManager* rm = eng::createObject("RaceManager")->addComponent<RaceManager>();
    rm->raceStarted = true;
    eng::GameObject* node = eng::createObject("Node");
    node->transform().setPosition({0, 0, 50});
    stats->lastPassedNode = &node->transform();
    ProgressTracker* pt = truck->addComponent<ProgressTracker>();
    // Switched off so that progressDistance changes only by what crawl() adds.
    pt->setEnabled(false);
    // Well above the standing-still limit, so only the lack of progress can trigger the respawn.
    car->currentSpeed = 12;
    step();
    // Adds one frame's share of the distance before each frame: 3 m/s is 0.06 m per 1/50 s.
    auto crawl = [&](float metresPerSecond, int count) {
        for (int i = 0; i < count; ++i) {
            pt->progressDistance += metresPerSecond / 50;
            frames(1, 1.0f / 50);
        }
    };
    crawl(3, 495);  // 9.9 s, 30 m
    EXPECT_EQ(stats->respawnCount, 0);
    crawl(3, 10);
    EXPECT_EQ(stats->respawnCount, 1) << "under 40 m in 10 s";
    // 22 s spans two whole 10 s windows after the respawn, so the progress check has to pass
    // repeatedly.
    crawl(6, 1100);  // 22 s at 60 m per 10 s
    EXPECT_EQ(stats->respawnCount, 1);
    EXPECT_FLOAT_EQ(ai->stuckTimer, 0) << "never standing still";
}

}  // namespace
