// The race replay on a real track: every truck with a driving model is recorded a frame per
// physics step; played back at speed 1 every truck is where it was, and the speed, rewind,
// pause, slow motion and restart follow their rules.

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "race/replay_manager.h"
#include "race/statistics.h"
#include "state/race_flags.h"
#include "tests/vehicles/player/player_fixture.h"

namespace {

class ReplayTest : public test::PlayerTruckTest {
protected:
    ReplayManager* rp = nullptr;
    RaceManager* rm = nullptr;

    // A Circuit race on Track01 with three AI trucks, the player holding the throttle,
    // recorded for `seconds` after the start.
    void recordRace(float seconds) {
        play("t=0 axis Vertical 1.00\n");
        ASSERT_TRUE(startTrackRace("Track01", "Ranger", 3, 3));
        rm = RaceManager::instance.get();
        rp = ReplayManager::instance.get();
        ASSERT_TRUE(rm && rp) << "the track's race carries a replay manager";
        ASSERT_TRUE(runUntil([&] { return rm->raceStarted; }, 12));
        EXPECT_TRUE(rp->isRecording());
        run(seconds);
        rp->StopRecording();
    }
    std::vector<ReplayManager::Racer*> recorded() {
        std::vector<ReplayManager::Racer*> out;
        for (ReplayManager::Racer& r : rp->racers)
            if (r.recordable && r.racer) out.push_back(&r);
        return out;
    }
};

TEST_F(ReplayTest, EveryTruckIsRecordedAndPlayedBackWhereItWas) {
    recordRace(6);
    const auto racers = recorded();
    ASSERT_EQ(racers.size(), 4u) << "the player's six-wheeled truck and three AI trucks";
    const int frames = rp->TotalFrames;
    EXPECT_NEAR(frames, 6 * 50, 2) << "a frame per physics step";
    for (const auto* r : racers) EXPECT_EQ(static_cast<int>(r->vehicleState.size()), frames);
    // The player moved off the grid: the replay has something to show.
    const auto& player = *racers.front();
    EXPECT_GT(eng::distance(player.vehicleState[0].Position, player.vehicleState[static_cast<size_t>(frames - 1)].Position), 20);

    rp->ViewReplay();
    EXPECT_EQ(rm->_raceState, RaceState::Replay);
    EXPECT_FALSE(raceflags::raceCompleted) << "the trucks drive again under the recorded inputs";
    float worst = 0;
    for (int step = 0; step < frames - 10; ++step) {
        run(0.02f);
        // Frame CurrentFrame was applied at the start of this step: a step of simulation on
        // from it is where the recording went next.
        const size_t next = static_cast<size_t>(rp->CurrentFrame + 1);
        for (const auto* r : racers) {
            const eng::Rigidbody* b = r->racer->gameObject().getComponent<eng::Rigidbody>();
            worst = std::max(worst, eng::distance(b->position(), r->vehicleState[next].Position));
            EXPECT_FALSE(b->isKinematic());
        }
    }
    EXPECT_LT(worst, 0.05f) << "metres from the recorded poses";
}

TEST_F(ReplayTest, SpeedsRewindPauseSlowMotionAndRestartFollowTheirRules) {
    recordRace(4);
    rp->ViewReplay();
    run(1.0f);
    EXPECT_NEAR(rp->CurrentFrame, 50, 1);
    // Fast: 2 frames a step, placed (kinematic) rather than simulated; 2 again is normal speed.
    rp->AdjustPlaybackSpeed(2);
    const int at = rp->CurrentFrame;
    run(0.2f);
    EXPECT_EQ(rp->CurrentFrame, at + 20);
    const eng::Rigidbody* body = recorded().front()->racer->gameObject().getComponent<eng::Rigidbody>();
    EXPECT_TRUE(body->isKinematic());
    rp->AdjustPlaybackSpeed(2);
    EXPECT_EQ(rp->PlaybackSpeed, 1);
    run(0.04f);
    EXPECT_FALSE(body->isKinematic());
    // Backwards until below frame 3, then on at normal speed.
    rp->AdjustPlaybackSpeed(-2);
    ASSERT_TRUE(runUntil([&] { return rp->PlaybackSpeed == 1; }, 3));
    EXPECT_GE(rp->CurrentFrame, 0);
    EXPECT_LT(rp->CurrentFrame, 3);
    // Pause stops the world; pausing again plays on at speed 1.
    rp->PauseReplay();
    EXPECT_EQ(rp->PlaybackSpeed, 0);
    EXPECT_EQ(eng::Time::scale(), 0);
    const int paused = rp->CurrentFrame;
    run(0.5f);
    EXPECT_EQ(rp->CurrentFrame, paused);
    rp->PauseReplay();
    EXPECT_EQ(rp->PlaybackSpeed, 1);
    EXPECT_EQ(eng::Time::scale(), 1);
    // Slow motion: half the steps; any speed button ends it.
    rp->SlowMotion();
    EXPECT_EQ(eng::Time::scale(), rp->slowMotionScale);
    const int slow = rp->CurrentFrame;
    run(1.0f);
    EXPECT_NEAR(rp->CurrentFrame - slow, 25, 1);
    rp->AdjustPlaybackSpeed(4);
    EXPECT_EQ(eng::Time::scale(), 1);
    // At the end it starts again from the beginning.
    ASSERT_TRUE(runUntil([&] { return rp->CurrentFrame < 10; }, 5));
    EXPECT_EQ(rp->ReplayPercent, static_cast<float>(rp->CurrentFrame) / static_cast<float>(rp->TotalFrames));
    // Leaving shows the results again, at normal speed.
    rp->ExitReplay();
    EXPECT_EQ(rm->_raceState, RaceState::Complete);
    EXPECT_EQ(rp->PlaybackSpeed, 1);
}

TEST_F(ReplayTest, AReplayWithNothingRecordedDoesNotStart) {
    ASSERT_TRUE(startTrackRace("Track01", "Ranger", 3, 1));
    ReplayManager* replay = ReplayManager::instance.get();
    ASSERT_TRUE(replay);
    replay->ViewReplay();
    EXPECT_NE(RaceManager::instance->_raceState, RaceState::Replay);
    EXPECT_FALSE(replay->isPlaying());
}

}  // namespace
