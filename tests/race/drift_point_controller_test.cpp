// Drift scoring, driven frame by frame: a drift banked after its grace time, the multiplier
// growing to its cap, a drift lost to a hard hit, too slow or the wrong way, the closing
// bank at the finish, and the medal the score earns.

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "race/rank_manager.h"
#include "race/register_race.h"
#include "race/statistics.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/car_controller.h"
#include "vehicles/vehicles_registry.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kMph = 1 / 2.237f;  // m/s per mph

class DriftTest : public test::EngineTest {
protected:
    RaceManager* rm = nullptr;
    Statistics* stats = nullptr;
    DriftPointController* d = nullptr;
    eng::Rigidbody* body = nullptr;

    void SetUp() override {
        eng::registerPhysicsComponents();
        registerRaceComponents();
        registerVehicleComponents();
        EngineTest::SetUp();
        ASSERT_TRUE(loadScene(R"({"objects": [{"name": "RaceManager", "components": [{"type": "RaceManager", "_raceType": "Drift"}]},
            {"name": "Truck", "tag": "Player", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"},
             {"type": "Statistics", "enabled": false}, {"type": "DriftPointController"}]}]})"));
        rm = RaceManager::instance.get();
        stats = eng::findObjectOfType<Statistics>();
        d = eng::findObjectOfType<DriftPointController>();
        body = d->getComponent<eng::Rigidbody>();
        frames(1, kDt);
        rm->_raceState = RaceState::Racing;
    }
    // `seconds` of frames at `mph`, sliding or not.
    void drive(float seconds, float mph, bool sliding) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) {
            body->setVelocity({0, 0, mph * kMph});
            d->drifting = sliding;
            frames(1, kDt);
        }
    }
};

TEST_F(DriftTest, AFourSecondDriftIsBankedThreeSecondsAfterTheSlide) {
    drive(4, 20, true);
    EXPECT_NEAR(d->currentDriftPoints, 2000, 15);
    EXPECT_EQ(d->totalDriftPoints, 0) << "not yet banked";
    drive(2.9f, 20, false);
    EXPECT_EQ(d->totalDriftPoints, 0) << "still in its grace time";
    drive(0.2f, 20, false);
    EXPECT_NEAR(d->totalDriftPoints, 2000, 15);
    EXPECT_EQ(d->lastMessage, "+ " + eng::formatN0(d->bestDrift));
    EXPECT_NEAR(d->longestDrift, 4, 0.05f);
    EXPECT_EQ(d->driftMultiplier, 1);
    EXPECT_EQ(d->currentDriftPoints, 0);
}

TEST_F(DriftTest, ATwelveSecondDriftBanksAtThreeTimesAndTheMultiplierStopsAtTen) {
    drive(12, 30, true);
    EXPECT_EQ(d->driftMultiplier, 3);
    drive(3.1f, 30, false);
    EXPECT_NEAR(d->totalDriftPoints, 18000, 90) << "6000 raw points times 3";
    EXPECT_NEAR(d->bestDrift, 18000, 90);
    // Sliding again within the grace time continues the same drift; after 45 s it is x10.
    drive(40, 30, true);
    drive(1, 30, false);
    drive(10, 30, true);
    EXPECT_EQ(d->driftMultiplier, 10);
    drive(10, 30, true);
    EXPECT_EQ(d->driftMultiplier, 10) << "the cap";
    const float banked = d->totalDriftPoints;
    drive(3.1f, 30, false);
    EXPECT_NEAR(d->totalDriftPoints - banked, 10.0f * 30000, 1000) << "60 s of drift at 500 a second, times 10";
    EXPECT_NEAR(d->longestDrift, 60, 0.1f) << "the seconds it slid";
}

TEST_F(DriftTest, TooSlowOrTheWrongWayEarnsNothing) {
    drive(3, 10, true);  // exactly 10 mph is not above the limit
    EXPECT_EQ(d->currentDriftPoints, 0);
    stats->goingWrongway = true;
    drive(3, 40, true);
    EXPECT_EQ(d->currentDriftPoints, 0);
    stats->goingWrongway = false;
    // Outside the race nothing counts.
    rm->_raceState = RaceState::Paused;
    drive(3, 40, true);
    EXPECT_EQ(d->currentDriftPoints, 0);
}

TEST_F(DriftTest, AHardHitThrowsTheDriftAwayAndAnotherWithinASecondIsIgnored) {
    drive(6, 25, true);
    drive(3.1f, 25, false);
    const float banked = d->totalDriftPoints;
    ASSERT_GT(banked, 0);
    drive(2, 25, true);
    d->collided(4);  // too soft
    EXPECT_GT(d->currentDriftPoints, 900);
    drive(1.1f, 25, true);
    d->collided(6);
    EXPECT_EQ(d->lastMessage, "Drift Failed!");
    EXPECT_EQ(d->currentDriftPoints, 0);
    EXPECT_EQ(d->totalDriftPoints, banked) << "the banked points stay";
    drive(0.3f, 25, true);
    d->collided(20);  // half a second after the last: ignored
    EXPECT_GT(d->currentDriftPoints, 0);
    drive(3.2f, 25, false);
    EXPECT_GT(d->totalDriftPoints, banked);
}

TEST_F(DriftTest, ADriftInProgressAtTheFinishIsBankedOnce) {
    drive(2, 25, true);
    stats->finishedRace = true;
    drive(0.02f, 25, true);
    EXPECT_NEAR(d->totalDriftPoints, 1010, 15);
    drive(1, 25, true);
    EXPECT_NEAR(d->totalDriftPoints, 1010, 15) << "once";
}

TEST_F(DriftTest, OnAPenaltySurfaceTheSlideNeitherGrowsNorRunsItsGraceTime) {
    auto* car = d->gameObject().addComponent<Car_Controller>();
    car->setEnabled(false);
    d->onFirstFrame();  // finds the driving model
    drive(2, 25, true);
    const float points = d->currentDriftPoints;
    car->onPenaltySurface = true;
    drive(5, 25, true);
    EXPECT_EQ(d->currentDriftPoints, points);
    EXPECT_EQ(d->totalDriftPoints, 0) << "the grace time did not run";
    drive(3.1f, 25, false);  // driving there without sliding runs it as usual
    EXPECT_NEAR(d->totalDriftPoints, points, 1);
}

}  // namespace
