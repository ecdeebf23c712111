// CPU time per simulated second per truck: 8 trucks (4 or 6 wheels) driving on a
// 20,000-triangle track mesh at 50 Hz. A bare Bullet loop (same bodies, one ray per wheel, a
// plain spring force) is timed beside it for reference, and the same trucks built from scene
// components and run by the frame loop give the physics system's own cost.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "tests/support/physics_test_track.h"
#include "tests/support/physics_test_truck.h"

using namespace eng;
using namespace eng::physics;

namespace {

// With kDt and kSimSeconds this sets the divisor of each result: 60 s times 8 trucks is 480
// truck-seconds, so 0.168 s of CPU comes out as 0.35 ms.
constexpr int kTrucks = 8;
constexpr float kDt = 0.02f;
constexpr float kSimSeconds = 60.0f;
// Limits printed in the BENCH lines, in ms of CPU per truck per simulated second. This one is for
// a whole loop, the next for what the scene components add on top.
constexpr float kTargetMs = 0.35f;
constexpr float kSystemTargetMs = 0.1f;

// CPU time of the whole process, summed over its threads. Time spent waiting or given to other
// programs is not counted, so results depend less on machine load than wall time would.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::shared_ptr<TriangleMesh> track() { return testing::makeGridMesh(800, 100, 1.0f); }

double ourWorld(int wheels) {
    PhysicsWorld world;
    world.createCollider({.shape = MeshShape{track()}, .layer = LayerTable::kTrack});
    std::vector<testing::TestTruck> trucks;
    for (int i = 0; i < kTrucks; ++i) {
        // Spaces the trucks 45 degrees apart on a circle of radius 100 and yaws each by the
        // negated angle, so its +Z axis follows the circle. Truck 2 (a = 90 degrees) starts at x =
        // 0, z = 100, facing -X.
        float a = float(i) * 2 * kPi / kTrucks;
        trucks.push_back(testing::spawnTestTruck(
            world, {.wheelCount = wheels,
                    .pose = {{100 * std::cos(a), 2.5f, 100 * std::sin(a)}, Quat::angleAxis(-a * kRad2Deg, Vec3::up())}}));
    }
    auto frame = [&](int step) {
        // The steering value swings between 4 and 12, and adding i to the sine's argument keeps
        // the trucks out of phase. sceneTrucks uses the same formula and the same 600, so keep the
        // two in step or their difference loses its meaning.
        for (size_t i = 0; i < trucks.size(); ++i)
            trucks[i].drive(world, 600, 0, 8.0f + 4.0f * std::sin(float(step) * 0.01f + float(i)));
        world.step(kDt);
    };
    // One simulated second (50 steps) runs before the clock starts, so the drop from the start
    // height and first-use costs stay out of the figure.
    for (int s = 0; s < 50; ++s) frame(s);
    int steps = int(kSimSeconds / kDt);
    double t0 = cpuSeconds();
    for (int s = 0; s < steps; ++s) frame(s);
    double cpu = cpuSeconds() - t0;
    float speed = 0;
    // The mean speed is printed as a check that the trucks really drove: a stuck truck would make
    // the timing unrepresentative.
    for (auto& t : trucks) speed += t.speed(world) / kTrucks;
    std::printf("  %d wheels: mean speed at the end %.1f m/s\n", wheels, speed);
    return cpu * 1000.0 / (kSimSeconds * kTrucks);
}

// The reference: Bullet alone, a box per truck, one closest-hit ray and one spring force per
// wheel, no tyre model.
double bareBullet(int wheels) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});
    // Held until the function returns, because the Bullet array below keeps pointers into these
    // vertices and indices instead of copying them. Both strides of 12 bytes are three 4-byte
    // values.
    auto mesh = track();
    btTriangleIndexVertexArray arrays(int(mesh->triangleCount()), reinterpret_cast<int*>(mesh->indices.data()),
                                      12, int(mesh->vertices.size()), &mesh->vertices[0].x, 12);
    btBvhTriangleMeshShape meshShape(&arrays, true);
    btCollisionObject ground;
    ground.setCollisionShape(&meshShape);
    world.addCollisionObject(&ground);
    // Half extents, so the box is 2 x 0.8 x 4.4. All the bodies share this one shape and its
    // inertia.
    btBoxShape box({1.0f, 0.4f, 2.2f});
    btVector3 inertia;
    box.calculateLocalInertia(1500, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kTrucks; ++i) {
        float a = float(i) * 2 * kPi / kTrucks;
        bodies.push_back(std::make_unique<btRigidBody>(1500, nullptr, &box, inertia));
        bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), {100 * std::cos(a), 2.5f, 100 * std::sin(a)}));
        // Bullet puts slow bodies to sleep, and a sleeping body costs almost nothing, which would
        // flatter the reference.
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
    std::vector<btVector3> hubs;
    // Two hubs per axle: three axles for 6 wheels, two for any other count.
    for (float z : wheels == 6 ? std::vector<float>{1.5f, -0.6f, -1.7f} : std::vector<float>{1.4f, -1.4f})
        for (float x : {-0.9f, 0.9f}) hubs.push_back({x, -0.2f, z});
    auto frame = [&] {
        for (auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            btVector3 up = t.getBasis().getColumn(1);
            for (const btVector3& h : hubs) {
                // The ray runs 0.7 from the hub along the body's own down axis, so it tilts with
                // the truck.
                btVector3 from = t * h, to = from - up * 0.7f;
                btCollisionWorld::ClosestRayResultCallback ray(from, to);
                world.rayTest(from, to, ray);
                if (!ray.hasHit()) continue;
                // Length of ray left beyond the hit, used as the spring's compression. A hit
                // halfway gives x = 0.35 and, with no vertical motion, a force of 55000 * (0.35 -
                // 0.15) = 11000.
                float x = 0.7f * (1 - ray.m_closestHitFraction);
                btVector3 rel = ray.m_hitPointWorld - t.getOrigin();
                // Positive while the contact point moves down, so the damper adds force under
                // compression and takes it away on rebound. The clamp below stops the spring from
                // pulling the truck towards the ground.
                float rate = -b->getVelocityInLocalPoint(rel).dot(up);
                b->applyForce(up * std::max(0.0f, 55000 * (x - 0.15f) + 4000 * rate), rel);
                b->applyForce(t.getBasis().getColumn(2) * 1000.0f, rel);
            }
        }
        // Zero substeps makes Bullet advance once by exactly kDt, without its accumulator, so each
        // frame costs one step.
        world.stepSimulation(kDt, 0, kDt);
    };
    for (int s = 0; s < 50; ++s) frame();
    int steps = int(kSimSeconds / kDt);
    double t0 = cpuSeconds();
    for (int s = 0; s < steps; ++s) frame();
    double cpu = cpuSeconds() - t0;
    // The world holds raw pointers, and the bodies and ground are destroyed before it, being
    // declared later. They must be taken out first.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
    return cpu * 1000.0 / (kSimSeconds * kTrucks);
}

// The same trucks as components (Rigidbody, BoxCollider, four WheelColliders on children) in
// a scene, stepped by World::frame.
double sceneTrucks() {
    SceneRuntime::install();
    registerPhysicsComponents();
    // World, clock and physics system are process-wide, so state left from earlier use is cleared
    // before the scene is built.
    World::get().clearAll();
    TimeState::get().reset();
    PhysicsSystem::get().reset();
    auto mesh = track();
    GameObject* ground = createObject("Ground");
    ground->setLayer(LayerTable::kTrack);
    ground->addComponent<MeshCollider>()->setMesh(mesh->vertices, mesh->indices, "track");
    testing::TestTruckDef d;
    std::vector<std::vector<WheelCollider*>> trucks;
    for (int i = 0; i < kTrucks; ++i) {
        float a = float(i) * 2 * kPi / kTrucks;
        GameObject* root = createObject("Truck");
        root->transform().setPosition({100 * std::cos(a), 2.5f, 100 * std::sin(a)});
        root->transform().setRotation(Quat::angleAxis(-a * kRad2Deg, Vec3::up()));
        auto* rb = root->addComponent<Rigidbody>();
        rb->setMass(d.mass);
        rb->setDrag(d.drag);
        rb->setCenterOfMass(d.centreOfMass);
        // setSize is given full lengths, hence the doubled half extents.
        createObject("Chassis", root)->addComponent<BoxCollider>()->setSize(d.halfExtents * 2.0f);
        std::vector<WheelCollider*> wheels;
        // The front axle comes first, so indices 0 and 1 are front wheels and 2 and 3 rear ones.
        // The frame lambda steers and drives by these indices.
        for (float z : {1.4f, -1.4f})
            for (float side : {-1.0f, 1.0f}) {
                GameObject* w = createObject("Wheel", root);
                w->transform().setLocalPosition({side * d.axleHalfWidth, d.hubHeight, z});
                auto* wc = w->addComponent<WheelCollider>();
                wc->radius = d.wheel.radius;
                wc->mass = d.wheel.mass;
                wc->suspensionDistance = d.wheel.suspensionDistance;
                wc->suspensionSpring = {d.wheel.spring, d.wheel.damper, d.wheel.targetPosition};
                wc->wheelDampingRate = d.wheel.dampingRate;
                wheels.push_back(wc);
            }
        trucks.push_back(wheels);
    }
    auto frame = [&](int step) {
        for (size_t i = 0; i < trucks.size(); ++i)
            for (size_t w = 0; w < trucks[i].size(); ++w) {
                trucks[i][w]->motorTorque = w >= 2 ? 600.0f : 0.0f;
                trucks[i][w]->steerAngle = w < 2 ? 8.0f + 4.0f * std::sin(float(step) * 0.01f + float(i)) : 0.0f;
            }
        World::get().frame(kDt);
    };
    for (int s = 0; s < 50; ++s) frame(s);
    int steps = int(kSimSeconds / kDt);
    double t0 = cpuSeconds();
    for (int s = 0; s < steps; ++s) frame(s);
    double cpu = cpuSeconds() - t0;
    float speed = 0;
    for (auto& t : trucks) speed += t[0]->attachedRigidbody()->velocity().magnitude() / kTrucks;
    std::printf("  scene trucks, 4 wheels: mean speed at the end %.1f m/s\n", speed);
    // Clearing comes last because the speed loop still reads through the raw wheel pointers.
    World::get().clearAll();
    return cpu * 1000.0 / (kSimSeconds * kTrucks);
}

}  // namespace

int main() {
    std::printf("Physics: %d trucks on a %zu-triangle track mesh, %.0f Hz, %.0f simulated s\n", kTrucks,
                track()->triangleCount(), 1 / kDt, kSimSeconds);
    for (int wheels : {4, 6}) {
        double ours = ourWorld(wheels);
        double bare = bareBullet(wheels);
        std::printf("  %d wheels: %.3f ms CPU per truck per simulated second (bare Bullet loop %.3f ms)\n",
                    wheels, ours, bare);
        std::printf("BENCH physics_truck_%dwheel_ms_per_sim_s %.4f ms <= %.2f\n", wheels, ours, kTargetMs);
        std::printf("BENCH physics_bare_bullet_%dwheel_ms_per_sim_s %.4f ms <= %.2f\n", wheels, bare, kTargetMs);
    }
    // Measured again right before the scene run, so the two values subtracted below come from
    // neighbouring runs.
    double world4 = ourWorld(4);
    double scene4 = sceneTrucks();
    std::printf("  4 wheels through scene components: %.3f ms CPU per truck per simulated second (world alone %.3f ms)\n",
                scene4, world4);
    // Timing noise can put the scene run below the world alone, so the difference is floored at
    // zero.
    std::printf("BENCH physics_system_overhead_4wheel_ms_per_sim_s %.4f ms <= %.2f\n", std::max(0.0, scene4 - world4),
                kSystemTargetMs);
    return 0;
}
