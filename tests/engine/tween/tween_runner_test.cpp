/*
 * Checks the easing curves and the tween runner without a scene. Small Target structs stand in for
 * objects: the runner reads and writes their position through a pair of closures, and the address
 * passed as owner is what stop and count use to find tweens. Time moves only when a test calls
 * advance, mostly through run(), so the expected positions can be worked out exactly. Each test
 * builds its own runner and shares no state with the others.
 */
#include "engine/tween/tween_runner.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/log.h"

namespace eng::tween {
namespace {

// A fake target: a position the runner drives through a channel.
struct Target {
    Vec3 pos;
    // Both closures capture `this`, so a Target must stay at the same address for as long as a
    // tween may use it.
    Vec3Channel channel() {
        return {[this] { return pos; }, [this](Vec3 v) { pos = v; }};
    }
};

// Advances in small steps so that sampling lands exactly on `seconds`.
void run(TweenRunner& r, float seconds, float timeScale = 1.0f) {
    constexpr float kStep = 0.05f;
    // Adding 0.5 rounds to the nearest step count, since the division may land just below a whole
    // number: 0.25 s gives 5 steps. `seconds` is unscaled time, so with a timeScale of 2 those 5
    // steps advance tweens by 0.5 s.
    int n = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < n; ++i) r.advance(kStep, timeScale);
}

struct EaseSample {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, CurvesHitKnownSamples) {
    // Values worked out by hand from the curve definitions.
    const EaseSample samples[] = {
        {Ease::linear, 0.25f, 0.25f},      {Ease::linear, 0.9f, 0.9f},
        {Ease::easeOutBack, 0.1f, 0.40883f}, {Ease::easeOutBack, 0.5f, 1.0877f},
        {Ease::easeOutBack, 0.9f, 1.01431f}, {Ease::spring, 0.1f, 0.31288f},
        {Ease::spring, 0.5f, 1.05102f},    {Ease::spring, 0.75f, 0.98635f},
        {Ease::easeInQuad, 0.5f, 0.25f},   {Ease::easeOutQuad, 0.5f, 0.75f},
    };
    for (const auto& s : samples)
        EXPECT_NEAR(evaluateEase(s.ease, s.t), s.expected, 1e-4f) << easeName(s.ease) << " at " << s.t;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneAndRoundTripsItsName) {
    // Relies on the enumerators running without gaps from 0 to easeInOutElastic. A curve added
    // after that one would not be covered until this bound is moved.
    for (int i = 0; i <= static_cast<int>(Ease::easeInOutElastic); ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_NEAR(evaluateEase(e, 0.0f), 0.0f, 1e-3f) << easeName(e);
        EXPECT_NEAR(evaluateEase(e, 1.0f), 1.0f, 1e-3f) << easeName(e);
        EXPECT_EQ(parseEase(easeName(e)), e);
    }
    EXPECT_FALSE(parseEase("EaseOutBack").has_value());  // names are case-sensitive
    EXPECT_EQ(parseLoopType("pingPong"), LoopType::pingPong);
    EXPECT_FALSE(parseLoopType("pingpong").has_value());
}

TEST(TweenRunner, MoveToFollowsItsCurveAfterTheDelayAndKeepsUnsetAxes) {
    for (Ease ease : {Ease::linear, Ease::easeOutBack, Ease::spring}) {
        TweenRunner r;
        Target t{{10, 5, 3}};
        // The distance is 100, from 10 to 110, so x is 10 plus 100 times the curve's value. With
        // easeOutBack at half time that is about 118.77, past the target, so overshoot must not be
        // clamped.
        r.moveTo(&t, t.channel(), {.x = 110, .time = 1.0f, .delay = 0.5f, .easetype = ease});
        run(r, 0.5f);
        EXPECT_NEAR(t.pos.x, 10, 1e-3f) << easeName(ease);  // still waiting out the delay
        run(r, 0.25f);
        EXPECT_NEAR(t.pos.x, 10 + 100 * evaluateEase(ease, 0.25f), 1e-2f) << easeName(ease);
        run(r, 0.25f);
        EXPECT_NEAR(t.pos.x, 10 + 100 * evaluateEase(ease, 0.5f), 1e-2f) << easeName(ease);
        // Brings the total to 1.6 s, past the end at 1.5 s. The final value must be exactly 110,
        // and the finished tween must be gone.
        run(r, 0.6f);
        EXPECT_FLOAT_EQ(t.pos.x, 110);
        EXPECT_EQ(t.pos.y, 5);
        EXPECT_EQ(t.pos.z, 3);
        EXPECT_EQ(r.count(), 0);
    }
}

TEST(TweenRunner, MoveToReadsItsStartWhenTheDelayEnds) {
    TweenRunner r;
    Target t{{0, 0, 0}};
    r.moveTo(&t, t.channel(), {.y = 100, .time = 1.0f, .delay = 0.5f, .easetype = Ease::linear});
    t.pos.y = 50;  // placed after the call, before the delay ran out
    // Half a second of delay and half of the movement: from 50 to 100, halfway is 75. Had the
    // start been read at the call, the result would be 50.
    run(r, 1.0f);
    EXPECT_NEAR(t.pos.y, 75, 1e-3f);
}

TEST(TweenRunner, MoveFromAndScaleFromJumpAtOnceAndReturnToTheCallTimeValue) {
    TweenRunner r;
    Target t{{0, 20, 0}};
    r.moveFrom(&t, t.channel(), {.x = -1300, .time = 0.4f, .delay = 0.6f, .islocal = true,
                                 .easetype = Ease::spring});
    EXPECT_EQ(t.pos, Vec3(-1300, 20, 0));  // shown at the start during the delay
    // Delay and movement end after 1.0 s, so 1.1 s is past the end and x is back at the 0 it had
    // when moveFrom was called.
    run(r, 1.1f);
    EXPECT_EQ(t.pos, Vec3(0, 20, 0));

    // The negative x shows that the original sign is kept as the goal: halfway from 0, x is -0.5
    // while y is 0.5.
    Target s{{-1, 1, 1}};
    r.scaleFrom(&s, s.channel(), {.x = 0, .y = 0, .time = 0.5f, .easetype = Ease::linear});
    EXPECT_EQ(s.pos, Vec3(0, 0, 1));
    run(r, 0.25f);
    EXPECT_NEAR(s.pos.x, -0.5f, 1e-3f);
    EXPECT_NEAR(s.pos.y, 0.5f, 1e-3f);
    EXPECT_EQ(s.pos.z, 1);
}

TEST(TweenRunner, PingPongAndLoopRepeat) {
    struct Case {
        LoopType loop;
        float at;
        float expected;
    };
    // With a 1 s tween, pingPong runs backwards in every second pass: at 1.25 it is 0.25 into the
    // way back, giving 0.75. A loop restarts from 0, so 1.25 gives 0.25.
    const Case cases[] = {
        {LoopType::pingPong, 0.25f, 0.25f}, {LoopType::pingPong, 1.25f, 0.75f},
        {LoopType::pingPong, 2.25f, 0.25f}, {LoopType::pingPong, 3.5f, 0.5f},
        {LoopType::loop, 0.25f, 0.25f},     {LoopType::loop, 1.25f, 0.25f},
        {LoopType::loop, 2.75f, 0.75f},
    };
    for (const auto& c : cases) {
        TweenRunner r;
        float value = -1;
        // Only the address of this int matters; it serves as the owner key.
        int owner = 0;
        r.valueTo(&owner, [&](float v) { value = v; },
                  {.time = 1.0f, .easetype = Ease::linear, .looptype = c.loop, .from = 0, .to = 1});
        run(r, c.at);
        EXPECT_NEAR(value, c.expected, 1e-3f) << loopTypeName(c.loop) << " at " << c.at;
        EXPECT_EQ(r.count(), 1);  // loops never finish on their own
    }
}

TEST(TweenRunner, ScaledTimeZeroHoldsEveryTweenAndDelay) {
    TweenRunner r;
    Target t{{0, 0, 0}};
    float value = 0;
    int owner = 0;
    r.moveTo(&t, t.channel(), {.x = 100, .time = 1.0f, .easetype = Ease::linear});
    r.valueTo(&owner, [&](float v) { value = v; },
              {.time = 1.0f, .delay = 0.2f, .easetype = Ease::linear, .from = 0, .to = 10});
    // After 0.5 s the value tween has run for 0.3 s because of its delay, so it stands near 3 of
    // 10.
    run(r, 0.5f);
    EXPECT_NEAR(t.pos.x, 50, 1e-3f);
    float heldValue = value;
    run(r, 5.0f, 0.0f);  // paused
    EXPECT_NEAR(t.pos.x, 50, 1e-3f);
    EXPECT_FLOAT_EQ(value, heldValue);
    // Brings the total to 1.0 s: the move is complete, and the delayed tween has run for 0.8 s,
    // hence 8.
    run(r, 0.25f, 2.0f);  // double speed: 0.5 s of tween time
    EXPECT_FLOAT_EQ(t.pos.x, 100);
    EXPECT_NEAR(value, 8, 1e-3f);
}

TEST(TweenRunner, StopEndsRunningAndDelayedTweensOfOneOwnerOnly) {
    TweenRunner r;
    Target a{{0, 0, 0}}, b{{0, 0, 0}};
    r.moveTo(&a, a.channel(), {.x = 100, .time = 1.0f, .easetype = Ease::linear});
    r.moveTo(&a, a.channel(), {.x = -100, .time = 0.3f, .delay = 5.0f, .easetype = Ease::linear});
    r.moveTo(&b, b.channel(), {.x = 100, .time = 1.0f, .easetype = Ease::linear});
    run(r, 0.5f);
    r.stop(&a);
    EXPECT_EQ(r.count(&a), 0);
    // Runs past 5.3 s, when the delayed slide to -100 would have ended had stop left it in place.
    run(r, 6.0f);
    EXPECT_NEAR(a.pos.x, 50, 1e-3f);  // stays where it was stopped; the delayed slide never ran
    EXPECT_FLOAT_EQ(b.pos.x, 100);
}

TEST(TweenRunner, CallbacksMayStopAndStartTweens) {
    TweenRunner r;
    int owner = 0;
    int steps = 0, secondSteps = 0;
    // The runner must cope with its tweens being stopped and added while it is calling one of
    // them. `steps` staying at 2 shows that the stopped tween is not called again, even though the
    // same owner has a new one.
    r.valueTo(&owner, [&](float) {
        if (++steps == 2) {
            r.stop(&owner);  // stops itself from inside its own step
            r.valueTo(&owner, [&](float) { ++secondSteps; }, {.time = 0.1f, .easetype = Ease::linear});
        }
    }, {.time = 1.0f, .easetype = Ease::linear});
    run(r, 1.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_GE(secondSteps, 2);
    EXPECT_EQ(r.count(), 0);
}

TEST(TweenRunner, DeadTargetsAndBadArgumentsAreDropped) {
    TweenRunner r;
    Target t{{0, 0, 0}};
    bool alive = true;
    // The last argument tells the runner whether the target still exists. Once it returns false,
    // the tween is dropped without another write, so x stays at 50.
    r.moveTo(&t, t.channel(), {.x = 100, .time = 1.0f, .easetype = Ease::linear}, [&] { return alive; });
    run(r, 0.5f);
    alive = false;
    run(r, 1.0f);
    EXPECT_NEAR(t.pos.x, 50, 1e-3f);
    EXPECT_EQ(r.count(), 0);

    log::Capture cap;
    // A NaN goal is refused at the call with one logged error, and no tween is added.
    r.moveTo(&t, t.channel(), {.x = std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(r.count(), 0);
    EXPECT_EQ(cap.errors(), 1);

    r.moveTo(&t, t.channel(), {.x = 7, .time = 0.0f});  // zero time jumps to the end
    r.advance(0.016f, 1.0f);
    EXPECT_EQ(t.pos.x, 7);
}

}  // namespace
}  // namespace eng::tween
