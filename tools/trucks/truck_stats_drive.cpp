/*
 * Turns a truck template into driving figures by simulating it in steps of fixed length and
 * reading its rigid body. measure gives each test a Drive of its own, which clears the world,
 * loads the ground, spawns the truck and lets it settle, so that no speed or steering carries
 * over. Pedal input goes through VehicleCamera, and steering through the Tilt backend that the
 * input system polls. registerAll has to run before the first Drive. The Measured methods then
 * place the raw figures on the 0 to 1 bars.
 */
#include "tools/trucks/truck_stats_drive.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/json_value.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "engine/input/input_facility.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "race/register_race.h"
#include "vehicles/player_race_setup.h"
#include "vehicles/player_registry.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"
#include "vehicles/vehicles_registry.h"

namespace truck_stats {

namespace {

constexpr float kDt = 0.02f;
constexpr float k100 = 100.0f / 3.6f;  // m/s

const char* kGround = R"({"objects": [{"name": "Ground", "tag": "asphalt", "layer": "Track", "components": [{"type": "MeshCollider",
    "material": {"name": "asphalt"}, "mesh": {"vertices": [[-3000, 0, -3000], [3000, 0, -3000], [3000, 0, 6000], [-3000, 0, 6000]],
    "indices": [0, 2, 1, 0, 3, 2]}}]}]})";

// The device tilt a player would hold: x = steering.
class Tilt : public eng::input::InputBackend {
public:
    // Holds until changed: poll sends the current value each time, so one steer call keeps the
    // lock on for the rest of the drive.
    float steer = 0;
    void poll(eng::input::InputSystem& sink, float) override { sink.tilt({steer, 0, -1}); }
};

// One test drive: a fresh world, the ground, the truck at rest and its rig.
class Drive {
public:
    // Stops at the first failure with error set, and truck_ may then be null, so ok() must hold
    // before the truck is driven or read.
    explicit Drive(const std::string& truck) {
        eng::World::get().clearAll();
        eng::TimeState::get().reset();
        eng::Random::seed(1);
        eng::SceneRuntime::install();
        eng::Store::openInMemory();
        eng::physics::PhysicsSystem::get().reset();
        eng::World::get().addSystem(&inputFrame_);
        auto backend = std::make_unique<Tilt>();
        // The input system takes ownership on the next line, so this plain pointer is kept for
        // steer; it is valid as long as input_ lives.
        tilt_ = backend.get();
        input_ = std::make_unique<eng::input::InputSystem>(std::move(backend));
        input_->setScreenSize({1280, 720});
        eng::input::InputSystem::setCurrent(input_.get());
        // A static flag, which clearing the world does not reset.
        VehicleCamera::raceCompleted = false;
        std::string err;
        auto scene = eng::parseJson(kGround, err);
        if (!scene || !eng::SceneRuntime::loadFromValue(*scene, "TruckStats", "TruckStats.scene.json")) {
            error = "the test ground did not load";
            return;
        }
        eng::TemplateRef t = eng::Resources::loadTemplate("PlayerVehicles/" + truck);
        if (!t) {
            error = "no template PlayerVehicles/" + truck;
            return;
        }
        eng::GameObject* g = eng::instantiate(t, {0, 1.5f, 0}, {});
        player_race_setup::ensurePlayerRig();
        truck_ = g ? g->getComponent<VehicleControl>() : nullptr;
        if (!truck_ || !g->getComponent<eng::Rigidbody>()) {
            error = "the template has no VehicleControl or Rigidbody";
            return;
        }
        run(1.5f);  // settle on the suspension
    }
    ~Drive() {
        // The world and the input facility hold plain pointers to members of this object, so both
        // are detached before the members are destroyed.
        eng::input::InputSystem::setCurrent(nullptr);
        eng::World::get().removeSystem(&inputFrame_);
        eng::World::get().clearAll();
    }
    bool ok() const { return error.empty(); }
    void run(float seconds) {
        // Rounding guards the step count against float error: 1.5 s / 0.02 s gives 75 frames even
        // if the quotient lands just under it.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) eng::World::get().frame(kDt);
    }
    void step() { eng::World::get().frame(kDt); }
    void pedals(float forward, float back) {
        // Without a rig there is no camera instance and the pedals do nothing. Full brake is back
        // = -1, not 1.
        if (VehicleCamera* c = VehicleCamera::instance.get()) {
            c->CarAccelForward(forward);
            c->CarAccelBack(back);
        }
    }
    void steer(float s) { tilt_->steer = s; }
    eng::Rigidbody& body() { return *truck_->getComponent<eng::Rigidbody>(); }
    float speed() { return body().velocity().magnitude(); }
    // Signed speed along the truck's nose: sideways sliding does not count and rolling backwards
    // is negative, unlike in speed().
    float forwardSpeed() { return eng::dot(body().velocity(), truck_->transform().forward()); }
    eng::Vec3 position() { return truck_->transform().position(); }
    // up.y is the cosine of the lean, so the truck counts as upright up to 60 degrees.
    bool upright() { return truck_->transform().up().y > 0.5f; }
    float yawRate() { return body().angularVelocity().y; }
    /// Full throttle until `mps`; false if it is not reached within `limit` seconds.
    bool reach(float mps, float limit = 60) {
        pedals(1, 0);
        for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
            if (forwardSpeed() >= mps) return true;
            step();
        }
        return false;
    }

    std::string error;

private:
    eng::input::InputFrameSystem inputFrame_;
    std::unique_ptr<eng::input::InputSystem> input_;
    Tilt* tilt_ = nullptr;
    VehicleControl* truck_ = nullptr;
};

}  // namespace

namespace {
// A measured figure on the bar: `worst` fills 0 and `best` fills 1 (either may be the larger),
// so the bars span what the trucks really do. Never quite empty: a bar shows something.
float onBar(float value, float worst, float best) { return std::clamp((value - worst) / (best - worst), 0.05f, 1.0f); }
}  // namespace

float Measured::speed() const { return onBar(topSpeedKmh, kSpeedKmh[0], kSpeedKmh[1]); }
// A falling scale works because both differences change sign: 2.0 s gives (2.0 - 2.5) / (1.5 -
// 2.5) = 0.5, and the 99 of a truck that never got there clamps to 0.05.
float Measured::acceleration() const { return onBar(zeroTo100s, kZeroTo100s[0], kZeroTo100s[1]); }
float Measured::handling() const { return onBar(lateralMps2, kLateralMps2[0], kLateralMps2[1]); }
float Measured::braking() const { return onBar(stoppingM, kStoppingM[0], kStoppingM[1]); }

void registerAll() {
    eng::registerPhysicsComponents();
    eng::registerRenderComponents();
    eng::registerAudioComponents();
    eng::registerUiComponents();
    registerRaceComponents();
    registerVehicleComponents();
    registerPlayerVehicleComponents();
}

Measured measure(const std::string& truckName) {
    Measured m;
    {  // Top speed and 0-100.
        Drive d(truckName);
        if (!d.ok()) return m.error = d.error, m;
        d.pedals(1, 0);
        m.zeroTo100s = 99;
        float top = 0;
        for (int i = 0; i < static_cast<int>(70 / kDt); ++i) {
            d.step();
            const float v = d.forwardSpeed();
            // i + 1 because the step has already run: crossing at i = 99 means 100 steps, or 2 s.
            // The comparison with 99 keeps the first crossing.
            if (v >= k100 && m.zeroTo100s == 99) m.zeroTo100s = static_cast<float>(i + 1) * kDt;
            top = std::max(top, v);
        }
        if (!d.upright()) return m.error = "the truck did not stay upright on a straight run", m;
        m.topSpeedKmh = top * 3.6f;
    }
    {  // Stopping from 100 km/h.
        Drive d(truckName);
        if (!d.reach(k100)) return m.error = "the truck never reached 100 km/h", m;
        const eng::Vec3 from = d.position();
        d.pedals(0, -1);
        // Ends at 0.5 m/s, just short of standing still; the 30 s cap ends the loop for a truck
        // that does not slow down.
        for (int i = 0; i < static_cast<int>(30 / kDt) && d.forwardSpeed() > 0.5f; ++i) d.step();
        m.stoppingM = (d.position() - from).magnitude();
    }
    // Lateral grip: full lock at a held speed, the steady sideways acceleration v * yaw rate,
    // averaged over three speeds (so the steering's reach counts as well as the tyres' grip).
    int speeds = 0;
    for (float kmh : {40.0f, 60.0f, 90.0f}) {
        Drive d(truckName);
        const float target = kmh / 3.6f;
        // A speed that is out of reach is passed over here and turns into an error at the speeds <
        // 3 test.
        if (!d.reach(target)) continue;
        d.steer(1);
        float sum = 0;
        int samples = 0;
        for (int i = 0; i < static_cast<int>(7 / kDt); ++i) {
            d.pedals(d.speed() < target ? 1.0f : 0.0f, 0);
            d.step();
            if (!d.upright()) break;
            // The first 4 s let the turn settle, which leaves about 150 samples from the last 3 s.
            // At 60 km/h (16.7 m/s) a yaw rate of 0.6 rad/s counts as 10 m/s2.
            if (i * kDt >= 4) sum += std::fabs(d.speed() * d.yawRate()), ++samples;
        }
        if (!d.upright()) return m.error = "the truck rolled over on full lock at " + std::to_string(static_cast<int>(kmh)) + " km/h", m;
        if (samples) m.lateralMps2 += sum / static_cast<float>(samples), ++speeds;
    }
    if (speeds < 3) return m.error = "the truck could not hold one of the cornering speeds", m;
    m.lateralMps2 /= static_cast<float>(speeds);
    m.ok = true;
    return m;
}

}  // namespace truck_stats
