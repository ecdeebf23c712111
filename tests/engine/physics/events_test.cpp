/*
 * Checks which events a world reports and to whom. An overlap or contact is reported twice, once
 * with either collider as self, and Enter, Stay and Exit mark its start, course and end. The list
 * from events() covers the last step, so a test that counts must read it after every step.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/physics/physics_world.h"
#include "tests/support/physics_test_track.h"

namespace eng::physics {
namespace {

constexpr float kDt = 0.02f;

struct Tally {
    std::map<std::pair<ColliderId, EventKind>, int> count;
    // Call once after each step; a skipped step loses its events and a second call counts them
    // twice.
    void add(const std::vector<PhysicsEvent>& events) {
        for (const auto& e : events) ++count[{e.self, e.kind}];
    }
    int of(ColliderId c, EventKind k) const {
        auto it = count.find({c, k});
        return it == count.end() ? 0 : it->second;
    }
};

TEST(TriggerEvents, CrossingFiresEnterAndExitOnceOnBothSides) {
    struct Case { const char* name; bool twoParts; };
    for (Case c : {Case{"one collider", false}, Case{"a body of two colliders", true}}) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w({.gravity = {}});
        ColliderId gate = w.createCollider(
            {.shape = BoxShape{{3, 3, 0.5f}}, .localPose = {{0, 0, 5}, {}}, .trigger = true});
        BodyId truck = w.createBody({.velocity = {0, 0, 5}});
        ColliderId front = w.createCollider({.shape = BoxShape{{0.5f, 0.5f, 0.5f}}, .body = truck,
                                             .localPose = {{0, 0, 0.6f}, {}}});
        // The boxes span z 0.1 to 1.1 and -1.1 to -0.1 of the body. The 0.2 m gap is narrower than
        // the 1 m gate, so the rear box is in before the front one leaves, and the gate must count
        // the body once.
        if (c.twoParts)
            w.createCollider({.shape = BoxShape{{0.5f, 0.5f, 0.5f}}, .body = truck,
                              .localPose = {{0, 0, -0.6f}, {}}});
        Tally t;
        for (int i = 0; i < 150; ++i) {
            w.step(kDt);
            t.add(w.events());
        }
        ASSERT_GT(w.pose(truck).position.z, 8.0f);
        EXPECT_EQ(t.of(gate, EventKind::TriggerEnter), 1);
        EXPECT_EQ(t.of(gate, EventKind::TriggerExit), 1);
        EXPECT_GT(t.of(gate, EventKind::TriggerStay), 3);
        EXPECT_EQ(t.of(front, EventKind::TriggerEnter), 1);
        EXPECT_EQ(t.of(front, EventKind::TriggerExit), 1);
        // The trigger does not push.
        EXPECT_NEAR(w.velocity(truck).z, 5, 1e-4f);
    }
}

TEST(TriggerEvents, ResolvesTheBodyOfTheOtherSideAndSkipsStaticPairs) {
    PhysicsWorld w({.gravity = {}});
    ColliderId zone = w.createCollider({.shape = SphereShape{2}, .trigger = true});
    w.createCollider({.shape = BoxShape{}, .localPose = {{1.2f, 0, 0}, {}}});  // static, inside the zone
    BodyId b = w.createBody({.pose = {{0, 0, 0}, {}}});
    ColliderId part = w.createCollider({.shape = SphereShape{0.3f}, .body = b});
    w.step(kDt);
    // One event for each side of the moving body's overlap with the zone; the static box adds
    // none, and the sphere of radius 0.3 stays short of its face at x = 0.7.
    ASSERT_EQ(w.events().size(), 2u);
    const PhysicsEvent& e = w.events()[0];
    EXPECT_EQ(e.kind, EventKind::TriggerEnter);
    EXPECT_EQ(e.self, zone);
    EXPECT_EQ(e.other, part);
    EXPECT_EQ(e.otherBody, b);
    EXPECT_EQ(w.events()[1].self, part);
}

TEST(CollisionEvents, ReportTheRelativeSpeedOfTheImpactAndItsContacts) {
    struct Case { const char* name; Vec3 va, vb; bool staticB; };
    const Case cases[] = {
        {"into a static wall", {0, 0, 7}, {}, true},
        {"two bodies head on", {0, 0, 3}, {0, 0, -4}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w({.gravity = {}});
        BodyId a = w.createBody({.velocity = c.va});
        ColliderId ca = w.createCollider({.shape = BoxShape{}, .body = a});
        ColliderId cb;
        if (c.staticB) {
            cb = w.createCollider({.shape = BoxShape{{3, 3, 0.5f}}, .localPose = {{0, 0, 3}, {}}});
        } else {
            BodyId b = w.createBody({.pose = {{0, 0, 3}, {}}, .velocity = c.vb});
            cb = w.createCollider({.shape = BoxShape{}, .body = b});
        }
        std::vector<PhysicsEvent> enters;
        // The gap is 2 m and both cases close at 7 m/s, so the hit comes after about 15 steps. The
        // loop stops there, leaving only the events of the first contact.
        for (int i = 0; i < 50 && enters.empty(); ++i) {
            w.step(kDt);
            for (const auto& e : w.events())
                if (e.kind == EventKind::CollisionEnter) enters.push_back(e);
        }
        ASSERT_EQ(enters.size(), 2u);
        const PhysicsEvent& mine = enters[0].self == ca ? enters[0] : enters[1];
        EXPECT_EQ(mine.other, cb);
        // The speed is the one before the impact, 7 m/s in both cases, not what is left after it.
        EXPECT_NEAR(mine.relativeVelocity.magnitude(), (c.va - c.vb).magnitude(), 0.05f);
        ASSERT_FALSE(mine.contacts.empty());
        // The normal pushes `a` back, away from the thing it hit.
        EXPECT_LT(mine.contacts[0].normal.z, -0.9f);
        // The wall's near face is at 2.5. Head on, the first box has moved about 0.86 m when they
        // meet, so its face is near 1.36, within the tolerance of 1.5.
        EXPECT_NEAR(mine.contacts[0].point.z, c.staticB ? 2.5f : 1.5f, 0.6f);
    }
}

TEST(CollisionEvents, RestingContactStaysWithoutFlickerAndEndsWithExit) {
    PhysicsWorld w;
    testing::addFlatGround(w, 50, 2);
    BodyId box = w.createBody({.pose = {{0, 1, 0}, {}}});
    ColliderId part = w.createCollider({.shape = BoxShape{}, .body = box});
    Tally t;
    for (int i = 0; i < 100; ++i) {
        w.step(kDt);
        t.add(w.events());
    }
    EXPECT_EQ(t.of(part, EventKind::CollisionEnter), 1);
    EXPECT_EQ(t.of(part, EventKind::CollisionExit), 0);
    EXPECT_GT(t.of(part, EventKind::CollisionStay), 80);
    // At 10 m/s upwards the box is well clear of the ground before the 10 steps end. The tally
    // runs on, so this Exit must be the only one in all 110 steps.
    w.addForce(box, {0, 10, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < 10; ++i) {
        w.step(kDt);
        t.add(w.events());
    }
    EXPECT_EQ(t.of(part, EventKind::CollisionExit), 1);
}

}  // namespace
}  // namespace eng::physics
