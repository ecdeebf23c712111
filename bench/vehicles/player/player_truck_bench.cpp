// CPU cost of the player's truck: the frame loop with one player truck (six wheels, surface
// effects, sounds, gauges, camera) driving circles on a flat street at 50 Hz, per simulated
// second; and the number of wheel effect objects after a minute (made once, then reused).

#include <cstdio>
#include <ctime>

#include "engine/core/json_value.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "engine/input/input_facility.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/ui_system.h"
#include "platform/audio.h"
#include "platform/log.h"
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

namespace {

// One step of 50 Hz; the 60 s run below divided by it gives 3000 frames.
constexpr float kDt = 0.02f;

// Processor time of the whole process: work on other threads counts too, while time spent asleep
// or waiting does not.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A flat square of 4000 units a side at height 0, centred under the truck. The index order 0, 2, 1
// and 0, 3, 2 makes the edge cross product of both triangles point up, towards the wheels.
const char* kGround = R"({"objects": [{"name": "Ground", "tag": "street", "layer": "Track", "components": [{"type": "MeshCollider",
    "material": {"name": "street"}, "mesh": {"vertices": [[-2000, 0, -2000], [2000, 0, -2000], [2000, 0, 2000], [-2000, 0, 2000]],
    "indices": [0, 2, 1, 0, 3, 2]}}]}]})";

}  // namespace

int main() {
    eng::log::setLevel(eng::log::Level::Warning);
    // Component types are registered before anything is loaded, since the scene names its
    // components by type.
    eng::registerPhysicsComponents();
    eng::registerRenderComponents();
    eng::registerAudioComponents();
    eng::registerUiComponents();
    registerRaceComponents();
    registerVehicleComponents();
    registerPlayerVehicleComponents();
    eng::World::get().clearAll();
    eng::TimeState::get().reset();
    // A fixed seed, so that one run draws the same random numbers as the next.
    eng::Random::seed(1);
    eng::SceneRuntime::install();
    eng::Store::openInMemory();
    eng::physics::PhysicsSystem::get().reset();
    eng::input::InputFrameSystem inputFrame;
    eng::World::get().addSystem(&inputFrame);
    eng::World::get().addSystem(&eng::ui::UiSystem::get());
    // The tilt changes sign at 20 and again at 40, so the truck circles one way, then the other,
    // then back with a tighter turn.
    eng::input::InputSystem input(std::make_unique<eng::input::ScriptedInputBackend>(
        eng::input::parseScript("t=0 tilt 0.45\nt=20 tilt -0.3\nt=40 tilt 0.6", "bench.input")));
    eng::input::InputSystem::setCurrent(&input);

    std::string err;
    auto scene = eng::parseJson(kGround, err);
    if (!scene || !eng::SceneRuntime::loadFromValue(*scene, "Bench", "Bench.scene.json")) return 1;
    eng::GameObject* truck = eng::instantiate(eng::Resources::loadTemplate("PlayerVehicles/Ranger"), {0, 0.6f, 0}, {});
    player_race_setup::ensurePlayerRig();
    if (!truck) return 1;
    VehicleControl* v = truck->getComponent<VehicleControl>();
    // The truck is placed 0.6 above the ground; these 20 frames (0.4 s) pass before the throttle
    // goes on.
    for (int i = 0; i < 20; ++i) eng::World::get().frame(kDt);
    VehicleCamera::instance->CarAccelForward(1);
    VehicleCamera::instance->CarHandBrake(false);
    for (int i = 0; i < 100; ++i) eng::World::get().frame(kDt);  // warm up

    const float seconds = 60;
    const int frames = static_cast<int>(seconds / kDt);
    const double t0 = cpuSeconds();
    for (int i = 0; i < frames; ++i) {
        // A handbrake pull every few seconds keeps the skid effects busy.
        if (i % 250 == 0) VehicleCamera::instance->CarHandBrake(true);
        // Released 60 frames after the pull: 1.2 s of handbrake in each 5 s, which makes 12 pulls
        // over the 3000 frames.
        if (i % 250 == 60) VehicleCamera::instance->CarHandBrake(false);
        eng::World::get().frame(kDt);
    }
    // CPU seconds become milliseconds per simulated second: 0.3 s of CPU over the 60 s would print
    // 5.
    const double ms = (cpuSeconds() - t0) * 1000.0 / seconds;
    // Counted after the full minute, so effects made anew for each skid, instead of reused, would
    // push the count past the six wheels.
    int effects = 0;
    for (eng::GameObject* g : eng::allActiveObjects())
        if (g->name() == "WheelParticle") ++effects;
    std::printf("BENCH player_truck_cpu_ms_per_sim_s %.3f ms <= 10\n", ms);
    std::printf("BENCH player_truck_wheel_effect_objects %d count <= 6\n", effects);
    std::printf("# speed at the end %.1f, tank %.1f\n", v->speed, v->PowerShiftValue);
    // The input system is a local of main, so the global pointer to it is dropped before it is
    // destroyed.
    eng::input::InputSystem::setCurrent(nullptr);
    eng::World::get().clearAll();
    return 0;
}
