/*
 * Generates triangle meshes in code: basic solids, and the props, vehicles, roads and terrain made
 * from them or from grids. A solid pushes positions, normals and uvs in step and then indexes
 * them; the curved and gridded ones end with fixWinding, which turns triangles to agree with the
 * normals, so the normals have to be right first. Compound shapes build each part round its own
 * origin and merge it through appendToSlot, whose slot number keeps like parts, such as paint or
 * glass, in one index range. splitIntoChunks goes the other way and cuts a finished mesh into
 * pieces by position, keeping its slots.
 */
#include "platform/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/render/render_types.h"

namespace eng::render::mesh {

namespace {

// Pushes to all three streams at once, so they stay the same length and the returned index is good
// for each of them.
uint32_t addVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// A quad seen from its front: corners top-left, top-right, bottom-right, bottom-left.
void addQuad(MeshData& m, Vec3 tl, Vec3 tr, Vec3 br, Vec3 bl, Vec3 n, Rect uv = {0, 0, 1, 1}) {
    uint32_t a = addVertex(m, tl, n, {uv.x, uv.y});
    uint32_t b = addVertex(m, tr, n, {uv.right(), uv.y});
    uint32_t c = addVertex(m, br, n, {uv.right(), uv.bottom()});
    uint32_t d = addVertex(m, bl, n, {uv.x, uv.bottom()});
    // Two triangles sharing the diagonal a-c, both clockwise from the front, which is the
    // front-face order here; quads therefore need no fixWinding as long as the corners come in the
    // stated order.
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Triangles for a (rows+1) x (cols+1) vertex grid starting at `base`, row-major.
void addGrid(MeshData& m, uint32_t base, int rows, int cols) {
    // A row holds cols + 1 vertices, so with cols = 4 the vertex at row 2, column 3 is base + 13.
    // The winding comes out right or reversed depending on which way the caller's rows and columns
    // run, so callers run fixWinding afterwards.
    auto at = [&](int r, int c) { return base + static_cast<uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m.indices.insert(m.indices.end(), {at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c),
                                               at(r + 1, c + 1), at(r, c + 1)});
}

Mat4 translate(Vec3 t) { return Mat4::trs(t, Quat::identity(), Vec3::one()); }

}  // namespace

// Compares each triangle's geometric normal with the sum of its vertex normals and swaps two
// indices when they point apart. Only the order inside a triangle changes, so submesh ranges stay
// as they are. Triangles without area give a zero product and are left alone, and a mesh without
// one normal per vertex is returned untouched.
void fixWinding(MeshData& m) {
    if (m.normals.size() != m.positions.size()) return;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        Vec3 g = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (dot(g, n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// Builds a flat arrow pointing along +z and centred on the origin: the body in slot 0 and a wider,
// lower rim in slot 1. Both length and width divide in the uvs, so neither may be zero.
MeshData arrow(float length, float width, float thickness, float rim) {
    // The outline in x-z, round from the tail's left corner: shaft, then head, then the tip.
    auto outline = [&](float grow) {
        // These are half extents. With length 4, width 2 and no grow, the shaft reaches 0.42 to
        // each side, the head 1, and the outline runs from z = -2 to 2 with the neck at 0.08.
        const float l = length * 0.5f + grow, shaft = width * 0.42f * 0.5f + grow, head = width * 0.5f + grow * 2.2f;
        const float neck = length * 0.5f - length * 0.48f;  // where the head starts
        return std::vector<Vec2>{{-shaft, -l}, {shaft, -l}, {shaft, neck}, {head, neck}, {0, l}, {-head, neck}, {-shaft, neck}};
    };
    // A prism over the outline from y0 to y1: top and bottom faces (the shaft's quad and the
    // head's triangle) and the sides.
    auto prism = [&](const std::vector<Vec2>& o, float y0, float y1) {
        MeshData m;
        for (float y : {y0, y1}) {
            const Vec3 n = y == y1 ? Vec3::up() : Vec3::down();
            const uint32_t b = static_cast<uint32_t>(m.positions.size());
            // Each face gets its own seven vertices, because top and bottom need opposite normals
            // and the sides need a third set for hard edges.
            for (Vec2 p : o) addVertex(m, {p.x, y, p.y}, n, {p.x / width + 0.5f, p.y / length + 0.5f});
            // Relies on the outline's order: points 0, 1, 2 and 6 are the shaft's quad and 3, 4
            // and 5 the head's triangle. Changing the outline means changing these indices too.
            m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 6, b + 3, b + 4, b + 5});
        }
        // The modulo joins the last point back to the first. The outline runs counter-clockwise in
        // x-z, so (dz, -dx) of an edge points outwards: the tail edge, running along +x, gets -z.
        for (size_t i = 0; i < o.size(); ++i) {
            const Vec2 a = o[i], c = o[(i + 1) % o.size()];
            const Vec3 n = Vec3{c.y - a.y, 0, -(c.x - a.x)}.normalized();
            addQuad(m, {a.x, y1, a.y}, {c.x, y1, c.y}, {c.x, y0, c.y}, {a.x, y0, a.y}, n);
        }
        fixWinding(m);
        return m;
    };
    MeshData out;
    const float h = thickness * 0.5f;
    out.appendToSlot(prism(outline(0), -h, h), 0);
    // The rim starts below the body and overlaps it by a twentieth of the thickness, which leaves
    // no gap and no two faces in one plane. With thickness 0.2 the body spans -0.1 to 0.1 and the
    // rim -0.17 to -0.09.
    out.appendToSlot(prism(outline(rim), -h - thickness * 0.35f, -h + thickness * 0.05f), 1);
    return out;
}

// Sorts whole triangles into square x-z cells by their centre, so a chunk may reach past its
// cell's edge and vertices used on both sides are copied into both chunks. Every chunk has as many
// slots as the source, so slot numbers keep their meaning. The map orders the result by cell x,
// then z; cells without triangles give no chunk.
std::vector<MeshData> splitIntoChunks(const MeshData& m, float cellSize) {
    struct Chunk {
        MeshData mesh;
        std::vector<uint32_t> remap;  // source vertex -> chunk vertex + 1 (0: not yet copied)
    };
    std::map<std::pair<int, int>, Chunk> chunks;
    const int slots = m.subMeshCount();
    // Keeps a zero or negative cell size from dividing by zero or turning the grid round.
    cellSize = std::max(cellSize, 0.01f);
    for (int s = 0; s < slots; ++s) {
        SubMesh sm = m.subMesh(s);
        for (uint32_t i = sm.firstIndex; i + 3 <= sm.firstIndex + sm.indexCount; i += 3) {
            const uint32_t tri[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
            Vec3 c = (m.positions[tri[0]] + m.positions[tri[1]] + m.positions[tri[2]]) / 3.0f;
            // Floor, not a plain cast, keeps the cells on either side of zero apart: with 50 m
            // cells, a centre at x = -10 goes to cell -1 and one at 10 to cell 0, where a cast
            // would put both in 0.
            std::pair<int, int> key{static_cast<int>(std::floor(c.x / cellSize)),
                                    static_cast<int>(std::floor(c.z / cellSize))};
            Chunk& ch = chunks[key];
            if (ch.remap.empty()) {
                // The table has an entry for every source vertex and exists once per chunk, so
                // memory grows with chunks times vertices; very small cells on a large mesh are
                // costly.
                ch.remap.assign(m.positions.size(), 0);
                ch.mesh.subMeshes.assign(static_cast<size_t>(slots), SubMesh{});
            }
            MeshData& d = ch.mesh;
            // Triangles arrive slot by slot, so each slot's range grows at the end.
            SubMesh& out = d.subMeshes[static_cast<size_t>(s)];
            if (out.indexCount == 0) out.firstIndex = static_cast<uint32_t>(d.indices.size());
            for (uint32_t v : tri) {
                if (!ch.remap[v]) {
                    d.positions.push_back(m.positions[v]);
                    // An optional stream is either absent or read at every source index, so one
                    // that is present must be as long as the positions.
                    if (!m.normals.empty()) d.normals.push_back(m.normals[v]);
                    if (!m.uvs.empty()) d.uvs.push_back(m.uvs[v]);
                    if (!m.colors.empty()) d.colors.push_back(m.colors[v]);
                    if (!m.tangents.empty()) d.tangents.push_back(m.tangents[v]);
                    // Taken after the push, the size is already the new index plus one, which
                    // leaves 0 free to mean not copied.
                    ch.remap[v] = static_cast<uint32_t>(d.positions.size());
                }
                d.indices.push_back(ch.remap[v] - 1);
            }
            out.indexCount += 3;
        }
    }
    std::vector<MeshData> out;
    out.reserve(chunks.size());
    for (auto& [key, ch] : chunks) {
        // Empty slots start where the indices end, so every range stays inside the buffer.
        for (SubMesh& sm : ch.mesh.subMeshes)
            if (sm.indexCount == 0) sm.firstIndex = static_cast<uint32_t>(ch.mesh.indices.size());
        out.push_back(std::move(ch.mesh));
    }
    return out;
}

// Each face has its own four vertices, 24 in all, so normals stay flat and edges hard, and each
// face shows the full texture.
MeshData box(Vec3 size) {
    MeshData m;
    Vec3 h = size * 0.5f;
    struct Face {
        Vec3 n, up;
    };
    const Face faces[6] = {{{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 1, 0}},
                           {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}}};
    for (const Face& f : faces) {
        Vec3 r = cross(f.n, f.up);  // right as seen from outside the face
        // Scaling an axis direction by the half size picks the extent along that axis, so one loop
        // serves all six faces.
        Vec3 c = scale(f.n, h);
        Vec3 rr = scale(r, h), uu = scale(f.up, h);
        addQuad(m, c - rr + uu, c + rr + uu, c + rr - uu, c - rr - uu, f.n);
    }
    return m;
}

// Lays a grid over each face of the sharp box, pulls every point back to the nearest point of an
// inner box smaller by the radius, then pushes it out again by the radius. Flat areas end up where
// they were, while edges and corners become round.
MeshData roundedBox(Vec3 size, float radius, int segments) {
    Vec3 h = size * 0.5f;
    // A radius above half the shortest side would make the inner box negative and leave the clamps
    // below with their bounds crossed.
    radius = std::clamp(radius, 0.0f, std::min(h.x, std::min(h.y, h.z)));
    Vec3 inner = h - Vec3{radius, radius, radius};
    int n = std::max(1, segments) * 2 + 1;  // grid cells per face
    MeshData m;
    struct Face {
        Vec3 n, up;
    };
    const Face faces[6] = {{{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 1, 0}},
                           {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}}};
    for (const Face& f : faces) {
        Vec3 r = cross(f.n, f.up);
        auto base = static_cast<uint32_t>(m.positions.size());
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                float u = static_cast<float>(j) / n * 2 - 1;
                float v = 1 - static_cast<float>(i) / n * 2;
                Vec3 p = scale(f.n, h) + scale(r, h) * u + scale(f.up, h) * v;
                // For a 2 m cube with radius 0.5, the corner (1, 1, 1) has its core at (0.5, 0.5,
                // 0.5) and ends near 0.79 on each axis. Neighbouring faces start from the same
                // edge points, so their borders meet in position and normal.
                Vec3 core{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                          std::clamp(p.z, -inner.z, inner.z)};
                Vec3 d = (p - core).normalized();
                // With radius 0 the inner box is the whole box, so there is no direction to push
                // in; the face normal then gives a plain sharp box.
                if (d.sqrMagnitude() == 0) d = f.n;
                addVertex(m, core + d * radius, d, {(u + 1) * 0.5f, (1 - v) * 0.5f});
            }
        }
        addGrid(m, base, n, n);
    }
    fixWinding(m);
    return m;
}

// The axis lies along x, as a wheel's does, with the centre at the origin; callers that want it
// upright turn it by 90 degrees about z.
MeshData cylinder(float radius, float length, int segments) {
    MeshData m;
    segments = std::max(3, segments);
    float hx = length * 0.5f;
    auto ring = [&](int i) {
        float a = static_cast<float>(i) / segments * 2 * kPi;
        return Vec3{0, std::cos(a), std::sin(a)};
    };
    auto base = static_cast<uint32_t>(m.positions.size());
    // The first column is repeated at the end, so u can run up to 1 there instead of jumping back
    // to 0 across the last segment.
    for (int i = 0; i <= segments; ++i) {
        Vec3 d = ring(i);
        float u = static_cast<float>(i) / segments;
        addVertex(m, Vec3{-hx, 0, 0} + d * radius, d, {u, 0});
        addVertex(m, Vec3{hx, 0, 0} + d * radius, d, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t a = base + 2 * i;
        m.indices.insert(m.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    // The caps need their own rim vertices because their normals point along x, not outwards. Both
    // fans are indexed in the same order, so one of them faces inwards until fixWinding turns it.
    for (float side : {-1.0f, 1.0f}) {
        Vec3 n{side, 0, 0};
        uint32_t c = addVertex(m, {side * hx, 0, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            Vec3 d = ring(i);
            addVertex(m, Vec3{side * hx, 0, 0} + d * radius, n, {0.5f + d.z * 0.5f, 0.5f - d.y * 0.5f});
        }
        for (int i = 0; i < segments; ++i)
            m.indices.insert(m.indices.end(), {c, c + 1 + i, c + 2 + i});
    }
    fixWinding(m);
    return m;
}

// The base lies at y = 0 and the tip at y = height. Each segment has its own tip vertex, whose
// normal points along the middle of that segment, since no single normal would suit the whole tip.
MeshData cone(float radius, float height, int segments) {
    MeshData m;
    segments = std::max(3, segments);
    // The side falls by height over radius, so its normal rises by radius over height: a cone of
    // radius 3 and height 10 gets 0.3 up for each 1 outwards.
    float slope = radius / std::max(height, 1e-4f);
    for (int i = 0; i < segments; ++i) {
        float a0 = static_cast<float>(i) / segments * 2 * kPi;
        float a1 = static_cast<float>(i + 1) / segments * 2 * kPi;
        float am = (a0 + a1) * 0.5f;
        Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        Vec3 nm = Vec3{std::cos(am), slope, std::sin(am)}.normalized();
        uint32_t t = addVertex(m, {0, height, 0}, nm, {0.5f, 0});
        uint32_t b0 = addVertex(m, d0 * radius, (d0 + Vec3{0, slope, 0}).normalized(), {0, 1});
        uint32_t b1 = addVertex(m, d1 * radius, (d1 + Vec3{0, slope, 0}).normalized(), {1, 1});
        m.indices.insert(m.indices.end(), {t, b0, b1});
        uint32_t c = addVertex(m, {0, 0, 0}, Vec3::down(), {0.5f, 0.5f});
        uint32_t e0 = addVertex(m, d0 * radius, Vec3::down(), {0, 0});
        uint32_t e1 = addVertex(m, d1 * radius, Vec3::down(), {1, 0});
        m.indices.insert(m.indices.end(), {c, e0, e1});
    }
    fixWinding(m);
    return m;
}

// Rows run from the top pole to the bottom one. The pole rows repeat one point with different u
// values, so one triangle of each cell there has practically no area.
MeshData sphere(float radius, int segments, int rings) {
    MeshData m;
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;
        float phi = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float th = u * 2 * kPi;
            Vec3 d{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            addVertex(m, d * radius, d, {u, v});
        }
    }
    addGrid(m, 0, rings, segments);
    fixWinding(m);
    return m;
}

// A flat grid centred on the origin. uvRepeat counts texture repeats over the whole plane, not
// metres, so a larger plane stretches the texture.
MeshData plane(float sizeX, float sizeZ, int cells, float uvRepeat) {
    MeshData m;
    cells = std::max(1, cells);
    for (int i = 0; i <= cells; ++i) {
        float fz = static_cast<float>(i) / cells;
        for (int j = 0; j <= cells; ++j) {
            float fx = static_cast<float>(j) / cells;
            // Row 0 is the far (+z) edge so the texture's top lies away from the viewer.
            addVertex(m, {(fx - 0.5f) * sizeX, 0, (0.5f - fz) * sizeZ}, Vec3::up(),
                      {fx * uvRepeat, fz * uvRepeat});
        }
    }
    addGrid(m, 0, cells, cells);
    fixWinding(m);
    return m;
}

MeshData wheel(const WheelDef& def) {
    MeshData out;
    MeshData tyre = cylinder(def.radius, def.width, def.segments);
    out.appendToSlot(tyre, 0);
    // The hub is 2 % wider than the tyre and the spokes 4 % wider than the hub, so each shows in
    // front of the last instead of sharing its plane: a width of 0.4 gives 0.408 and about 0.424.
    float rimW = def.width * 1.02f;
    MeshData hub = cylinder(def.rimRadius, rimW, def.segments);
    out.appendToSlot(hub, 1);
    // Spokes: thin boxes across the hub face, both sides.
    for (int s = 0; s < def.spokes; ++s) {
        float a = 360.0f * s / std::max(1, def.spokes);
        // The box runs right through the hub, so one spoke shows on both sides. It is first moved
        // out by half its length, to reach from the axle to 0.9 of the rim radius, and then turned
        // about the axle; the other order would shift every spoke the same way.
        MeshData spoke = box({rimW * 1.04f, def.rimRadius * 0.9f, def.rimRadius * 0.18f});
        out.appendToSlot(spoke, 0,
                         Mat4::trs({0, 0, 0}, Quat::angleAxis(a, Vec3::right()), Vec3::one()) *
                             translate({0, def.rimRadius * 0.45f, 0}));
    }
    return out;
}

// Slots are 0 paint, 1 trim, 2 glass, 3 head lamps and 4 rear lamps. The truck faces +z, with x
// and z centred on the origin and heights measured from y = 0.
MeshData truckBody(const TruckBodyDef& d) {
    MeshData out;
    out.subMeshes.resize(5);
    float halfL = d.length * 0.5f;
    float r = d.cornerRadius;
    // Chassis rail and bumpers (trim).
    out.appendToSlot(box({d.width * 0.8f, 0.35f, d.length}), 1, translate({0, d.chassisHeight - 0.2f, 0}));
    out.appendToSlot(box({d.width, 0.3f, 0.25f}), 1, translate({0, d.chassisHeight - 0.25f, halfL + 0.05f}));
    out.appendToSlot(box({d.width, 0.3f, 0.25f}), 1, translate({0, d.chassisHeight - 0.25f, -halfL - 0.05f}));
    // Cab (paint) at the front, windscreen and side windows (glass).
    float cabZ = halfL - d.cabLength * 0.5f;
    float cabY = d.chassisHeight + d.cabHeight * 0.5f;
    out.appendToSlot(roundedBox({d.width, d.cabHeight, d.cabLength}, r, 2), 0, translate({0, cabY, cabZ}));
    // Glass is 0.04 thick and centred 0.005 outside the cab wall, so it stands 0.025 proud and
    // doesn't share a plane with the paint.
    out.appendToSlot(box({d.width * 0.86f, d.cabHeight * 0.38f, 0.04f}), 2,
                     translate({0, cabY + d.cabHeight * 0.18f, halfL + 0.005f}));
    for (float side : {-1.0f, 1.0f})
        out.appendToSlot(box({0.04f, d.cabHeight * 0.34f, d.cabLength * 0.5f}), 2,
                         translate({side * (d.width * 0.5f + 0.005f), cabY + d.cabHeight * 0.18f,
                                    cabZ + d.cabLength * 0.12f}));
    // Cargo bed behind the cab (paint) with a darker floor.
    float bedL = d.length - d.cabLength - 0.2f;
    // The bed starts at the tail and stops 0.2 short of the cab. With length 6 and cab length 2 it
    // is 3.8 long, centred at z = -1.1, and ends at 0.8, while the cab begins at 1.
    float bedZ = -halfL + bedL * 0.5f;
    float bedY = d.chassisHeight + d.cargoHeight * 0.5f;
    out.appendToSlot(box({d.width, 0.15f, bedL}), 1, translate({0, d.chassisHeight + 0.05f, bedZ}));
    for (float side : {-1.0f, 1.0f})
        out.appendToSlot(box({0.12f, d.cargoHeight, bedL}), 0,
                         translate({side * (d.width * 0.5f - 0.06f), bedY, bedZ}));
    out.appendToSlot(box({d.width, d.cargoHeight, 0.12f}), 0, translate({0, bedY, -halfL + 0.06f}));
    // Lamps: head lamps on the cab front, rear lamps on the tailboard.
    for (float side : {-1.0f, 1.0f}) {
        out.appendToSlot(box({0.35f, 0.2f, 0.06f}), 3,
                         translate({side * d.width * 0.35f, d.chassisHeight + 0.35f, halfL + 0.02f}));
        out.appendToSlot(box({0.3f, 0.18f, 0.06f}), 4,
                         translate({side * d.width * 0.38f, d.chassisHeight + 0.3f, -halfL - 0.02f}));
    }
    return out;
}

// Treats the points as a closed loop: the whole part of t picks the span from point i to i + 1 and
// the fraction the place in it. The curve passes through its points, since f = 0 leaves just p1.
// No points give the zero vector, one point gives itself.
Vec3 catmullRom(const std::vector<Vec3>& p, float t) {
    const int n = static_cast<int>(p.size());
    if (n == 0) return {};
    if (n == 1) return p[0];
    int i = static_cast<int>(std::floor(t));
    float f = t - static_cast<float>(i);
    // The double modulo also wraps negative indices, which road needs when it samples just before
    // t = 0: with 5 points, -1 becomes 4.
    auto at = [&](int k) { return p[static_cast<size_t>(((k % n) + n) % n)]; };
    Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    float f2 = f * f, f3 = f2 * f;
    return (p1 * 2 + (p2 - p0) * f + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * f2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * f3) * 0.5f;
}

// Samples the closed curve into rings, works out a banked frame for each, then sweeps flat strips
// along them: road in slot 0, kerbs in 1, shoulders in 2. Fewer than three points give an empty
// result. All three slots exist even when kerbs or shoulders have no width.
RoadMesh road(const RoadDef& def) {
    RoadMesh out;
    const int n = static_cast<int>(def.points.size());
    if (n < 3) return out;
    const int spans = n;
    const int rings = spans * std::max(1, def.samplesPerSpan);
    out.mesh.subMeshes.resize(3);

    // Centre line, banked frame and distance along the loop per ring (the loop closes on itself).
    std::vector<Vec3> up(static_cast<size_t>(rings + 1));
    std::vector<float> dist(static_cast<size_t>(rings + 1), 0);
    // The extra ring at k = rings repeats the first position, so the distance there is the whole
    // loop including its closing piece.
    for (int k = 0; k <= rings; ++k) {
        float t = static_cast<float>(k % rings) / def.samplesPerSpan;
        Vec3 p = catmullRom(def.points, t);
        // The direction comes from two samples close to either side of t; the one before the start
        // wraps to the loop's end.
        Vec3 fwd = (catmullRom(def.points, t + 0.01f) - catmullRom(def.points, t - 0.01f)).normalized();
        Vec3 right = cross(Vec3::up(), fwd).normalized();
        float bank = 0;
        if (!def.banking.empty()) {
            int i = static_cast<int>(std::floor(t));
            float f = t - static_cast<float>(i);
            // Banking is in degrees, one value per point, blended along the span. The index wraps
            // by the list's own size, so a shorter list repeats.
            float b0 = def.banking[static_cast<size_t>(i % static_cast<int>(def.banking.size()))];
            float b1 = def.banking[static_cast<size_t>((i + 1) % static_cast<int>(def.banking.size()))];
            bank = lerp(b0, b1, f);
        }
        Quat q = Quat::angleAxis(bank, fwd);
        right = q * right;
        out.centre.push_back(p);
        out.right.push_back(right);
        up[static_cast<size_t>(k)] = cross(fwd, right).normalized();
        if (k > 0) dist[static_cast<size_t>(k)] = dist[static_cast<size_t>(k - 1)] + distance(p, out.centre[static_cast<size_t>(k - 1)]);
    }
    out.length = dist.back();
    // Callers get each ring once, without the repeated one. `up` and `dist` keep it, which is why
    // strip wraps its index for centre and right only: with a wrapped distance, v would run
    // backwards over the last piece.
    out.centre.pop_back();
    out.right.pop_back();

    // One strip between two offsets across the road, `cols` columns wide, into `slot`.
    auto strip = [&](float from, float to, int cols, int slot, float uAcross) {
        MeshData s;
        for (int k = 0; k <= rings; ++k) {
            size_t kk = static_cast<size_t>(k % rings);
            Vec3 c = out.centre[kk], r = out.right[kk], u = up[static_cast<size_t>(k)];
            float v = dist[static_cast<size_t>(k)] / def.uvMetresPerRepeat;
            for (int j = 0; j <= cols; ++j) {
                float f = static_cast<float>(j) / cols;
                float off = lerp(from, to, f);
                // The verge drops a little towards its outer edge.
                float drop = slot == 2 ? -0.25f * f : 0.0f;
                addVertex(s, c + r * off + u * drop, u, {f * uAcross, v});
            }
        }
        addGrid(s, 0, rings, cols);
        fixWinding(s);
        out.mesh.appendToSlot(s, slot);
    };
    float hw = def.width * 0.5f;
    strip(-hw, hw, std::max(1, def.lanesAcross), 0, 1);
    if (def.kerbWidth > 0) {
        strip(-hw - def.kerbWidth, -hw, 1, 1, 1);
        strip(hw, hw + def.kerbWidth, 1, 1, 1);
    }
    // Shoulders start where the kerbs end: a width of 8 with kerbs of 0.5 and shoulders of 2 puts
    // edges at 4, 4.5 and 6.5 from the centre line.
    float edge = hw + def.kerbWidth;
    if (def.shoulderWidth > 0) {
        strip(-edge - def.shoulderWidth, -edge, 2, 2, 2);
        strip(edge, edge + def.shoulderWidth, 2, 2, 2);
    }
    return out;
}

// Samples a height function on a grid centred on the origin; without a function the ground is flat
// at 0.
MeshData terrain(const TerrainDef& def) {
    MeshData m;
    int cx = std::max(1, def.cellsX), cz = std::max(1, def.cellsZ);
    auto h = [&](float x, float z) { return def.height ? def.height(x, z) : 0.0f; };
    float dx = def.sizeX / cx, dz = def.sizeZ / cz;
    for (int i = 0; i <= cz; ++i) {
        float z = def.sizeZ * 0.5f - i * dz;
        for (int j = 0; j <= cx; ++j) {
            float x = -def.sizeX * 0.5f + j * dx;
            // The slope is taken from neighbours one cell away on each side, so at the border the
            // height function is also asked for points outside the terrain and has to answer
            // there.
            Vec3 n = Vec3{h(x - dx, z) - h(x + dx, z), 2 * std::min(dx, dz),
                          h(x, z - dz) - h(x, z + dz)}.normalized();
            // Texture coordinates follow metres, not cells, so changing the cell count doesn't
            // change the texture's scale.
            addVertex(m, {x, h(x, z), z}, n,
                      {x / def.uvMetresPerRepeat, -z / def.uvMetresPerRepeat});
        }
    }
    addGrid(m, 0, cz, cx);
    fixWinding(m);
    return m;
}

MeshData trafficCone(float height) {
    MeshData out;
    out.appendToSlot(cone(height * 0.3f, height, 12), 0);
    out.appendToSlot(box({height * 0.6f, height * 0.05f, height * 0.6f}), 0, translate({0, height * 0.025f, 0}));
    // The band is turned upright before it is lifted. At its lower edge, 0.39 of the height, the
    // cone's radius is 0.183 of the height, so a band radius of 0.2 clears it all round.
    out.appendToSlot(cylinder(height * 0.2f, height * 0.12f, 12), 1,
                     translate({0, height * 0.45f, 0}) *
                         Mat4::trs({}, Quat::angleAxis(90, Vec3::forward()), Vec3::one()));
    return out;
}

MeshData barrier(float length, float height, float depth) {
    MeshData out;
    // The foot fills the lower 0.35 of the height at full depth and the thinner wall the other
    // 0.65, so the top lands exactly on `height`.
    out.appendToSlot(box({length, height * 0.35f, depth}), 0, translate({0, height * 0.175f, 0}));
    out.appendToSlot(box({length, height * 0.65f, depth * 0.45f}), 0, translate({0, height * 0.675f, 0}));
    return out;
}

MeshData tree(float height) {
    MeshData out;
    float trunkH = height * 0.35f;
    out.appendToSlot(cylinder(height * 0.05f, trunkH, 8), 0,
                     translate({0, trunkH * 0.5f, 0}) *
                         Mat4::trs({}, Quat::angleAxis(90, Vec3::forward()), Vec3::one()));
    // The parts overlap so that no gap shows. For height 10 the trunk ends at 3.5, the lower cone
    // spans 2.8 to 7.8 and the upper one 6 to 10.
    out.appendToSlot(cone(height * 0.3f, height * 0.5f, 10), 1, translate({0, trunkH * 0.8f, 0}));
    out.appendToSlot(cone(height * 0.22f, height * 0.4f, 10), 1, translate({0, trunkH + height * 0.25f, 0}));
    return out;
}

MeshData arrowBoard(float width, float height, float postHeight) {
    MeshData out;
    out.subMeshes.resize(2);
    float y0 = postHeight, y1 = postHeight + height, hw = width * 0.5f;
    MeshData face;
    // Facing -z: a viewer on the -z side looking along +z has +x on the right.
    addQuad(face, {-hw, y1, -0.06f}, {hw, y1, -0.06f}, {hw, y0, -0.06f}, {-hw, y0, -0.06f}, Vec3::back());
    out.appendToSlot(face, 0);
    // The backing's front is at z = -0.05, just behind the face at -0.06, and it shows as a border
    // 0.05 wide round it.
    out.appendToSlot(box({width + 0.1f, height + 0.1f, 0.1f}), 1, translate({0, (y0 + y1) * 0.5f, 0}));
    for (float side : {-1.0f, 1.0f})
        out.appendToSlot(box({0.1f, postHeight, 0.1f}), 1, translate({side * hw * 0.8f, postHeight * 0.5f, 0.05f}));
    return out;
}

}  // namespace eng::render::mesh
