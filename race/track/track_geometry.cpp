#include "race/track/track_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/mesh_builder.h"

namespace race {

using eng::Vec2;
using eng::Vec3;
using eng::render::MeshData;

namespace {

constexpr float kGroundY = -0.1f;  // below the verges, so the visible surfaces win
constexpr float kGroundMargin = 150.0f;

// Runs of points with one road surface, as (first point, count); one run of every point when
// the whole road is one surface.
struct Run {
    int first, count, surface;
};
std::vector<Run> surfaceRuns(const TrackData& t) {
    const int n = t.size();
    auto surf = [&](int i) { return t.roadSurface.empty() ? 0 : t.roadSurface[static_cast<size_t>(t.wrap(i))]; };
    int start = 0;
    while (start < n && surf(start) == surf(start - 1)) ++start;
    if (start == n) return {{0, n, surf(0)}};
    std::vector<Run> runs;
    for (int k = 0; k < n;) {
        int first = start + k, s = surf(first), len = 0;
        while (k < n && surf(start + k) == s) ++k, ++len;
        runs.push_back({t.wrap(first), len, s});
    }
    return runs;
}

// A strip along points first .. first + count (a closed loop when count is every point) through
// `cols + 1` vertices across each; `at(i, j)` gives vertex j across point i. Triangles face up
// (or outwards) once winding is fixed.
template <typename At>
MeshData strip(const TrackData& t, int first, int count, int cols, At at, Vec3 (*normal)(const TrackData&, int, int, Vec3),
               float uvAcross) {
    MeshData m;
    const int n = count;
    float dist = static_cast<float>(first) * t.spacing;
    for (int i = 0; i <= n; ++i) {
        int k = t.wrap(first + i);
        if (i > 0) dist += t.spacing;
        for (int j = 0; j <= cols; ++j) {
            Vec3 p = at(k, j);
            m.positions.push_back(p);
            m.normals.push_back(normal(t, k, j, p));
            m.uvs.push_back(Vec2{uvAcross * static_cast<float>(j) / static_cast<float>(cols), dist / 12.0f});
        }
    }
    const uint32_t row = static_cast<uint32_t>(cols + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(cols); ++j) {
            uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    eng::render::mesh::fixWinding(m);
    return m;
}
template <typename At>
MeshData loopStrip(const TrackData& t, int cols, At at, Vec3 (*normal)(const TrackData&, int, int, Vec3), float uvAcross) {
    return strip(t, 0, t.size(), cols, at, normal, uvAcross);
}

Vec3 bankedRight(const TrackData& t, int i) {
    float b = t.bank[static_cast<size_t>(i)] * eng::kDeg2Rad;
    Vec3 r = t.right(i);
    return {r.x * std::cos(b), -std::sin(b), r.z * std::cos(b)};
}
Vec3 roadNormal(const TrackData& t, int i, int, Vec3) { return cross(t.direction(i), bankedRight(t, i)).normalized(); }
Vec3 flatNormal(const TrackData&, int, int, Vec3) { return Vec3::up(); }

}  // namespace

TrackGeometry buildTrackGeometry(const TrackData& t) {
    TrackGeometry g;
    const float hw = t.roadWidth * 0.5f, edge = hw + t.kerbWidth, verge = edge + t.vergeWidth;
    auto roadPoint = [&](int i, float off) { return t.points[static_cast<size_t>(i)] + bankedRight(t, i) * off; };
    auto groundPoint = [&](int i, float off, float y) {
        Vec3 p = t.points[static_cast<size_t>(i)] + t.right(i) * off;
        return Vec3{p.x, y + (t.base.empty() ? 0.0f : t.base[static_cast<size_t>(i)]), p.z};
    };

    // Road: each run of one surface in four columns across, on the banked road plane; asphalt
    // has a kerb each side, the loose surfaces reach over the kerb's width instead.
    for (const Run& run : surfaceRuns(t)) {
        const std::string& tag = t.roadSurfaces.empty() ? t.roadTag : t.roadSurfaces[static_cast<size_t>(run.surface)];
        auto piece = std::find_if(g.roads.begin(), g.roads.end(), [&](const TrackGeometry::Road& r) { return r.surface == tag; });
        if (piece == g.roads.end()) {
            g.roads.push_back({tag, {}});
            piece = g.roads.end() - 1;
            piece->mesh.subMeshes = {{0, 0}, {0, 0}};
        }
        const bool kerbs = tag == "asphalt" || tag == "street";
        const float half = kerbs ? hw : edge;
        MeshData surface = strip(t, run.first, run.count, 4,
                                 [&](int i, int j) { return roadPoint(i, -half + 2 * half * static_cast<float>(j) / 4.0f); },
                                 roadNormal, 1.0f);
        piece->mesh.appendToSlot(surface, 0);
        if (kerbs)
            for (float side : {-1.0f, 1.0f}) {
                MeshData kerb = strip(t, run.first, run.count, 1,
                                      [&](int i, int j) { return roadPoint(i, side * (hw + t.kerbWidth * static_cast<float>(j))); },
                                      roadNormal, 1.0f);
                piece->mesh.appendToSlot(kerb, 1);
            }
    }
    // The main road surface comes first.
    std::stable_partition(g.roads.begin(), g.roads.end(), [&](const TrackGeometry::Road& r) { return r.surface == t.roadTag; });
    // Verges slope from the kerb down to the ground line; run-off lies flat out to the barrier.
    for (float side : {-1.0f, 1.0f}) {
        MeshData v = loopStrip(
            t, 2,
            [&](int i, int j) {
                if (j == 0) return roadPoint(i, side * edge);
                return groundPoint(i, side * (edge + t.vergeWidth * static_cast<float>(j) / 2.0f), 0.0f);
            },
            flatNormal, 2.0f);
        g.verge.append(v);
        MeshData r = loopStrip(
            t, 1,
            [&](int i, int j) {
                float run = side < 0 ? t.runoffLeft[static_cast<size_t>(i)] : t.runoffRight[static_cast<size_t>(i)];
                // Half a metre of run-off even where there is none, so the barrier foot is covered.
                return groundPoint(i, side * (verge + (j == 0 ? 0.0f : std::max(run, 0.0f) + 0.05f)), 0.0f);
            },
            flatNormal, 1.0f);
        g.runoff.append(r);
    }
    g.verge.subMeshes.clear();
    g.runoff.subMeshes.clear();
    // Barriers: a closed wall on each side (inner face, top, outer face).
    for (float side : {-1.0f, 1.0f}) {
        auto off = [&](int i) { return side < 0 ? t.barrierLeft(i) : t.barrierRight(i); };
        MeshData w = loopStrip(
            t, 3,
            [&](int i, int j) {
                float o = off(i) + (j >= 2 ? t.barrierThickness : 0.0f);
                float y = (j == 1 || j == 2) ? t.barrierHeight : 0.0f;
                return groundPoint(i, side * o, y);
            },
            [](const TrackData& td, int i, int j, Vec3) {
                if (j == 1 || j == 2) return Vec3::up();
                return td.right(i);  // sign set per side below
            },
            1.0f);
        // Inner faces look at the road, outer faces away from it.
        for (size_t v = 0; v < w.normals.size(); ++v) {
            int j = static_cast<int>(v % 4);
            if (j == 0) w.normals[v] = w.normals[v] * -side;
            if (j == 3) w.normals[v] = w.normals[v] * side;
        }
        eng::render::mesh::fixWinding(w);
        g.barriers.append(w);
    }
    g.barriers.subMeshes.clear();
    // Ground: the land of the track file, or one flat grid under the whole track.
    if (!t.terrain.heights.empty()) {
        const auto& land = t.terrain;
        auto h = [&](int i, int j) { return land.heights[static_cast<size_t>(std::clamp(j, 0, land.rows - 1) * land.cols + std::clamp(i, 0, land.cols - 1))]; };
        for (int j = 0; j < land.rows; ++j)
            for (int i = 0; i < land.cols; ++i) {
                g.ground.positions.push_back({land.x0 + land.cell * static_cast<float>(i), h(i, j), land.z0 + land.cell * static_cast<float>(j)});
                g.ground.normals.push_back(Vec3{h(i - 1, j) - h(i + 1, j), 2 * land.cell, h(i, j - 1) - h(i, j + 1)}.normalized());
                g.ground.uvs.push_back({static_cast<float>(i) * land.cell / 10.0f, static_cast<float>(j) * land.cell / 10.0f});
            }
        const auto cols = static_cast<uint32_t>(land.cols);
        for (uint32_t j = 0; j + 1 < static_cast<uint32_t>(land.rows); ++j)
            for (uint32_t i = 0; i + 1 < cols; ++i) {
                uint32_t a = j * cols + i, b = a + 1, c = a + cols, d = c + 1;
                g.ground.indices.insert(g.ground.indices.end(), {a, c, b, b, c, d});
            }
        eng::render::mesh::fixWinding(g.ground);
        return g;
    }
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (Vec3 p : t.points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    g.ground = eng::render::mesh::plane(maxX - minX + 2 * kGroundMargin, maxZ - minZ + 2 * kGroundMargin, 8,
                                        (maxX - minX + 2 * kGroundMargin) / 10.0f);
    for (Vec3& p : g.ground.positions) p = p + Vec3{(minX + maxX) * 0.5f, kGroundY, (minZ + maxZ) * 0.5f};
    return g;
}

}  // namespace race
