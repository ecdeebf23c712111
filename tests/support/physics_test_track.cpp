/*
 * Builds a square grid of triangles centred on the origin, and from it a ground collider that is
 * tied to no body.
 */
#include "tests/support/physics_test_track.h"

#include <cmath>

namespace eng::physics::testing {

std::shared_ptr<TriangleMesh> makeGridMesh(float size, int cells, float bumps) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->name = "test grid";
    int n = cells + 1;
    // `cells` must be at least 1, since it divides the size here.
    float step = size / float(cells), half = size * 0.5f;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float x = -half + float(i) * step, z = -half + float(j) * step;
            float y = bumps * std::sin(x * 0.05f) * std::cos(z * 0.07f);
            mesh->vertices.push_back({x, y, z});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // With 8 cells a row has n = 9 vertices, so the first square has a = 0, b = 1, c = 9,
            // d = 10 and yields triangles 0-9-1 and 1-9-10.
            uint32_t a = uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n), d = c + 1;
            // Wound so the faces look up (+y) in the engine's left-handed frame.
            mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
        }
    return mesh;
}

ColliderId addFlatGround(PhysicsWorld& world, float size, int cells) {
    ColliderDef def{.shape = MeshShape{makeGridMesh(size, cells)}, .layer = LayerTable::kTrack};
    return world.createCollider(def);
}

}  // namespace eng::physics::testing
