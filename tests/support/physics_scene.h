#pragma once
// Physics through scenes: a clean physics world per test, scene text for a flat mesh ground
// and a four-wheeled truck, and a component that records the events its object receives.

#include <string>
#include <vector>

#include "engine/physics/physics_system.h"
#include "platform/physics.h"
#include "tests/support/engine_fixture.h"

namespace test {

/// Records every trigger and collision call as "<kind> <other object name>".
class EventLog : public eng::Component {
    ENG_COMPONENT(EventLog)

public:
    std::vector<std::string> calls;
    std::vector<eng::Collision> collisions;  ///< enter events only
    int count(const std::string& call) const;
    void onTriggerEnter(eng::Collider& other) override { calls.push_back("triggerEnter " + other.gameObject().name()); }
    void onTriggerStay(eng::Collider& other) override { calls.push_back("triggerStay " + other.gameObject().name()); }
    void onTriggerExit(eng::Collider& other) override { calls.push_back("triggerExit " + other.gameObject().name()); }
    void onCollisionEnter(const eng::Collision& c) override;
    void onCollisionStay(const eng::Collision& c) override;
};

class PhysicsSceneTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs `seconds` of 50 Hz frames (one physics step each).
    static void run(float seconds);
};

/// A flat square of `size` m at height 0 on the "Track" layer, as a mesh collider.
std::string groundJson(float size = 400.0f, const std::string& name = "Ground");

struct TruckJson {
    std::string name = "Truck";
    eng::Vec3 position{0, 1.0f, 0};
    float yawDegrees = 0;
    std::string layer = "Default";
    bool withLog = true;  ///< an EventLog on the root
};
/// A truck root (Rigidbody 1500 kg, EventLog) with two box colliders on children ("Chassis",
/// "Cab") and four wheels on children "FL", "FR", "RL", "RR" (radius 0.4, 0.3 m of travel).
std::string truckJson(const TruckJson& t = {});

/// The truck's wheels in the order FL, FR, RL, RR.
std::vector<eng::WheelCollider*> truckWheels(eng::GameObject& truck);
/// Motor torque on the rear pair, brake torque on all four.
void driveTruck(eng::GameObject& truck, float motor, float brake);

}  // namespace test
