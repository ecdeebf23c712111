/*
 * Builds the ground and truck scenes for physics tests as JSON text, and provides the fixture and
 * the event log used with them. The fixture registers the component types before a scene can name
 * them, and run() then advances the world in fixed steps. Wheel names tie the parts together:
 * truckJson() writes them, truckWheels() finds the wheels by them, and driveTruck() relies on the
 * order that results.
 */
#include "tests/support/physics_scene.h"

#include <algorithm>
#include <cstdio>

namespace test {

namespace {

// Six significant digits are written, so 1234.567 becomes 1234.57.
std::string vec(eng::Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.6g, %.6g, %.6g]", double(v.x), double(v.y), double(v.z));
    return buf;
}

}  // namespace

// The text must match a whole entry, such as "collisionEnter street", with the name of the other
// object included.
int EventLog::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}
void EventLog::onCollisionEnter(const eng::Collision& c) {
    calls.push_back("collisionEnter " + c.gameObject->name());
    collisions.push_back(c);
}
void EventLog::onCollisionStay(const eng::Collision& c) { calls.push_back("collisionStay " + c.gameObject->name()); }

void PhysicsSceneTest::SetUp() {
    eng::registerPhysicsComponents();
    eng::registerComponent<EventLog>();
    EngineTest::SetUp();
    // The world has been cleared by now, so the physics system is reset with no objects left.
    // TearDown keeps the same order.
    eng::physics::PhysicsSystem::get().reset();
}

void PhysicsSceneTest::TearDown() {
    EngineTest::TearDown();
    eng::physics::PhysicsSystem::get().reset();
}

// Adding 0.5 rounds to the nearest step of 0.02 s, so 0.1 s gives 5 steps even if the product
// falls slightly short.
void PhysicsSceneTest::run(float seconds) { frames(static_cast<int>(seconds * 50.0f + 0.5f), 0.02f); }

std::string groundJson(float size, const std::string& name) {
    // The square is centred on the origin: a size of 100 puts the corners at -50 and 50.
    float h = size * 0.5f;
    return R"({"name": ")" + name + R"(", "layer": "Track", "components": [{"type": "MeshCollider",
      "material": {"name": "street"},
      "mesh": {"vertices": [)" + vec({-h, 0, -h}) + ", " + vec({h, 0, -h}) + ", " + vec({h, 0, h}) + ", " +
           vec({-h, 0, h}) + R"(], "indices": [0, 2, 1, 0, 3, 2]}}]})";
}

std::string truckJson(const TruckJson& t) {
    auto wheel = [&](const char* name, eng::Vec3 p) {
        return R"({"name": ")" + std::string(name) + R"(", "layer": ")" + t.layer + R"(", "position": )" + vec(p) +
               R"(, "components": [{"type": "WheelCollider", "radius": 0.4, "mass": 50, "suspensionDistance": 0.3,
                 "suspensionSpring": {"spring": 55000, "damper": 4000}, "wheelDampingRate": 5}]})";
    };
    // The text opens with a comma because it follows the Rigidbody entry in the same list.
    std::string log = t.withLog ? R"(, {"type": "EventLog"})" : "";
    return R"({"name": ")" + t.name + R"(", "layer": ")" + t.layer + R"(", "position": )" + vec(t.position) +
           R"(, "rotation": [0, )" + std::to_string(t.yawDegrees) + R"(, 0],
      "components": [{"type": "Rigidbody", "mass": 1500, "drag": 0.01, "centerOfMass": [0, -0.2, 0],
                      "automaticCenterOfMass": false})" + log + R"(],
      "children": [
        {"name": "Chassis", "layer": ")" + t.layer + R"(", "components": [{"type": "BoxCollider", "size": [2, 0.8, 4.4]}]},
        {"name": "Cab", "layer": ")" + t.layer + R"(", "position": [0, 0.8, 1.2],
         "components": [{"type": "BoxCollider", "size": [1.8, 0.8, 1.2]}]},
        )" + wheel("FL", {-0.9f, -0.2f, 1.4f}) + ", " + wheel("FR", {0.9f, -0.2f, 1.4f}) + ", " +
           wheel("RL", {-0.9f, -0.2f, -1.4f}) + ", " + wheel("RR", {0.9f, -0.2f, -1.4f}) + "]}";
}

std::vector<eng::WheelCollider*> truckWheels(eng::GameObject& truck) {
    std::vector<eng::WheelCollider*> out;
    for (const char* n : {"FL", "FR", "RL", "RR"}) {
        eng::Transform* c = truck.transform().find(n);
        // A missing wheel leaves a null entry, so the others keep their places.
        out.push_back(c ? c->gameObject().getComponent<eng::WheelCollider>() : nullptr);
    }
    return out;
}

void driveTruck(eng::GameObject& truck, float motor, float brake) {
    auto wheels = truckWheels(truck);
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i]) continue;
        // Places 2 and 3 are RL and RR, so only the rear wheels are driven, while all wheels found
        // brake.
        wheels[i]->motorTorque = i >= 2 ? motor : 0.0f;
        wheels[i]->brakeTorque = brake;
    }
}

}  // namespace test
