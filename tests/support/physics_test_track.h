#pragma once
// Test grounds for physics tests and benchmarks: a flat square and a generated track mesh.

#include <memory>

#include "engine/physics/physics_world.h"

namespace eng::physics::testing {

/// A grid of `cells` x `cells` squares (2 triangles each) spanning `size` m, centred on the
/// origin; `bumps` m of gentle sine undulation (0 = flat at y = 0).
std::shared_ptr<TriangleMesh> makeGridMesh(float size, int cells, float bumps = 0.0f);

/// Static flat ground at y = 0 on the "Track" layer; returns its collider.
ColliderId addFlatGround(PhysicsWorld& world, float size = 400.0f, int cells = 8);

}  // namespace eng::physics::testing
