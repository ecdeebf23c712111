// The route: caching, interpolation and the progress tracker's distance and completion.

#include <gtest/gtest.h>

#include "race/progress_tracker.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "race/waypoint_circuit.h"
#include "support/race_fixture.h"

namespace {

// Loads whole scenes from track definitions and then reads the components found in them, so the
// route under test is the one the scene loader built. Two tests share square(), which leaves out
// the player and the opponents and gives a closed 400 m route of four corners. Others test the
// spline function alone or load a one-waypoint scene. The last test runs a real race and compares
// the tracker with the distance its test driver has covered.
class WaypointCircuitTest : public test::RaceTest {
protected:
    WaypointCircuit* square() {
        test::RaceTrackDef track;
        track.player = false;
        track.opponentTemplates = 0;
        track.extraRaceManager = R"(, "aiOnly": true)";
        // ASSERT_TRUE returns from a void function, so it cannot stand in a helper that returns a
        // pointer. A failed load is recorded here and the callers check the pointer.
        EXPECT_TRUE(loadTrack(track));
        return eng::findObjectOfType<WaypointCircuit>();
    }
};

void expectNear(eng::Vec3 a, eng::Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(WaypointCircuitTest, SquareRouteDistancesAndWrap) {
    WaypointCircuit* c = square();
    ASSERT_TRUE(c && c->ready());
    ASSERT_EQ(c->distances.size(), 5u);
    // The table has one entry more than there are corners: the fifth closes the loop and equals
    // Length().
    EXPECT_EQ(c->distances, (std::vector<float>{0, 100, 200, 300, 400}));
    EXPECT_FLOAT_EQ(c->Length(), 400);
    // Distances wrap by the length in both directions: 450 - 400 = 50 and -350 + 400 = 50.
    expectNear(c->GetRoutePoint(450).position, c->GetRoutePoint(50).position);
    expectNear(c->GetRoutePoint(-350).position, c->GetRoutePoint(50).position);
    EXPECT_FLOAT_EQ(RaceManager::instance->raceDistance, 400);
}

TEST_F(WaypointCircuitTest, CurvePassesThroughEveryWaypoint) {
    WaypointCircuit* c = square();
    ASSERT_TRUE(c);
    const eng::Vec3 corners[] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
    for (int k = 0; k < 4; ++k) expectNear(c->GetRoutePosition(100.0f * k), corners[k]);
    // Half-way along the first side the route runs +x (towards the second corner).
    WaypointCircuit::RoutePoint p = c->GetRoutePoint(50);
    EXPECT_NEAR(p.direction.magnitude(), 1.0f, 1e-4f);
    EXPECT_GT(p.direction.x, 0.9f);
}

TEST_F(WaypointCircuitTest, CatmullRomEndsAtTheInnerPoints) {
    const eng::Vec3 p0{-1, 0, 0}, p1{0, 0, 0}, p2{1, 0, 1}, p3{2, 0, 1};
    // The outer points p0 and p3 only shape the curve; it runs from p1 at 0 to p2 at 1.
    expectNear(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 0), p1);
    expectNear(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 1), p2);
}

TEST_F(WaypointCircuitTest, RouteWithOneWaypointIsNotCached) {
    ASSERT_TRUE(loadScene(R"({"objects": [{"id": "r", "components": [{"type": "WaypointCircuit",
        "waypointList": {"items": [{"ref": "a"}]}}], "children": [{"id": "a", "position": [5, 0, 0]}]}]})"));
    WaypointCircuit* c = eng::findObjectOfType<WaypointCircuit>();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->ready());
    // The waypoint is still counted although ready() stays false.
    EXPECT_EQ(c->numPoints, 1);
    expectNear(c->GetRoutePoint(10).position, {});  // answered safely, not supported
}

TEST_F(WaypointCircuitTest, TrackerFollowsTheRacerAndFreezesWhenOut) {
    test::RaceTrackDef track;
    track.totalRacers = 2;
    track.totalLaps = 2;
    ASSERT_TRUE(loadTrack(track));
    RaceManager* rm = RaceManager::instance.get();
    rm->startSequence(rm->Countdown(0));
    ASSERT_TRUE(runUntil([&] { return rm->raceStarted; }, 10));
    frames(600);  // 10 s at about 20 m/s
    auto* player = eng::findWithTag("Player");
    ASSERT_TRUE(player);
    auto* t = player->getComponent<ProgressTracker>();
    const float along = static_cast<float>(player->getComponent<RaceTestDriver>()->distance);
    // The progress distance trails the racer by at most a few metres (it only corrects
    // when the progress point is behind, or more than 5 m ahead).
    const float wrapped = along > 300 ? along - 400 : along;
    // One lap is 400 m, so a racer at 390 m is compared as -10, just before the line.
    EXPECT_NEAR(t->progressDistance, wrapped, 8.0f);
    // The whole race is two laps of 400 m, so 200 m of progress is 25 percent.
    EXPECT_NEAR(t->raceCompletion, t->progressDistance / 800.0f * 100.0f, 0.01f);
    EXPECT_EQ(t->raceCompletion, std::round(t->raceCompletion * 100.0f) / 100.0f);
    EXPECT_EQ(t->target->gameObject().name(), "PlayerTruck Progress Tracker");

    player->getComponent<Statistics>()->knockedOut = true;
    const float frozen = t->raceCompletion;
    frames(60);
    EXPECT_EQ(t->raceCompletion, frozen);
    // knockedOut is still set here, so finishing overrides the freeze.
    player->getComponent<Statistics>()->finishedRace = true;
    frames(1);
    EXPECT_EQ(t->raceCompletion, 100);
}

}  // namespace
