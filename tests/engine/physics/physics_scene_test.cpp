// Physics components in scenes: bodies settle, trucks drive and brake, events reach the
// truck root once per crossing, layers change mid-run, copies get their own bodies.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/json_value.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "tests/support/physics_scene.h"

namespace {

using eng::Vec3;
using test::EventLog;

// Appends "<label> <event>" to one list shared by every probe.
class OrderProbe : public eng::Component {
    ENG_COMPONENT(OrderProbe)

public:
    // The list is static and so outlives a scene, which is why the test that reads it clears it
    // before loading.
    static inline std::vector<std::string> seen;
    std::string label;
    static void reflect(eng::FieldList<OrderProbe>& r) { r.field("label", &OrderProbe::label); }
    // Records the name of the collider's own object and not its body's. A car whose box hangs on a
    // child named Bumper is therefore noted by the zone as "enter Bumper", while the car's probes
    // note "enter Zone".
    void onTriggerEnter(eng::Collider& other) override { seen.push_back(label + " enter " + other.gameObject().name()); }
};

// A collider kind the physics system has no shape for.
class OddCollider : public eng::Collider {
    // No registration is needed for this kind, because the test adds it by type from code.
    // OrderProbe is named in scene JSON and has to be registered first.
    ENG_COMPONENT(OddCollider)

public:
    static void reflect(eng::FieldList<OddCollider>&) {}
    eng::Bounds bounds() const override { return {}; }
};

// Shared helpers for the tests below. Each test loads a small scene from JSON, runs it for some
// simulated seconds, and then reads transforms, bodies or the event log on an object.
class PhysicsScene : public test::PhysicsSceneTest {
protected:
    // Takes the inside of the "objects" array, so callers join the entries with commas themselves:
    // ground, then ", ", then truck.
    static bool load(const std::string& objects) { return loadScene(R"({"objects": [)" + objects + "]}"); }
    // Meant for objects that must be there, and a miss is reported with the name. Tests that
    // expect an object to be gone call eng::findObject directly and check for null.
    static eng::GameObject& object(const char* name) {
        eng::GameObject* g = eng::findObject(name);
        EXPECT_TRUE(g) << name;
        return *g;
    }
    // Projects the velocity on the object's own forward axis. The result is signed: rolling
    // backwards gives a negative speed, so a check for standing still has to take the absolute
    // value.
    static float forwardSpeed(eng::GameObject& g) {
        auto* rb = g.getComponent<eng::Rigidbody>();
        return dot(rb->velocity(), g.transform().forward());
    }
};

TEST_F(PhysicsScene, BoxSettlesOnMeshGroundAtItsHalfHeight) {
    ASSERT_TRUE(load(test::groundJson() + R"(, {"name": "Crate", "position": [0, 3, 0], "rotation": [0, 30, 0],
        "components": [{"type": "Rigidbody", "mass": 20}, {"type": "BoxCollider", "size": [1, 0.6, 1]}]})"));
    // The crate's underside starts 2.7 m above the ground and lands after about 0.74 s, which
    // leaves more than 2 s for it to come to rest.
    run(3.0f);
    eng::GameObject& crate = object("Crate");
    EXPECT_NEAR(crate.transform().position().y, 0.3f, 0.02f);
    // The yaw given in the scene has to reach the body and survive the landing. A body built
    // without the object's rotation would end near 0 degrees.
    EXPECT_NEAR(crate.transform().eulerAngles().y, 30.0f, 0.5f);
    EXPECT_LT(crate.getComponent<eng::Rigidbody>()->velocity().magnitude(), 0.05f);
}

// The truck starts 10 m before a gate that is 0.5 m deep and is sent through it at 10 m/s. Several
// parts of one truck may overlap the gate, yet the log on the truck's root must show a single
// enter and a single exit.
TEST_F(PhysicsScene, TruckCrossingTriggerFiresEnterAndExitOnceOnItsRoot) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson({.position = {0, 1.0f, -10}}) +
                     R"(, {"name": "Gate", "tag": "FinishLine", "position": [0, 1, 0], "components": [
                          {"type": "BoxCollider", "isTrigger": true, "size": [10, 3, 0.5]}, {"type": "EventLog"}]})"));
    eng::GameObject& truck = object("Truck");
    // Lets the truck drop onto its wheels before it is pushed, so it rolls through the gate
    // instead of falling into it.
    run(0.5f);
    truck.getComponent<eng::Rigidbody>()->setVelocity({0, 0, 10});
    run(3.0f);
    // Checked before the counts: a truck that stopped inside the gate would have no exit, and the
    // counts below would fail for a misleading reason.
    ASSERT_GT(truck.transform().position().z, 5.0f) << "the truck must have crossed the gate";
    auto* log = truck.getComponent<EventLog>();
    EXPECT_EQ(log->count("triggerEnter Gate"), 1);
    EXPECT_EQ(log->count("triggerExit Gate"), 1);
    EXPECT_GT(log->count("triggerStay Gate"), 0);
    // the gate hears the truck's part that entered first, once
    auto* gate = object("Gate").getComponent<EventLog>();
    int enters = 0;
    // rfind with position 0 matches at the start of the string alone, so this is a starts-with
    // test. It counts enters whatever part they name, as the test does not fix which part comes
    // first.
    for (const auto& c : gate->calls) enters += c.rfind("triggerEnter", 0) == 0;
    EXPECT_EQ(enters, 1);
}

TEST_F(PhysicsScene, CollisionReportsImpactSpeedContactsAndOtherRoot) {
    // The ball's centre starts at 5.2 m and its radius is 0.2 m, so its lowest point falls exactly
    // 5 m before the impact.
    ASSERT_TRUE(load(test::groundJson() + R"(, {"name": "Ball", "position": [0, 5.2, 0],
        "components": [{"type": "Rigidbody", "mass": 2}, {"type": "SphereCollider", "radius": 0.2}, {"type": "EventLog"}]})"));
    run(2.0f);
    auto* log = object("Ball").getComponent<EventLog>();
    ASSERT_GE(log->collisions.size(), 1u);
    // The first collision is the one made at full falling speed. Any later contact after a bounce
    // would be slower and miss the expected 9.9 m/s.
    const eng::Collision& hit = log->collisions.front();
    // a fall of 5 m: sqrt(2 g h) = 9.9 m/s
    EXPECT_NEAR(hit.relativeVelocity.magnitude(), 9.9f, 0.4f);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f) << "the normal pushes the ball up";
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_EQ(hit.gameObject.get(), eng::findObject("Ground"));
    // The ground is a bare collider without a body, so the collision names its object and collider
    // but leaves the rigidbody null.
    EXPECT_FALSE(hit.rigidbody);
    // The collision describes the other side, so this is the material of the ground and not of the
    // ball.
    EXPECT_EQ(hit.collider->material().name, "street");
}

TEST_F(PhysicsScene, WheeledTruckAcceleratesUnderMotorTorqueAndStopsUnderBrakes) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson()));
    eng::GameObject& truck = object("Truck");
    // The truck is loaded above the ground. One second lets its suspension take up the weight,
    // without which the wheel force read below would say little.
    run(1.0f);
    auto wheels = test::truckWheels(truck);
    for (auto* w : wheels) {
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isGrounded());
        // The wheels must find the body on the truck's root, since that is the body their forces
        // have to act on.
        EXPECT_EQ(w->attachedRigidbody(), truck.getComponent<eng::Rigidbody>());
    }
    eng::WheelHit hit;
    ASSERT_TRUE(wheels[0]->getGroundHit(hit));
    EXPECT_EQ(hit.collider.get(), eng::findObject("Ground")->getComponent<eng::Collider>());
    // An even share of the weight is 1500 x 9.81 / 4 = 3679 N. The factor 0.7 lowers the bound to
    // about 2575 N, so the load may be spread unevenly between the axles.
    EXPECT_GT(hit.force, 1500 * 9.81f / 4 * 0.7f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    // Motor torque comes first and brake torque second. The second call below swaps them, so the
    // motor is off while the truck brakes.
    test::driveTruck(truck, 1500.0f, 0.0f);
    run(4.0f);
    float speed = forwardSpeed(truck);
    EXPECT_GT(speed, 8.0f);
    EXPECT_GT(wheels[2]->rpm(), 0.0f);
    EXPECT_GT(truck.transform().position().z, 10.0f) << "the object follows its body";
    Vec3 pos;
    eng::Quat rot;
    wheels[0]->getWorldPose(pos, rot);
    // This wheel is mounted 1.4 m ahead of the truck's origin. Comparing the two after more than
    // 10 m of driving shows that the wheel pose is in world space and travels with the body.
    EXPECT_NEAR(pos.z, truck.transform().position().z + 1.4f, 0.1f);

    test::driveTruck(truck, 0.0f, 4000.0f);
    run(4.0f);
    // The absolute value also catches a truck that the brakes failed to hold and that is now
    // rolling backwards.
    EXPECT_LT(std::abs(forwardSpeed(truck)), 0.2f);
}

// A and B face each other on one line, 16 m apart, and are driven at each other after A has
// changed layer. The test needs both halves: A must ignore the other truck and still be carried by
// the ground.
TEST_F(PhysicsScene, IgnoreCollisionLayerPassesThroughTrucksButStillDrivesOnTrack) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson({.name = "A", .position = {0, 1.0f, -8}}) + ", " +
                     test::truckJson({.name = "B", .position = {0, 1.0f, 8}, .yawDegrees = 180})));
    eng::GameObject& a = object("A");
    eng::GameObject& b = object("B");
    run(1.5f);
    // Measured before the layer changes, so that the later comparison shows whether the wheels
    // lost their hold on the ground through the change.
    float rideHeight = a.transform().position().y;
    // The colliders sit on child objects, so changing the root's layer alone would leave them
    // where they were. The bodies exist by now, which makes this a change to live physics.
    eng::setLayerOfDescendants(a, eng::Layers::nameToLayer("IgnoreCollision"));
    a.getComponent<eng::Rigidbody>()->setVelocity({0, 0, 8});
    // Velocities are in world space. B is turned by 180 degrees, so -z is its forward direction.
    b.getComponent<eng::Rigidbody>()->setVelocity({0, 0, -8});
    run(3.0f);
    // A started at z = -8, so passing +8 means it has gone beyond the place where B began. Without
    // losses it would cover 24 m in these 3 s.
    EXPECT_GT(a.transform().position().z, 8.0f) << "A passed through B";
    EXPECT_LT(b.transform().position().z, -4.0f);
    EXPECT_EQ(a.getComponent<EventLog>()->count("collisionEnter B"), 0);
    EXPECT_NEAR(a.transform().position().y, rideHeight, 0.05f) << "A still rides on the Track ground";
    for (auto* w : test::truckWheels(a)) EXPECT_TRUE(w->isGrounded());
}

// The counterpart to the test above: the same two trucks on the same line, but with their layers
// left alone, so here they must hit.
TEST_F(PhysicsScene, TrucksOnDefaultLayerCollide) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson({.name = "A", .position = {0, 1.0f, -8}}) + ", " +
                     test::truckJson({.name = "B", .position = {0, 1.0f, 8}, .yawDegrees = 180})));
    run(0.5f);
    object("A").getComponent<eng::Rigidbody>()->setVelocity({0, 0, 8});
    object("B").getComponent<eng::Rigidbody>()->setVelocity({0, 0, -8});
    // Each truck reaches 2.2 m from its origin, which leaves a gap of 16 - 4.4 = 11.6 m. Closing
    // at 16 m/s they meet after roughly 0.75 s, well within the run.
    run(3.0f);
    auto* log = object("A").getComponent<EventLog>();
    EXPECT_EQ(log->count("collisionEnter B"), 1);
    // Has to stop the test when the log is empty, because back() on an empty vector is undefined.
    ASSERT_FALSE(log->collisions.empty());
    // both closing at 8 m/s, less what the rolling wheels took in a second
    EXPECT_GT(log->collisions.back().relativeVelocity.magnitude(), 12.0f);
    // Two trucks at 8 m/s close at 16 m/s at most. The extra 0.1 is tolerance.
    EXPECT_LT(log->collisions.back().relativeVelocity.magnitude(), 16.1f);
    // Had the trucks not stopped each other, A would have rolled on past the middle, as it does in
    // the test above.
    EXPECT_LT(object("A").transform().position().z, 0.0f);
}

TEST_F(PhysicsScene, CloneOfLiveTruckGetsItsOwnBody) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson()));
    eng::GameObject& truck = object("Truck");
    // The original is already simulated when it is copied, so the copy must not take over its link
    // to a live body.
    run(0.5f);
    eng::GameObject* copy = eng::instantiate(truck, {10, 1.0f, 0}, eng::Quat{});
    ASSERT_TRUE(copy);
    auto* rb = copy->getComponent<eng::Rigidbody>();
    ASSERT_TRUE(rb && rb->simulated());
    EXPECT_NE(rb, truck.getComponent<eng::Rigidbody>());
    EXPECT_FLOAT_EQ(rb->mass(), 1500.0f);
    // Velocity is given to the copy alone. If both components drove one body, the original would
    // move as well, which the check on its z below would show.
    rb->setVelocity({0, 0, 6});
    run(1.0f);
    EXPECT_GT(copy->transform().position().z, 3.0f);
    EXPECT_NEAR(truck.transform().position().z, 0.0f, 0.05f) << "the original stays put";
    EXPECT_NEAR(copy->transform().position().x, 10.0f, 0.1f);
    for (auto* w : test::truckWheels(*copy)) {
        ASSERT_TRUE(w);
        // Each copied wheel has to find the body on its own root. One still tied to the original
        // would push the wrong truck.
        EXPECT_EQ(w->attachedRigidbody(), rb);
        EXPECT_TRUE(w->isGrounded());
    }
}

// The transform is written here, not the body. If the body did not take over the new pose, the
// next step would carry the object back to where the body still was.
TEST_F(PhysicsScene, TeleportingTheObjectMovesItsBody) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson()));
    eng::GameObject& truck = object("Truck");
    run(0.5f);
    truck.transform().setPosition({30, 1.2f, 5});
    run(0.5f);
    EXPECT_NEAR(truck.transform().position().x, 30.0f, 0.05f);
    // Reads the body itself, so the test covers both sides: the object stayed where it was put and
    // the body joined it there.
    EXPECT_NEAR(truck.getComponent<eng::Rigidbody>()->position().z, 5.0f, 0.05f);
}

TEST_F(PhysicsScene, RaycastReturnsColliderPointNormalAndHonoursMasks) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson({.position = {0, 1.0f, 10}}) +
                     R"(, {"name": "Zone", "position": [0, 1, 5], "components": [
                          {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 1]}]})"));
    // The ray starts at z = 0 and meets the trigger's near face at 5 - 0.5 = 4.5 m and the truck
    // at 7.8 m. Which one is returned therefore depends on how triggers are treated.
    run(0.5f);
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::raycast({0, 1.0f, 0}, {0, 0, 1}, hit, 50.0f, eng::kDefaultRaycastLayers,
                                      eng::QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Chassis");
    // The collider belongs to the child Chassis, but the hit's transform is that of the truck, the
    // object that carries the body.
    EXPECT_EQ(hit.transform(), &object("Truck").transform());
    EXPECT_NEAR(hit.distance, 10.0f - 2.2f, 0.1f);
    // The normal points back against the ray, out of the face that was struck.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    ASSERT_TRUE(eng::Physics::raycast({0, 1.0f, 0}, {0, 0, 1}, hit, 50.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone") << "triggers are hit by default";
    // Layer 8 holds the ground. A level ray 1 m above it runs parallel to it, and the truck is
    // masked out, so nothing is left to hit.
    EXPECT_FALSE(eng::Physics::raycast({0, 1.0f, 0}, {0, 0, 1}, hit, 50.0f, eng::layerBit(8),
                                       eng::QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(eng::Physics::raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f, eng::layerBit(8)));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
}

// A static collider is looked at again only when its transforms were written: moving it, its
// parent or their scale, or giving it another parent, still takes effect at the next step.
TEST_F(PhysicsScene, StaticCollidersFollowTheirObjectAndParentsWhenMoved) {
    ASSERT_TRUE(load(R"({"name": "Walls", "children": [{"name": "Wall", "position": [0, 1, 10], "components": [
                          {"type": "BoxCollider", "size": [4, 4, 1]}]}]}, {"name": "Holder", "position": [0, 0, 20]})"));
    // Measures how far away the wall is along +z. A miss gives -1, which no real distance can
    // equal, so a wall that has vanished fails the comparison clearly.
    auto distance = [] {
        eng::RaycastHit hit;
        return eng::Physics::raycast({0, 1, 0}, {0, 0, 1}, hit, 100.0f) ? hit.distance : -1.0f;
    };
    run(0.1f);
    // The wall's centre is at z = 10 and it is 1 m thick, so its near face is at 9.5.
    EXPECT_NEAR(distance(), 9.5f, 1e-3f);
    // A run with nothing written comes before the first move, so the wall has been left unchanged
    // for a while and has to be picked up again.
    run(0.1f);
    object("Wall").transform().setLocalPosition({0, 1, 30});
    run(0.1f);
    EXPECT_NEAR(distance(), 29.5f, 1e-3f) << "the wall moved";
    object("Walls").transform().setPosition({0, 0, -10});
    run(0.1f);
    EXPECT_NEAR(distance(), 19.5f, 1e-3f) << "its parent moved";
    object("Walls").transform().setLocalScale({1, 1, 2});
    run(0.1f);
    EXPECT_NEAR(distance(), 49.0f, 1e-3f) << "its parent was scaled: z 2 x 30 - 10, half depth 1";
    // With false the wall keeps its local position and scale and not its world pose: local z 30
    // under a holder at 20 gives 50, and the half depth is back to 0.5, hence 49.5. Keeping the
    // world pose would leave the answer at 49.
    object("Wall").transform().setParent(&object("Holder").transform(), false);
    run(0.1f);
    EXPECT_NEAR(distance(), 49.5f, 1e-3f) << "it hangs under another parent";
    object("Holder").transform().setPosition({0, 0, 10});
    run(0.1f);
    EXPECT_NEAR(distance(), 39.5f, 1e-3f) << "its new parent moved";
    // The mask in the query below holds the Default layer alone, so the wall, still in the same
    // place, must no longer be found.
    object("Wall").setLayer(eng::Layers::nameToLayer("IgnoreCollision"));
    run(0.1f);
    eng::RaycastHit hit;
    EXPECT_FALSE(eng::Physics::raycast({0, 1, 0}, {0, 0, 1}, hit, 100.0f, eng::Layers::mask({"Default"})))
        << "it moved to another layer";
}

TEST_F(PhysicsScene, AWheelMovedOnItsTruckProbesFromWhereItNowIs) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson({.position = {0, 1.0f, 0}})));
    eng::GameObject& truck = object("Truck");
    std::vector<eng::WheelCollider*> wheels = test::truckWheels(truck);
    ASSERT_EQ(wheels.size(), 4u);
    run(2.0f);
    const float rest = truck.transform().position().y;
    // With the load unchanged, the wheels keep their height above the ground. Mounting them 0.2 m
    // higher on the body therefore lets the body sink by 0.2 m.
    for (eng::WheelCollider* w : wheels)
        w->transform().setLocalPosition(w->transform().localPosition() + Vec3{0, 0.2f, 0});
    run(2.0f);
    EXPECT_NEAR(truck.transform().position().y, rest - 0.2f, 0.02f) << "wheels moved up on the body";
    // The centre is an offset in the wheel's own space. -0.2 cancels the 0.2 m added to its
    // position, so the probes start from the first place again and the ride height returns to
    // rest.
    for (eng::WheelCollider* w : wheels) w->center = {0, -0.2f, 0};
    run(2.0f);
    EXPECT_NEAR(truck.transform().position().y, rest, 0.02f) << "their centres moved back down";
}

TEST_F(PhysicsScene, DestroyedTruckLeavesTheWorldAndGetsNoEvents) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson()));
    run(0.5f);
    eng::destroy(eng::findObject("Truck"));
    run(0.1f);
    EXPECT_FALSE(eng::findObject("Truck"));
    // Layer 0 leaves out the ground on layer 8, so a downward ray where the truck stood can hit
    // nothing but a body that stayed behind.
    EXPECT_FALSE(eng::Physics::raycast({0, 5, 0}, {0, -1, 0}, 10.0f, eng::layerBit(0)));
    // Nothing is checked after this run. It steps the world further without the truck, where a
    // leftover reference to it could still be used.
    run(0.5f);
}

// Covers two different switches: a disabled component goes on receiving collision events, whereas
// an inactive object takes its colliders out of the world.
TEST_F(PhysicsScene, DisabledComponentsStillHearEventsHiddenObjectsLeaveTheWorld) {
    ASSERT_TRUE(load(test::groundJson() + R"(, {"name": "Ball", "position": [0, 1, 0], "components": [
        {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25}, {"type": "EventLog", "enabled": false}]})"));
    run(1.0f);
    eng::GameObject& ball = object("Ball");
    EXPECT_EQ(ball.getComponent<EventLog>()->count("collisionEnter Ground"), 1);
    EXPECT_GT(ball.getComponent<EventLog>()->count("collisionStay Ground"), 0);
    ball.setActive(false);
    // No step runs between setActive and the query, so the removal must take effect at once. The
    // same holds for the return below.
    EXPECT_FALSE(eng::Physics::raycast({0, 2, 0}, {0, -1, 0}, 5.0f, eng::layerBit(0)));
    run(0.5f);
    ball.setActive(true);
    EXPECT_TRUE(eng::Physics::raycast({0, 2, 0}, {0, -1, 0}, 5.0f, eng::layerBit(0)));
}

// The boxes are 1 m wide, so pusher and crate start 0.6 m apart. At 0.04 m a step they touch after
// about 15 steps, and the remaining moves push the crate along.
TEST_F(PhysicsScene, KinematicMovePushesItsObjectAndWhatIsInTheWay) {
    ASSERT_TRUE(load(test::groundJson() + R"(, {"name": "Pusher", "position": [0, 0.5, 0], "components": [
          {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
        {"name": "Crate", "position": [0, 0.5, 1.6], "components": [{"type": "Rigidbody", "mass": 5}, {"type": "BoxCollider"}]})"));
    eng::GameObject& pusher = object("Pusher");
    auto* rb = pusher.getComponent<eng::Rigidbody>();
    run(0.5f);
    for (int i = 1; i <= 50; ++i) {
        // Each target is worked out from the step number and not added to the last position, so
        // the 50th is 0.04 x 50 = 2 m without a build-up of error.
        rb->movePosition({0, 0.5f, 0.04f * float(i)});
        run(0.02f);
    }
    EXPECT_NEAR(pusher.transform().position().z, 2.0f, 1e-4f);
    // The pusher's front face ends at 2 + 0.5 = 2.5 m. A crate whose centre lies beyond that has
    // been pushed and not passed through.
    EXPECT_GT(object("Crate").transform().position().z, 2.5f);
}

TEST_F(PhysicsScene, EventsReachTheColliderObjectThenTheBodyObjectInComponentOrder) {
    // The scene names this component by type in its JSON, so the type has to be known before the
    // load.
    eng::registerComponent<OrderProbe>();
    OrderProbe::seen.clear();
    ASSERT_TRUE(load(R"({"name": "Car", "position": [0, 0, -3], "components": [
          {"type": "Rigidbody", "useGravity": false}, {"type": "OrderProbe", "label": "root1"},
          {"type": "OrderProbe", "label": "root2", "enabled": false}],
        "children": [{"name": "Bumper", "components": [{"type": "BoxCollider"}, {"type": "OrderProbe", "label": "bumper"}]}]},
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "OrderProbe", "label": "zone"}]})"));
    // The boxes touch once the centres are 1 m apart. From z = -3 at 5 m/s that is after 0.4 s,
    // and gravity is off because there is no floor.
    eng::findObject("Car")->getComponent<eng::Rigidbody>()->setVelocity({0, 0, 5});
    run(1.0f);
    // the trigger's side first (its collider was made later but is the pair's trigger), then
    // the car's: the collider's own object, then the body's object
    std::vector<std::string> want{"zone enter Bumper", "bumper enter Zone", "root1 enter Zone", "root2 enter Zone"};
    // Comparing the whole list checks the order and also that no probe heard the enter twice.
    // root2 is disabled and still has to appear.
    EXPECT_EQ(OrderProbe::seen, want);
}

TEST_F(PhysicsScene, HeadlessRunsOfOneSceneGiveIdenticalDumps) {
    // Builds the scene from nothing and returns its final state as text. The scene is emptied
    // before the physics system is reset, since a reset with parts still in the scene reports them
    // as left over.
    auto once = [] {
        reset();
        eng::physics::PhysicsSystem::get().reset();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
        // returns a string.
        EXPECT_TRUE(load(test::groundJson() + ", " + test::truckJson({.name = "A", .position = {0, 1, -6}}) + ", " +
                         test::truckJson({.name = "B", .position = {0.5f, 1, 6}, .yawDegrees = 180}) +
                         R"(, {"name": "Crate", "position": [0.3, 4, 0], "components": [
                              {"type": "Rigidbody", "mass": 50}, {"type": "BoxCollider"}]})"));
        // The trucks drive at each other 0.5 m out of line while a crate drops between them, so
        // the comparison covers wheels, impacts and resting contacts.
        test::driveTruck(*eng::findObject("A"), 900.0f, 0.0f);
        test::driveTruck(*eng::findObject("B"), 900.0f, 0.0f);
        run(6.0f);
        return eng::toJson(eng::dumpScene());
    };
    std::string first = once();
    std::string second = once();
    EXPECT_EQ(first, second);
    // Two empty dumps would be equal too. Finding the crate shows that the dumps hold the scene.
    EXPECT_NE(first.find("\"Crate\""), std::string::npos);
}

TEST_F(PhysicsScene, TerrainCarriesBodiesAndNamesTheTextureUnderAPoint) {
    ASSERT_TRUE(load(R"({"name": "Hill", "position": [-50, 0, -50], "layer": "Track"},
        {"name": "Crate", "position": [10, 5, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})"));
    eng::TerrainGrid grid;
    // With the object at (-50, 0, -50) the terrain spans -50 to 50 in x and z. Heights are
    // fractions of the middle value: 0.2 x 10 = 2 m.
    grid.size = {100, 10, 100};
    grid.resolution = 3;
    // A resolution of 3 means 3 x 3 = 9 samples.
    grid.heights.assign(9, 0.2f);  // flat at 2 m
    grid.alphaWidth = 2;
    grid.alphaHeight = 1;
    grid.textures = {"grass", "dirt"};
    // Weights come in groups of one value per texture, cell after cell. The two cells are 50 m
    // wide, so x = -20 falls in the first and x = 20 in the second.
    grid.weights = {0.9f, 0.1f, 0.2f, 0.8f};  // west half grass, east half dirt
    auto* terrain = object("Hill").addComponent<eng::TerrainCollider>();
    terrain->setTerrain(grid);
    run(2.0f);
    // The terrain's surface is at 2 m and half of the 1 m crate adds 0.5.
    EXPECT_NEAR(object("Crate").transform().position().y, 2.5f, 0.03f);
    EXPECT_EQ(terrain->textureAt({-20, 0, 0}), "grass");
    EXPECT_EQ(terrain->textureAt({20, 0, 0}), "dirt");
    EXPECT_NEAR(terrain->heightAt({0, 0, 0}), 2.0f, 1e-4f);
}

TEST_F(PhysicsScene, BadColliderDataIsLoggedAndLeftOut) {
    // The mesh has vertices 0 and 1 but refers to 5, and the mass is negative. Both scenes still
    // load: the mesh is dropped and the mass becomes 1.
    ASSERT_TRUE(load(R"({"name": "Broken", "components": [{"type": "MeshCollider",
        "mesh": {"vertices": [[0, 0, 0], [1, 0, 0]], "indices": [0, 1, 5]}}]},
        {"name": "Heavy", "components": [{"type": "Rigidbody", "mass": -3}, {"type": "BoxCollider"}]})"));
    run(0.1f);
    EXPECT_FALSE(object("Broken").getComponent<eng::MeshCollider>()->mesh());
    EXPECT_FLOAT_EQ(object("Heavy").getComponent<eng::Rigidbody>()->mass(), 1.0f);
    // A collider kind with no shape is said so, in release builds too, and left out.
    eng::log::Capture log;
    // The kind is noticed when the step comes to build its collider, so the message is looked for
    // after the run.
    object("Heavy").addComponent<OddCollider>();
    run(0.1f);
    EXPECT_TRUE(log.contains("object \"Heavy\", OddCollider: the physics system builds no shape")) << log.text();
}

TEST_F(PhysicsScene, APartTakenOffItsTruckIsBuiltAgainWhereItIsNow) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson({.position = {0, 1.0f, 0}}) +
                     R"(, {"name": "Loose", "position": [0, 1, 8]})"));
    eng::GameObject& truck = object("Truck");
    run(0.5f);
    std::vector<eng::WheelCollider*> wheels = test::truckWheels(truck);
    ASSERT_EQ(wheels.size(), 4u);
    eng::GameObject& wheel = wheels[0]->gameObject();
    // A bumper on the truck's body, then the bumper and a wheel moved onto a plain object.
    eng::GameObject* bumper = eng::createObject("Bumper", &truck);
    bumper->addComponent<eng::BoxCollider>();
    run(0.1f);
    // Establishes the starting point: the bumper really was part of the truck's body before it is
    // moved away.
    ASSERT_EQ(bumper->getComponent<eng::BoxCollider>()->attachedRigidbody(), truck.getComponent<eng::Rigidbody>());
    eng::log::Capture log;
    // Loose has no Rigidbody. A box can live on there as a static collider, but a wheel needs a
    // body to push against, so the two parts end differently.
    bumper->transform().setParent(&object("Loose").transform());
    wheel.transform().setParent(&object("Loose").transform());
    run(0.5f);
    EXPECT_EQ(bumper->getComponent<eng::BoxCollider>()->attachedRigidbody(), nullptr) << "a static part of the scene now";
    EXPECT_TRUE(log.contains("object \"" + wheel.name() + "\", WheelCollider: no Rigidbody")) << log.text();
}

TEST_F(PhysicsScene, FastBodiesStopAtThinWallsInsteadOfPassingThem) {
    // A 0.6 m static wall of two boxes meeting at x = 0, across the way of floating crates that
    // move 2 m a step and reach it 0.05 m short of a step: head on at the seam and beside it,
    // and at an angle into the seam. A crate sliding along the wall keeps its speed.
    const std::string wall = R"({"name": "WallL", "position": [-25, 2.5, 20.3], "components": [
        {"type": "BoxCollider", "size": [50.5, 5, 0.6]}]}, {"name": "WallR", "position": [25, 2.5, 20.3], "components": [
        {"type": "BoxCollider", "size": [50.5, 5, 0.6]}]})";
    // The nose starts at 0.95 + 3 = 3.95 m and the wall's face is at 20.3 - 0.3 = 20 m. Eight
    // steps of 2 m bring the nose to 19.95, and an unchecked ninth would put it at 21.95, behind
    // the 0.6 m wall.
    auto crate = [](const char* name, float x) {
        return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) + R"(, 2.5, 0.95], "components": [
            {"type": "Rigidbody", "mass": 1800, "useGravity": false}, {"type": "BoxCollider", "size": [2.4, 2.4, 6]}]})";
    };
    ASSERT_TRUE(load(test::groundJson(600) + ", " + wall + ", " + crate("A", 0) + ", " + crate("B", 20) + ", " + crate("C", -14.25f)));
    struct Shot {
        const char* name;
        Vec3 velocity;
    };
    for (const Shot& s : {Shot{"A", {0, 0, 100}}, Shot{"B", {0, 0, 100}}, Shot{"C", {60, 0, 80}}})
        object(s.name).getComponent<eng::Rigidbody>()->setVelocity(s.velocity);
    for (int f = 0; f < 50; ++f) {
        run(0.02f);
        // Checked after each step, so a crate that went through and came back is caught too. The
        // crate's smallest half extent is 1.2 m, so even lying side-on against the wall its centre
        // stays at 18.8 or less.
        for (const char* n : {"A", "B", "C"}) ASSERT_LT(object(n).transform().position().z, 20.0f - 1.0f) << n << " at step " << f;
    }
    // Sliding along the wall at 30 m/s, touching it: not held back by the sweep.
    eng::Rigidbody& a = *object("A").getComponent<eng::Rigidbody>();
    a.setPosition({-40, 2.5f, 20.0f - 1.25f});
    // Turned by 90 degrees, the crate has its 6 m length along the wall and its half width of 1.2
    // m towards it: 18.75 + 1.2 = 19.95.
    a.setRotation(eng::Quat::euler(0, 90, 0));
    a.setVelocity({30, 0, 0});
    // Clears any spin left from the impact, which would otherwise turn the crate into the wall.
    a.setAngularVelocity({});
    run(0.5f);
    EXPECT_GT(object("A").transform().position().x, -40 + 12) << "about 15 m in 0.5 s";
}

TEST_F(PhysicsScene, ANonFiniteForceOrTorqueIsIgnoredAndLoggedOncePerBody) {
    ASSERT_TRUE(load(test::groundJson() + R"(, {"name": "One", "position": [0, 1, 0], "components": [
        {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider"}]}, {"name": "Two", "position": [5, 1, 0], "components": [
        {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider"}]})"));
    eng::log::Capture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 200 steps with three bad calls on two bodies make 1200 calls, and four messages are
    // expected. addTorque and addRelativeTorque share one message per body.
    for (int step = 0; step < 200; ++step) {
        for (const char* n : {"One", "Two"}) {
            eng::Rigidbody* rb = object(n).getComponent<eng::Rigidbody>();
            rb->addTorque({nan, 0, 0});
            rb->addRelativeTorque({0, nan, 0});
            rb->addForce({0, nan, 0});
        }
        run(0.02f);
    }
    EXPECT_EQ(log.errors(), 4) << "a torque and a force per body:\n" << log.text();
    EXPECT_NE(log.text().find("\"One\": a non-finite torque"), std::string::npos) << log.text();
    // A single NaN taken into the body would spread to its position within a step and stay there.
    EXPECT_TRUE(object("One").transform().position().isFinite());
}

}  // namespace

TEST_F(PhysicsScene, AResetWithATruckStillInTheSceneNamesItAndLeavesNothingDangling) {
    ASSERT_TRUE(load(test::groundJson() + ", " + test::truckJson()));
    run(0.5f);
    eng::log::Capture log;
    eng::physics::PhysicsSystem::get().reset();
    EXPECT_TRUE(log.contains("PhysicsSystem::reset: 1 bodies, 3 colliders and 4 wheels are still in the scene "
                             "(first: object \"Truck\", Rigidbody)"))
        << log.text();
    // The truck is out of physics until its parts are enabled again: it then falls onto a
    // world that has no ground any more, and destroying it later is safe.
    eng::GameObject& truck = object("Truck");
    const float y = truck.transform().position().y;
    run(0.2f);
    // An unchanged height shows that not even gravity acts on the truck while its body is out of
    // the world.
    EXPECT_FLOAT_EQ(truck.transform().position().y, y);
    auto* rb = truck.getComponent<eng::Rigidbody>();
    // Toggling the Rigidbody puts the body back. The ground is not toggled and stays out, so the
    // truck falls freely, about 1.2 m in the 0.5 s that follow.
    rb->setEnabled(false);
    rb->setEnabled(true);
    run(0.5f);
    EXPECT_LT(truck.transform().position().y, y - 0.5f);
}
