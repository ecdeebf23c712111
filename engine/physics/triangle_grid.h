#pragma once
// The triangles of one static mesh piece binned by the x/z cell of its object frame that their
// bounds touch. A short probe reads the few triangles of its cells, and a body's contacts the
// triangles of the cells under its box (TriangleGridShape), instead of walking a tree that
// takes long to build. A triangle spans several cells (track meshes are long ribbons): a cell
// holds only its triangles' numbers; footprints, corners and planes are kept once.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/triangle_mesh.h"

namespace eng::physics {

struct TriangleGrid {
    float x0 = 0, z0 = 0, cell = 1;  // m
    int nx = 0, nz = 0;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // bounds of every triangle
    float slack = 0;                     // the widest edge slack of the hit test, m
    std::vector<uint32_t> start;  // nx * nz + 1 offsets into the entries
    std::vector<uint32_t> entryTriangle;  // per entry (a triangle in one cell): its number
    // Per triangle, by its number in the piece: its x/z bounds (min x, max x, min z, max z),
    // widened by the slack the hit test allows at the edges, so a probe beside them is passed
    // over cheaply; three corners; its plane as the hit test works it out, (v1 - v0) x
    // (v2 - v0) and its dot with v0, kept so a probe does not work it out again every step;
    // the first cell of its range, so a query over several cells reports it once.
    struct Footprint {
        float x0, x1, z0, z1;
    };
    std::vector<Footprint> footprints;
    std::vector<Vec3> corners;
    struct Plane {
        float nx, ny, nz, dist;
    };
    std::vector<Plane> planes;
    struct Cell {
        uint16_t x, z;
    };
    std::vector<Cell> firstCells;

    size_t triangleCount() const { return planes.size(); }
    /// Whether entry `e` is its triangle's entry in the first cell of its range.
    bool firstEntry(uint32_t e) const;
    TriangleGrid(const TriangleMesh& m, const std::vector<uint32_t>& indices);
    /// Over loose triangles, three corners each, in cells of at most maxCells x maxCells.
    TriangleGrid(std::vector<Vec3> triangles, int maxCells);
    /// Closest crossing of the segment from -> to (object frame) before `fraction` (0..1):
    /// lowers `fraction` and gives the face normal, flipped towards `from`, as Bullet's
    /// triangle ray test does. False when nothing is closer. With `accept`, only triangles it
    /// takes count (asked only of a closer crossing); `hitTriangle` gets the one crossed.
    using Accept = bool (*)(const void* context, uint32_t triangle);
    bool cast(const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal,
              Accept accept = nullptr, const void* context = nullptr, uint32_t* hitTriangle = nullptr) const;
    /// Hands `callback` every triangle whose bounds may overlap the box (object frame), each
    /// once, cell by cell.
    void forEachTriangle(btTriangleCallback& callback, const btVector3& boxMin, const btVector3& boxMax) const;
    /// Whether forEachTriangle would hand over any triangle for the box.
    bool anyTriangleIn(const btVector3& boxMin, const btVector3& boxMax) const;

private:
    void build(std::vector<Vec3> triangles, int maxCells);
    int cellOf(btScalar v, float origin, int n) const;
    /// f(triangle, corners) for each triangle forEachTriangle hands over, in its order, until
    /// f returns true (then true).
    template <typename F>
    bool visitUnder(const btVector3& boxMin, const btVector3& boxMax, F&& f) const;
};

}  // namespace eng::physics
