// Timed sequences and delayed calls on scaled time.

#include <gmock/gmock.h>

#include "platform/log.h"
#include "probe.h"
#include "support/engine_fixture.h"

namespace {

// Starts each test with one object "A" whose Probe has already run for a frame. The probe pointer
// does not own the component, which lives and dies with the scene.
class Timing : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::registerProbes();
        ASSERT_TRUE(loadScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "id": "a"}]}]})"));
        probe = eng::findObject("A")->getComponent<test::Probe>();
        frames(1, 0.1f);
    }
    test::Probe* probe = nullptr;
};

// Records the frame number at the start, after the wait and one frame later, so the number of
// marks tells how far the sequence got. It writes through the pointer on later frames, so the
// vector must outlive it.
eng::Sequence waitThenMark(float seconds, std::vector<long>* marks) {
    marks->push_back(eng::Time::frameCount());  // runs inside startSequence
    co_await eng::waitSeconds(seconds);
    marks->push_back(eng::Time::frameCount());
    co_await eng::nextFrame();
    marks->push_back(eng::Time::frameCount());
}

TEST_F(Timing, WaitResumesOnTheFirstFrameTheAccumulatedScaledTimeReachesIt) {
    std::vector<long> marks;
    long start = eng::Time::frameCount();
    probe->startSequence(waitThenMark(1.0f, &marks));
    ASSERT_EQ(marks.size(), 1u);
    frames(9, 0.1f);
    EXPECT_EQ(marks.size(), 1u) << "0.9 s is not yet 1 s";
    frames(1, 0.1f);
    ASSERT_EQ(marks.size(), 2u);
    // Ten frames of 0.1 s make up the 1 s, so the wait ends on the tenth frame after the start,
    // not one later.
    EXPECT_EQ(marks[1], start + 10);
    frames(1, 0.1f);
    EXPECT_EQ(marks.size(), 3u);
}

TEST_F(Timing, ScaledWaitsAndDelayedCallsHoldWhileTheTimeScaleIsZero) {
    std::vector<long> marks;
    probe->startSequence(waitThenMark(0.5f, &marks));
    probe->invoke("Ping", 0.5f);
    test::probeLog().clear();
    eng::Time::setScale(0);
    // These 100 frames would be 10 s at normal scale, twenty times the wait, yet none of it
    // counts.
    frames(100, 0.1f);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_TRUE(probe->isInvoking("Ping"));
    eng::Time::setScale(1);
    // The 0.5 s are reached on the fifth frame, and the mark after nextFrame comes on the sixth.
    frames(6, 0.1f);
    EXPECT_EQ(marks.size(), 3u);
    EXPECT_FALSE(probe->isInvoking("Ping"));
}

TEST_F(Timing, HidingTheOwnerEndsItsSequencesForGood) {
    std::vector<long> marks;
    probe->startSequence(waitThenMark(0.2f, &marks));
    probe->gameObject().setActive(false);
    frames(5, 0.1f);
    probe->gameObject().setActive(true);
    frames(5, 0.1f);
    EXPECT_EQ(marks.size(), 1u);
    // Zero shows that the sequence was dropped when its owner was hidden, not paused until it is
    // shown again.
    EXPECT_EQ(eng::World::get().runningSequenceCount(), 0u);
}

TEST_F(Timing, DelayedCallsByName) {
    test::probeLog().clear();
    probe->invoke("Ping", 0.3f);
    probe->invoke("Ping", 0.3f);  // a second call does not cancel the first
    // The first call comes after 0.1 s and the others every 0.2 s: at 0.1, 0.3 and 0.5.
    probe->invokeRepeating("Add", 0.1f, 0.2f);
    frames(3, 0.1f);
    EXPECT_EQ(std::count(test::probeLog().begin(), test::probeLog().end(), "a.ping"), 2);
    EXPECT_EQ(probe->addCalls, 2) << "Add at 0.1 and 0.3";
    frames(2, 0.1f);
    EXPECT_EQ(probe->addCalls, 3) << "and at 0.5";
    probe->cancelInvoke("Add");
    frames(5, 0.1f);
    EXPECT_EQ(probe->addCalls, 3) << "nothing after the cancel";
    EXPECT_EQ(probe->counter, 0) << "Add gets no argument from a delayed call";
    EXPECT_FALSE(probe->isInvoking("Add"));

    eng::log::Capture cap;
    // The unknown name is reported by invoke itself; no frame runs before the check.
    probe->invoke("NoSuchMethod", 0.1f);
    EXPECT_TRUE(cap.contains("NoSuchMethod")) << cap.text();
    EXPECT_FALSE(probe->isInvoking("NoSuchMethod"));
    EXPECT_FALSE(probe->call("Add", std::string("x")));  // wrong argument kind: logged, not called
    EXPECT_TRUE(probe->call("Add", 5));
    EXPECT_EQ(probe->counter, 5);
}

TEST_F(Timing, DestroyingTheOwnerDropsItsDelayedCallsAndSequences) {
    std::vector<long> marks;
    probe->startSequence(waitThenMark(0.2f, &marks));
    probe->invoke("Ping", 0.2f);
    eng::destroy(&probe->gameObject());
    // After the destroy the probe pointer must not be used, so the test reads the shared log,
    // emptied here of anything logged earlier.
    test::probeLog().clear();
    frames(5, 0.1f);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_EQ(std::count(test::probeLog().begin(), test::probeLog().end(), "a.ping"), 0);
}

TEST_F(Timing, PhysicsStepsRunAtTheFixedStepOnScaledTime) {
    test::probeLog().clear();
    frames(10, 0.01f);  // 0.1 s -> 5 steps of 0.02 s
    EXPECT_EQ(std::count(test::probeLog().begin(), test::probeLog().end(), "a.step"), 5);
    eng::Time::setScale(0);
    // Emptied again so that the count covers only the frames at scale 0.
    test::probeLog().clear();
    frames(10, 0.01f);
    EXPECT_EQ(std::count(test::probeLog().begin(), test::probeLog().end(), "a.step"), 0);
    eng::Time::setScale(1);
}

}  // namespace
