// Racer statistics: laps, checkpoints, timers, best times, wrong way and the respawn watch.

#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/store.h"
#include "race/ghost_vehicle.h"
#include "frontend/menu_manager.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/statistics.h"
#include "support/race_fixture.h"

namespace {

using test::RaceTrackDef;

// Checks the Statistics component of racers on a small generated track, with the player and AI
// trucks moved by a RaceTestDriver. A test loads a track, starts the race and then either lets the
// trucks drive or parks them and feeds triggers, timers and flags in by hand, so that exact times
// can be checked. Frame counts stand for time at 60 frames a second. Results are read from
// Statistics itself, from the RaceUI message log and from the saved values in eng::Store.
class StatisticsTest : public test::RaceTest {
protected:
    RaceManager* rm() { return RaceManager::instance.get(); }
    RaceUI* ui() { return RaceUI::instance.get(); }
    Statistics* player() {
        eng::GameObject* g = eng::findWithTag("Player");
        return g ? g->getComponent<Statistics>() : nullptr;
    }
    Statistics* anAi() {
        for (Statistics* s : eng::findObjectsOfType<Statistics>())
            if (!s->isPlayer()) return s;
        return nullptr;
    }
    RaceTestDriver* driver(Statistics* s) { return s->getComponent<RaceTestDriver>(); }
    // Returns once raceStarted is set, so frames counted by a test after this call are race time
    // without the countdown.
    void startRace() {
        rm()->startSequence(rm()->Countdown(0));
        ASSERT_TRUE(runUntil([&] { return rm()->raceStarted; }, 10));
    }
    // Matches the whole text against everything logged so far. A test that needs to know whether a
    // message is new must clear infoLog first.
    bool sawInfo(const std::string& text) {
        for (const auto& l : ui()->infoLog)
            if (l.text == text) return true;
        return false;
    }
    eng::GameObject& finishLine() { return *eng::findObject("FinishLine"); }
};

TEST_F(StatisticsTest, ThreeLapCircuitFinishesOnTheThirdCrossing) {
    RaceTrackDef track;
    track.totalRacers = 2;
    ASSERT_TRUE(loadTrack(track));
    Statistics* p = player();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lap, 1);
    // Crossing the line before the last route node (a shortcut) is no lap.
    p->triggerEntered(finishLine());
    EXPECT_EQ(p->lap, 1);
    startRace();
    int crossings = 0;
    int lastLap = p->lap;
    // Runs as the condition of runUntil, so each crossing is noticed through the change of lap,
    // and the checks inside see the state right after it.
    auto watchCrossings = [&] {
        if (p->lap != lastLap) {
            ++crossings;
            lastLap = p->lap;
            // The second crossing starts lap 3 of 3, so the message must be there by now and not
            // just by the end of the race.
            if (crossings == 2) {
                EXPECT_TRUE(sawInfo("Final Lap!"));
            }
            if (crossings < 3) {
                EXPECT_FALSE(p->finishedRace) << crossings;
            }
        }
        return p->finishedRace;
    };
    ASSERT_TRUE(runUntil(watchCrossings, 120));
    EXPECT_EQ(crossings, 3);
    // lap is the number of the lap being driven, starting at 1, so three completed laps leave it
    // at 4 while lapTimes holds 3 entries.
    EXPECT_EQ(p->lap, 4);
    EXPECT_EQ(p->lapTimes.size(), 3u);
    EXPECT_TRUE(rm()->raceCompleted);
    EXPECT_GT(p->bestLapCounter, 15);
    EXPECT_EQ(p->bestLapTime, RaceManager::FormatTime(p->bestLapCounter));
    // The finished racer's timers stop.
    const float total = p->totalTimeCounter;
    frames(30);
    EXPECT_EQ(p->totalTimeCounter, total);
}

TEST_F(StatisticsTest, CheckpointTimeBonus) {
    RaceTrackDef track;
    track.raceType = "Checkpoints";
    track.totalRacers = 2;
    track.checkpoints = {{160, true, 10}, {300, true, 10}};  // reached after 8 s at 20 m/s
    ASSERT_TRUE(loadTrack(track));
    Statistics* p = player();
    Statistics* ai = anAi();
    EXPECT_FLOAT_EQ(p->lapTimeCounter, 10);
    // An AI racer starts with twice the player's time.
    EXPECT_FLOAT_EQ(ai->lapTimeCounter, 20);
    EXPECT_EQ(p->checkpoints.size(), 2u);
    startRace();
    // Parked trucks can't reach a checkpoint on their own, so the triggers below are the only ones
    // that count.
    driver(p)->drive = driver(ai)->drive = false;
    // 8 s of the race, then the first checkpoint: 10 - 8 + 10 = 12 s left.
    frames(480);
    eng::GameObject& cp = *eng::findObject("cp0");
    p->triggerEntered(cp);
    ai->triggerEntered(cp);
    EXPECT_NEAR(p->lapTimeCounter, 12, 0.05);
    // The AI racer's bonus is doubled as well: 20 - 8 + 20 = 32 s.
    EXPECT_NEAR(ai->lapTimeCounter, 32, 0.05);
    EXPECT_EQ(p->checkpoint, 1);
    EXPECT_TRUE(sawInfo("+ 00:10:00"));
    // Twice in a lap counts once.
    p->triggerEntered(cp);
    EXPECT_EQ(p->checkpoint, 1);
    // It counts again the next lap.
    p->passedAllNodes = true;
    // The flag set above stands in for driving the route; without it the crossing would be ignored
    // and the checkpoint would still count as passed in this lap.
    p->triggerEntered(finishLine());
    EXPECT_EQ(p->lap, 2);
    p->triggerEntered(cp);
    // The count runs on across laps: it goes from 1 to 2 and does not restart with the new lap.
    EXPECT_EQ(p->checkpoint, 2);
}

TEST_F(StatisticsTest, CheckpointTimerRunningOutKnocksOut) {
    RaceTrackDef track;
    track.raceType = "Checkpoints";
    track.totalRacers = 2;
    ASSERT_TRUE(loadTrack(track));
    startRace();
    Statistics* p = player();
    ASSERT_TRUE(runUntil([&] { return p->knockedOut; }, 11));
    EXPECT_EQ(ui()->failTitleText, "TIMED OUT");
    EXPECT_EQ(p->currentLapTime, "00:00:00") << "the time text never goes negative";
    // The AI racer has 20 s against the player's 10, so it follows about 10 s after the player and
    // needs a second wait.
    ASSERT_TRUE(runUntil([&] { return anAi()->knockedOut; }, 11));
    frames(60);
    EXPECT_EQ(anAi()->currentLapTime, "00:00:00");
}

TEST_F(StatisticsTest, BestTimeIsSavedOnlyWhenStrictlyLower) {
    // The level number is part of the key under which best times are saved, hence the 3 at the end
    // of the names below. It is static and outlives the test, so it is set back to 0 at the end;
    // the Elimination test reads a key ending in 0.
    MenuManager::LvlNo = 3;  // the level chosen in the menu
    RaceTrackDef track;
    track.totalRacers = 1;
    ASSERT_TRUE(loadTrack(track));
    Statistics* p = player();
    startRace();
    driver(p)->drive = false;
    // Completes a lap of a chosen length: a Circuit lap timer counts up, so its value at the
    // crossing is the lap time. The flag has to be set again for each lap, since the parked truck
    // passes no nodes.
    auto lap = [&](float seconds) {
        p->lapTimeCounter = seconds;
        p->passedAllNodes = true;
        p->triggerEntered(finishLine());
    };
    ui()->infoLog.clear();
    lap(40);
    EXPECT_FLOAT_EQ(eng::Store::getFloat("BestTimeFloatCircuit3", 0), 40);
    EXPECT_EQ(eng::Store::getString("BestTimeCircuit3"), "00:40:00");
    EXPECT_TRUE(sawInfo("New best time!"));
    // Removes the message of the first lap, which would otherwise be found again by the check for
    // the equal one.
    ui()->infoLog.clear();
    lap(40);
    EXPECT_FALSE(sawInfo("New best time!")) << "an equal lap is no new best";
    lap(35.5f);
    EXPECT_FLOAT_EQ(eng::Store::getFloat("BestTimeFloatCircuit3", 0), 35.5f);
    EXPECT_FLOAT_EQ(p->bestLapCounter, 35.5f);
    MenuManager::LvlNo = 0;
}

TEST_F(StatisticsTest, CountDownRacesKeepLapDurationsAsBestTimes) {
    // The lap timer of a count-down race holds the time left (and keeps running down in an
    // Elimination race); best laps are what the laps took.
    RaceTrackDef track;
    track.raceType = "Elimination";
    track.totalRacers = 2;
    // More laps than the two crossings below, so the race does not finish during the test.
    track.totalLaps = 5;
    // Spliced into the race manager's JSON, hence the leading comma. The long time keeps the
    // elimination far beyond the 30 s driven here.
    track.extraRaceManager = R"(, "eliminationTime": 1000)";
    ASSERT_TRUE(loadTrack(track));
    startRace();
    Statistics* p = player();
    driver(p)->drive = false;
    frames(1200);  // 20 s
    p->passedAllNodes = true;
    p->triggerEntered(finishLine());
    frames(600);  // 10 s
    p->passedAllNodes = true;
    p->triggerEntered(finishLine());
    ASSERT_EQ(p->lapTimes.size(), 2u);
    EXPECT_NEAR(p->lapTimes[0], 20, 0.1);
    EXPECT_NEAR(p->lapTimes[1], 10, 0.1);
    // At the two crossings the timer reads about 980 and 970, so a best lap taken from it would be
    // 970 and not 10.
    EXPECT_NEAR(p->bestLapCounter, 10, 0.1);
    EXPECT_NEAR(eng::Store::getFloat("BestTimeFloatElimination0", 0), 10, 0.1);
    EXPECT_NEAR(p->lapTimeCounter, 1000 - 30, 0.1) << "the count-down timer itself is not restarted";
}

TEST_F(StatisticsTest, WrongWayNeedsSpeedAndOneSecond) {
    RaceTrackDef track;
    track.totalRacers = 1;
    ASSERT_TRUE(loadTrack(track));
    startRace();
    Statistics* p = player();
    // A negative speed moves the truck backwards along the route.
    driver(p)->speed = -20;
    // 50 frames are about 0.8 s; the 70 that follow bring it to 2 s, well past the one second
    // needed.
    frames(50);
    EXPECT_FALSE(p->goingWrongway) << "not yet a second against the route";
    frames(70);
    EXPECT_TRUE(p->goingWrongway);
    driver(p)->speed = -2;  // below 5 m/s the timer resets
    frames(180);
    EXPECT_FALSE(p->goingWrongway);
    EXPECT_EQ(p->wrongwayTimer, 0);
}

TEST_F(StatisticsTest, OnItsSideOrRoofForFiveSecondsIsPutBackOnTheLastNode) {
    // The angles bracket the limit from both sides: 90 to 270 degrees counts as overturned, while
    // 60 and 300 (60 the other way) is a lean the truck may keep.
    struct Case {
        float roll;
        bool respawns;
    } cases[] = {{90, true}, {180, true}, {270, true}, {60, false}, {300, false}};
    for (const Case& c : cases) {
        // Each case loads its own track into the same world. Without this the racers of the
        // previous case would remain, and player() could return the old one.
        eng::World::get().clearAll();
        RaceTrackDef track;
        track.totalRacers = 1;
        ASSERT_TRUE(loadTrack(track));
        startRace();
        Statistics* p = player();
        frames(400);  // past the first corner
        driver(p)->drive = false;
        p->transform().setRotation(p->transform().rotation() * eng::Quat::euler(0, 0, c.roll));
        // Taken while the truck is parked, so it is still the node the respawn must use.
        eng::Transform* node = p->lastPassedNode.get();
        ASSERT_TRUE(node);
        // 295 frames are 4.9 s, just short of the five seconds; the next 10 take it to 5.1 s.
        frames(295);
        EXPECT_EQ(p->respawnCount, 0) << c.roll;
        frames(10);
        EXPECT_EQ(p->respawnCount, c.respawns ? 1 : 0) << c.roll;
        if (!c.respawns) continue;
        EXPECT_NEAR((p->transform().position() - node->position()).magnitude(), 0.1f, 1e-3f);
        // A racer that was just put back ignores collisions for a while; about three seconds later
        // the layer must be Default again.
        EXPECT_EQ(p->transform().child(0)->gameObject().layer(), eng::Layers::nameToLayer("IgnoreCollision"));
        frames(185);
        EXPECT_EQ(p->transform().child(0)->gameObject().layer(), eng::Layers::nameToLayer("Default"));
        EXPECT_EQ(p->respawnCount, 1) << "upright again: no second respawn";
    }
}

TEST_F(StatisticsTest, ARacerFallingOutOfTheWorldIsPutBackOnTheLastNodeAtOnce) {
    RaceTrackDef track;
    track.totalRacers = 1;
    ASSERT_TRUE(loadTrack(track));
    startRace();
    Statistics* p = player();
    frames(400);
    driver(p)->drive = false;
    eng::Transform* node = p->lastPassedNode.get();
    ASSERT_TRUE(node);
    // The two drops bracket the fall limit: 20 m below the node is tolerated, 500 m is not.
    p->transform().setPosition(node->position() + eng::Vec3{0, -20, 0});
    frames(2);
    EXPECT_EQ(p->respawnCount, 0) << "a dip below the road is not a fall";
    p->transform().setPosition(node->position() + eng::Vec3{0, -500, 0});
    // Three frames are far less than the five seconds an overturned truck waits, so this respawn
    // must come from the fall check.
    frames(3);
    EXPECT_EQ(p->respawnCount, 1);
    EXPECT_LT((p->transform().position() - node->position()).magnitude(), 1.0f);
    frames(120);
    EXPECT_EQ(p->respawnCount, 1) << "back on the route: no second respawn";
}

TEST_F(StatisticsTest, LapKnockOutTakesTheLastPlaceEachTimeTheSecondToLastCompletesALap) {
    RaceTrackDef track;
    track.raceType = "LapKnockout";
    track.totalRacers = 4;
    ASSERT_TRUE(loadTrack(track));
    ASSERT_EQ(rm()->totalLaps, 3);
    // The player is fastest; the AI racers are 24, 22 and 20 m/s.
    driver(player())->speed = 30;
    std::vector<Statistics*> ai;
    for (Statistics* s : eng::findObjectsOfType<Statistics>())
        if (!s->isPlayer()) ai.push_back(s);
    ASSERT_EQ(ai.size(), 3u);
    for (size_t k = 0; k < ai.size(); ++k) {
        // Without the spread each truck keeps exactly the speed set here, which makes the order of
        // the knock-outs predictable.
        driver(ai[k])->speedSpread = 0;
        // Gives 24, 22 and 20 m/s, so a higher index is a slower truck and ai[k - 1] is the one
        // just ahead of ai[k].
        driver(ai[k])->speed = 24.0f - 2.0f * static_cast<float>(k);
    }
    startRace();
    std::vector<Statistics*> order;
    std::vector<int> lapsOfTheOneAhead;
    auto watch = [&] {
        for (size_t k = 0; k < ai.size(); ++k)
            if (ai[k]->knockedOut && std::find(order.begin(), order.end(), ai[k]) == order.end()) {
                order.push_back(ai[k]);
                // Read in the step of the knock-out, before the racer ahead can drive on. For
                // ai[0] the one ahead is the player, so a 0 is stored, which the checks below
                // leave out.
                lapsOfTheOneAhead.push_back(k > 0 ? ai[k - 1]->lap : 0);
            }
        return player()->finishedRace;
    };
    ASSERT_TRUE(runUntil(watch, 200));
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], ai[2]) << "the slowest goes first";
    EXPECT_EQ(order[1], ai[1]);
    EXPECT_EQ(order[2], ai[0]);
    // Each went out as the racer just ahead of it completed its lap 1, 2 and 3.
    EXPECT_EQ(lapsOfTheOneAhead[0], 2);
    EXPECT_EQ(lapsOfTheOneAhead[1], 3);
    EXPECT_TRUE(sawInfo(ai[2]->racerDetails.racerName + " knocked out."));
    EXPECT_FALSE(player()->knockedOut);
}

TEST_F(StatisticsTest, TheGhostCopyIsFadedOrGivenTheGhostMaterial) {
    eng::registerRenderComponents();
    ASSERT_TRUE(loadTrack({}));
    eng::GameObject* car = eng::createObject("Car");
    auto* r = car->addComponent<eng::MeshRenderer>();
    r->materials.resize(2);
    // Two slots with different colours show that every material of the renderer is treated, not
    // just the first.
    for (auto [k, path] : {std::pair{0, "material:Standard?r=1&g=0&b=0&a=1"}, std::pair{1, "material:Standard?r=0&g=0&b=1&a=1"}}) {
        r->materials[static_cast<size_t>(k)].path = path;
        r->materials[static_cast<size_t>(k)].asset = eng::Assets::load<eng::Material>(path);
    }
    rm()->ChangeMaterial(car);
    for (eng::Material* m : r->materialArray()) {
        EXPECT_EQ(m->shader, "Transparent");
        EXPECT_FLOAT_EQ(m->color.a, 0.3f);
    }
    // Loading the same path again gives the shared asset; an alpha still at 1 proves that the
    // fading was done on copies.
    EXPECT_FLOAT_EQ(eng::Assets::load<eng::Material>("material:Standard?r=1&g=0&b=0&a=1")->color.a, 1.0f)
        << "the shared material is not changed";
    rm()->useGhostMaterial = true;
    rm()->ghostMaterial = "material:Unlit?r=0.5&g=0.5&b=1&a=0.5";
    rm()->ChangeMaterial(car);
    EXPECT_EQ(r->sharedMaterial(0)->shader, "Unlit");
    EXPECT_EQ(r->sharedMaterial(1)->shader, "Unlit");
}

TEST_F(StatisticsTest, TimeTrialStartsAtTheLineAndTheFirstLapMakesAGhost) {
    RaceTrackDef track;
    track.raceType = "TimeTrial";
    ASSERT_TRUE(loadTrack(track));
    Statistics* p = player();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->infiniteLaps);
    // The state is Racing as soon as the track is loaded, while raceStarted stays false until the
    // truck reaches the line.
    EXPECT_EQ(rm()->_raceState, RaceState::Racing);
    EXPECT_TRUE(sawInfo("Auto Drive..."));
    // The countdown does nothing in a time trial; the race starts at the line.
    rm()->startSequence(rm()->Countdown(0));
    EXPECT_FALSE(rm()->raceStarted);
    ASSERT_TRUE(runUntil([&] { return rm()->raceStarted; }, 5));
    EXPECT_EQ(ui()->racingUI.countdownText, "GO!");
    ASSERT_TRUE(runUntil([&] { return p->lap == 2; }, 40));
    // Lap 2 means the first lap is complete, which is when there is something for a ghost to
    // repeat.
    ASSERT_TRUE(rm()->activeGhostCar);
    EXPECT_EQ(rm()->activeGhostCar->name(), "Ghost");
    // Racers are found by their Statistics component, so a ghost that kept its copy would be
    // counted as a second one.
    EXPECT_EQ(eng::findObjectsOfType<Statistics>().size(), 1u) << "the ghost is not a racer";
    // Lap 4 is where the three-lap circuit race above ends; here the truck must simply drive on.
    ASSERT_TRUE(runUntil([&] { return p->lap == 4; }, 60));
    EXPECT_FALSE(p->finishedRace) << "time trials have no last lap";
}

}  // namespace
