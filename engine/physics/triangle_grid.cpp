/*
 * Bins triangles into square x/z cells once, at construction, and answers segment casts and box
 * queries from those cells. build also works out what the queries would otherwise repeat for each
 * triangle: a widened footprint, a plane and the first cell. A query turns its box into a
 * rectangle of cells, follows start to entryTriangle, and uses the triangle number found there to
 * index the per-triangle arrays. Without triangles nx stays 0, which cast and visitUnder test
 * before touching any array.
 */
#include "engine/physics/triangle_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/cell_bins.h"

namespace eng::physics {

namespace {

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

int TriangleGrid::cellOf(btScalar v, float origin, int n) const {
    // floor without the library call; the clamp keeps far and non-finite values in the grid.
    const float q = (v - origin) / cell;
    // Both tests are negated so that NaN ends in cell 0. With origin 10, cell 2 and n = 5, v = 13
    // gives q = 1.5 and cell 1, while v = 25 gives q = 7.5 and the last cell, 4.
    if (!(q > 0)) return 0;
    if (!(q < float(n))) return n - 1;
    return int(q);
}

// Copies the corners out, so the grid keeps no reference to the mesh. One or two indices left over
// at the end are dropped. Each index used must be within m.vertices, as it is not checked here.
TriangleGrid::TriangleGrid(const TriangleMesh& m, const std::vector<uint32_t>& indices) {
    std::vector<Vec3> triangles;
    triangles.reserve(indices.size() - indices.size() % 3);
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) triangles.push_back(m.vertices[indices[i + k]]);
    build(std::move(triangles), 128);
}

TriangleGrid::TriangleGrid(std::vector<Vec3> triangles, int maxCells) { build(std::move(triangles), maxCells); }

void TriangleGrid::build(std::vector<Vec3> triangles, int maxCells) {
    const size_t count = triangles.size() / 3;
    if (count == 0) return;
    Vec3 lo = triangles[0], hi = lo;
    for (size_t i = 0; i < count * 3; ++i) {
        Vec3 v = triangles[i];
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    this->lo = toBt(lo);
    this->hi = toBt(hi);
    // Cells about the size of a triangle (track meshes are ribbons, not evenly spread), at
    // most maxCells x maxCells of them.
    double extent = 0;
    for (size_t t = 0; t < count; ++t) {
        Vec3 a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        extent += std::max(std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}),
                           std::max({a.z, b.z, c.z}) - std::min({a.z, b.z, c.z}));
    }
    const float w = std::max(hi.x - lo.x, 0.01f), d = std::max(hi.z - lo.z, 0.01f);
    // The largest of these wins. A mesh of 1000 x 200 m whose triangles average 4 m, with maxCells
    // 128, gets 1000 / 128 = 7.8125 m cells, hence nx = 128 and nz = ceil(25.6) = 26. The 0.05
    // floor keeps tiny or vertical triangles from giving a cell size near zero.
    cell = std::max({float(extent / double(count)), w / float(maxCells), d / float(maxCells), 0.05f});
    x0 = lo.x;
    z0 = lo.z;
    nx = std::max(1, int(std::ceil(w / cell)));
    nz = std::max(1, int(std::ceil(d / cell)));
    // Inclusive cell range of a triangle's bounds, without the edge slack.
    auto range = [&](size_t t, int& ax, int& bx, int& az, int& bz) {
        Vec3 a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        ax = std::clamp(int(std::floor((std::min({a.x, b.x, c.x}) - x0) / cell)), 0, nx - 1);
        bx = std::clamp(int(std::floor((std::max({a.x, b.x, c.x}) - x0) / cell)), 0, nx - 1);
        az = std::clamp(int(std::floor((std::min({a.z, b.z, c.z}) - z0) / cell)), 0, nz - 1);
        bz = std::clamp(int(std::floor((std::max({a.z, b.z, c.z}) - z0) / cell)), 0, nz - 1);
    };
    binByCells(count, nx, nz, range, start, entryTriangle);
    footprints.resize(count);
    planes.resize(count);
    firstCells.resize(count);
    for (size_t t = 0; t < count; ++t) {
        int ax, bx, az, bz;
        // The same function the binning used, so the first cell recorded is the low corner of the
        // range given to binByCells; firstEntry and visitUnder depend on that agreement.
        range(t, ax, bx, az, bz);
        Vec3 a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        // The hit test accepts a point up to 0.0001 of the longest edge outside an edge;
        // the footprint is widened by that and a little more for rounding.
        const float longest = std::sqrt(std::max({(b - a).sqrMagnitude(), (c - b).sqrMagnitude(), (a - c).sqrMagnitude()}));
        const float slack = longest * 0.0002f + 0.001f;
        // cast widens the whole grid's bounds by this maximum, so its early exit cannot discard a
        // hit that one triangle's tolerance would accept.
        this->slack = std::max(this->slack, slack);
        const Footprint fp{std::min({a.x, b.x, c.x}) - slack, std::max({a.x, b.x, c.x}) + slack,
                           std::min({a.z, b.z, c.z}) - slack, std::max({a.z, b.z, c.z}) + slack};
        const btVector3 v0 = toBt(a), v1 = toBt(b), v2 = toBt(c);
        const btVector3 n = (v1 - v0).cross(v2 - v0);
        footprints[t] = fp;
        // The normal is left unnormalised, its length being twice the triangle's area: cast scales
        // its edge tolerance by the squared length.
        planes[t] = {n.x(), n.y(), n.z(), v0.dot(n)};
        // Cell numbers are stored in 16 bits, so maxCells must not grow beyond that range.
        firstCells[t] = {uint16_t(ax), uint16_t(az)};
    }
    triangles.resize(count * 3);
    corners = std::move(triangles);
}

// A cell's entries are the half-open span from start[k] to start[k + 1]. If the first cell's span
// is 10 to 14, entries 10 to 13 answer true, and the triangle's entries in other cells answer
// false.
bool TriangleGrid::firstEntry(uint32_t e) const {
    const Cell c = firstCells[entryTriangle[e]];
    const size_t first = size_t(c.z) * size_t(nx) + c.x;
    return e >= start[first] && e < start[first + 1];
}

bool TriangleGrid::cast(const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal,
                        Accept accept, const void* context, uint32_t* hitTriangle) const {
    if (nx == 0) return false;
    // Only the part of the segment before the closest hit so far can give a closer one: its box
    // passes the grid over when it misses every triangle's bounds (widened by the edge slack),
    // and narrows the cells and footprints read.
    btVector3 segLo = from, segHi = from;
    // With `fraction` at 0.25, a segment from x = 0 to x = 100 is searched only up to x = 25. The
    // box is fixed here and does not shrink as closer hits are found.
    const btVector3 end = from + (to - from) * fraction;
    segLo.setMin(end);
    segHi.setMax(end);
    if (segHi.x() < lo.x() - slack || segLo.x() > hi.x() + slack || segHi.y() < lo.y() - slack ||
        segLo.y() > hi.y() + slack || segHi.z() < lo.z() - slack || segLo.z() > hi.z() + slack)
        return false;
    const int ax = cellOf(segLo.x(), x0, nx), bx = cellOf(segHi.x(), x0, nx);
    const int az = cellOf(segLo.z(), z0, nz), bz = cellOf(segHi.z(), z0, nz);
    const float sx0 = float(segLo.x()), sx1 = float(segHi.x());
    const float sz0 = float(segLo.z()), sz1 = float(segHi.z());
    bool found = false;
    for (int z = az; z <= bz; ++z)
        for (int x = ax; x <= bx; ++x) {
            const size_t k = size_t(z) * size_t(nx) + size_t(x);
            for (uint32_t e = start[k]; e < start[k + 1]; ++e) {
                const uint32_t t = entryTriangle[e];
                const Footprint& fp = footprints[t];
                if (fp.x0 > sx1 || fp.x1 < sx0 || fp.z0 > sz1 || fp.z1 < sz0) continue;
                // Bullet's triangle ray test (btTriangleRaycastCallback), step for step.
                const Plane& plane = planes[t];
                btVector3 n(plane.nx, plane.ny, plane.nz);
                const btScalar dist = plane.dist;
                const btScalar da = n.dot(from) - dist, db = n.dot(to) - dist;
                // Signed distances of equal sign mean both ends lie on one side; a product of
                // zero, an end on the plane or a degenerate triangle, is no hit either.
                if (da * db >= btScalar(0)) continue;
                // Measured along the full segment, not the shortened one: da = 3 and db = -1 give
                // 0.75.
                const btScalar f = da / (da - db);
                // The strict comparison also handles triangles listed in several cells: once hit,
                // the same triangle gives f equal to `fraction` and is skipped. One that `accept`
                // refused can be asked about again from another cell.
                if (!(f < fraction)) continue;
                const Vec3* c = &corners[size_t(t) * 3];
                const btVector3 v0 = toBt(c[0]), v1 = toBt(c[1]), v2 = toBt(c[2]);
                const btScalar tolerance = n.length2() * btScalar(-0.0001);
                btVector3 p;
                p.setInterpolate3(from, to, f);
                const btVector3 p0 = v0 - p, p1 = v1 - p, p2 = v2 - p;
                // Each product is positive when p lies inside that edge, whichever way the
                // triangle is wound, because n comes from the same winding. The small negative
                // tolerance lets p lie slightly outside, so a ray along a shared edge does not
                // slip between neighbours.
                if (p0.cross(p1).dot(n) < tolerance || p1.cross(p2).dot(n) < tolerance ||
                    p2.cross(p0).dot(n) < tolerance)
                    continue;
                if (accept && !accept(context, t)) continue;
                n.normalize();
                // A negative da means `from` is behind the face, so the normal is turned towards
                // it.
                normal = da <= 0 ? -n : n;
                fraction = f;
                if (hitTriangle) *hitTriangle = t;
                found = true;
            }
        }
    return found;
}

template <typename F>
bool TriangleGrid::visitUnder(const btVector3& boxMin, const btVector3& boxMax, F&& f) const {
    if (nx == 0 || boxMax.x() < lo.x() || boxMin.x() > hi.x() || boxMax.y() < lo.y() ||
        boxMin.y() > hi.y() || boxMax.z() < lo.z() || boxMin.z() > hi.z())
        return false;
    const int ax = cellOf(boxMin.x(), x0, nx), bx = cellOf(boxMax.x(), x0, nx);
    const int az = cellOf(boxMin.z(), z0, nz), bz = cellOf(boxMax.z(), z0, nz);
    for (int z = az; z <= bz; ++z)
        for (int x = ax; x <= bx; ++x) {
            const size_t k = size_t(z) * size_t(nx) + size_t(x);
            for (uint32_t e = start[k]; e < start[k + 1]; ++e) {
                const uint32_t t = entryTriangle[e];
                const Footprint& fp = footprints[t];
                if (fp.x0 > boxMax.x() || fp.x1 < boxMin.x() || fp.z0 > boxMax.z() || fp.z1 < boxMin.z()) continue;
                // Once: in the first cell that both the triangle and the box cover.
                const Cell first = firstCells[t];
                // No visited marks are needed, so the query changes no state. If a triangle covers
                // x cells 2 to 6 and the box 4 to 8, it is reported at max(2, 4) = 4 and skipped
                // in 5 and 6.
                if (x != std::max(int(first.x), ax) || z != std::max(int(first.z), az)) continue;
                const Vec3* c = &corners[size_t(t) * 3];
                // Cells and footprints say nothing about height, so y is tested here from the
                // corners.
                if (std::min({c[0].y, c[1].y, c[2].y}) > boxMax.y() || std::max({c[0].y, c[1].y, c[2].y}) < boxMin.y())
                    continue;
                if (f(t, c)) return true;
            }
        }
    return false;
}

void TriangleGrid::forEachTriangle(btTriangleCallback& callback, const btVector3& boxMin, const btVector3& boxMax) const {
    visitUnder(boxMin, boxMax, [&](uint32_t t, const Vec3* c) {
        btVector3 tri[3] = {toBt(c[0]), toBt(c[1]), toBt(c[2])};
        // The index passed on is the triangle's number in this grid, with part 0. `tri` lives only
        // for the duration of the call.
        callback.processTriangle(tri, 0, int(t));
        return false;
    });
}

bool TriangleGrid::anyTriangleIn(const btVector3& boxMin, const btVector3& boxMax) const {
    // Returning true ends the walk at the first triangle. This compares bounds only, so true does
    // not prove that a triangle really crosses the box.
    return visitUnder(boxMin, boxMax, [](uint32_t, const Vec3*) { return true; });
}

}  // namespace eng::physics
