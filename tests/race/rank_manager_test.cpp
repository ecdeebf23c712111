// Ranking: sort values, the tie-break, knock-outs, speed traps and drift medals.

#include <gtest/gtest.h>

#include "race/drift_point_controller.h"
#include "race/progress_tracker.h"
#include "race/race_manager.h"
#include "race/rank_manager.h"
#include "race/statistics.h"
#include "support/race_fixture.h"

namespace {

// A race manager and a ranking without a route: completions are whatever the test writes.
class RankManagerTest : public test::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        ASSERT_TRUE(loadScene(R"({"objects": [{"id": "race", "components": [
            {"type": "RaceManager", "aiOnly": true, "_raceType": "Circuit"}, {"type": "RankManager"}]}]})"));
        frames(1);
        rm = RaceManager::instance.get();
        rk = RankManager::instance.get();
    }
    Statistics* racer(const std::string& name, float completion) {
        eng::GameObject* g = eng::createObject(name);
        auto* s = g->addComponent<Statistics>();
        s->racerDetails.racerName = name;
        g->addComponent<ProgressTracker>()->raceCompletion = completion;
        return s;
    }
    void completion(Statistics* s, float c) { s->getComponent<ProgressTracker>()->raceCompletion = c; }
    void rankNow() {
        frames(1);
        rk->SetCarRank();
    }
    RaceManager* rm = nullptr;
    RankManager* rk = nullptr;
};

TEST_F(RankManagerTest, SortsByCompletionAndWritesPositionsTwiceASecond) {
    Statistics* a = racer("a", 10);
    Statistics* b = racer("b", 30);
    Statistics* c = racer("c", 20);
    rk->RefreshRacerCount();
    EXPECT_EQ(rk->totalRacers, 3);
    EXPECT_EQ(rk->currentRacers, 3);
    EXPECT_EQ(rk->racerRanks.size(), 3u);
    // The repeating call was started on the first frame: first after 0.1 s, then every 0.5 s.
    frames(4);
    EXPECT_EQ(b->rank, 0);
    frames(3);
    EXPECT_EQ(b->rank, 1);
    EXPECT_EQ(c->rank, 2);
    EXPECT_EQ(a->rank, 3);
    completion(a, 40);
    frames(20);
    EXPECT_EQ(a->rank, 3) << "no new positions before the next half second";
    frames(12);
    EXPECT_EQ(a->rank, 1);
    EXPECT_EQ(b->rank, 2);
}

TEST_F(RankManagerTest, EqualCompletionKeepsThePreviousOrder) {
    Statistics* a = racer("a", 50);
    Statistics* b = racer("b", 60);
    rk->RefreshRacerCount();
    rankNow();
    ASSERT_EQ(b->rank, 1);
    completion(a, 60);  // now level: b stays ahead through the rank tie-break
    for (int k = 0; k < 3; ++k) rankNow();
    EXPECT_EQ(b->rank, 1);
    EXPECT_EQ(a->rank, 2);
    // Finished racers all read 100 and keep their finishing order.
    completion(b, 100);
    rankNow();
    completion(a, 100);
    for (int k = 0; k < 3; ++k) rankNow();
    EXPECT_EQ(b->rank, 1);
    EXPECT_EQ(a->rank, 2);
}

TEST_F(RankManagerTest, KnockedOutRacerLeavesTheRankingAndTakesNoLivePosition) {
    Statistics* a = racer("a", 30);
    Statistics* b = racer("b", 20);
    Statistics* c = racer("c", 10);
    rk->RefreshRacerCount();
    rankNow();
    ASSERT_EQ(c->rank, 3);
    // b is out with its completion frozen above c's.
    b->knockedOut = true;
    rk->RefreshRacerCount();
    EXPECT_EQ(rk->totalRacers, 3);
    EXPECT_EQ(rk->currentRacers, 2);
    for (int k = 0; k < 3; ++k) rankNow();
    EXPECT_EQ(a->rank, 1);
    EXPECT_EQ(c->rank, 2) << "the live racer behind a frozen one still gets its position";
    EXPECT_EQ(b->rank, 2) << "the racer that is out keeps its last position";
    // The entries past the live ones list the racers that are out, so results show everyone once.
    ASSERT_EQ(rk->racerRanks.size(), 3u);
    EXPECT_EQ(rk->racerRanks[2].racer.get(), &b->gameObject());
    EXPECT_EQ(RaceManager::instance->GetLastPlace(), c);
    // The second racer out is listed before the first.
    c->knockedOut = true;
    rk->RefreshRacerCount();
    EXPECT_EQ(rk->racerRanks[1].racer.get(), &c->gameObject());
    EXPECT_EQ(rk->racerRanks[2].racer.get(), &b->gameObject());
}

TEST_F(RankManagerTest, SpeedTrapRanksBySpeedRecord) {
    rm->_raceType = RaceType::SpeedTrap;
    Statistics* a = racer("a", 90);
    Statistics* b = racer("b", 10);
    a->speedRecord = 100;
    b->speedRecord = 250;
    rk->RefreshRacerCount();
    rankNow();
    EXPECT_EQ(b->rank, 1);
    EXPECT_EQ(a->rank, 2);
}

TEST_F(RankManagerTest, DriftRankIsTheMedalTier) {
    rm->_raceType = RaceType::Drift;
    struct Case {
        float points;
        int tier;
    } cases[] = {{12000, 1}, {10000, 1}, {5000, 2}, {3000, 3}, {1000, 3}, {500, 4}, {0, 4}};
    Statistics* s = racer("you", 0);
    auto* d = s->gameObject().addComponent<DriftPointController>();
    rk->RefreshRacerCount();
    for (const Case& c : cases) {
        d->totalDriftPoints = c.points;
        rankNow();
        EXPECT_EQ(s->rank, c.tier) << c.points << " points";
    }
}

TEST_F(RankManagerTest, RankingStopsOnceTheRaceIsCompleted) {
    Statistics* a = racer("a", 10);
    Statistics* b = racer("b", 20);
    rk->RefreshRacerCount();
    rankNow();
    rm->raceCompleted = true;
    completion(a, 90);
    frames(60);
    EXPECT_EQ(b->rank, 1);
    EXPECT_EQ(a->rank, 2);
}

}  // namespace
