/*
 * Implements the mesh container's own operations: reading slots, bounds and normals, merging other
 * meshes, and a consistency check. Merging always moves the vertices first through appendStreams,
 * which keeps the optional streams as long as the positions, and then adds the indices shifted by
 * the old vertex count. Slots are ranges in one shared index buffer, so growing one in the middle
 * means moving the later ones.
 */
#include "platform/mesh_data.h"

#include <algorithm>

namespace eng::render {

// A mesh without ranges counts as one slot over all its indices, whatever `i` is. Otherwise `i`
// isn't checked and must be in range.
SubMesh MeshData::subMesh(int i) const {
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    return subMeshes[static_cast<size_t>(i)];
}

Bounds MeshData::computeBounds() const {
    if (positions.empty()) return {};
    // Starting from the first vertex, not from zero, keeps the origin out of the box unless the
    // mesh reaches it.
    Bounds b{positions[0], positions[0]};
    for (const Vec3& p : positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

void MeshData::computeNormals() {
    normals.assign(positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
        // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out.
        Vec3 n = cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
    }
    for (Vec3& n : normals) {
        Vec3 u = n.normalized();
        // Vertices in no triangle, or whose normals cancel out, get up in place of a zero vector.
        n = u.sqrMagnitude() > 0 ? u : Vec3::up();
    }
}

namespace {
// Rotation-and-scale part for normals: inverse transpose of the upper 3x3.
Mat4 normalMatrix(const Mat4& m) {
    // Uneven scale would tilt normals off the surface. Doubling x turns the surface direction (1,
    // -1, 0) into (2, -1, 0); the normal (1, 1, 0) has to become (0.5, 1, 0) to stay at right
    // angles to it.
    Mat4 inv = m.inverse();
    Mat4 t;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) t.m[c][r] = inv.m[r][c];
    t.m[3][0] = t.m[3][1] = t.m[3][2] = 0;
    return t;
}

void appendStreams(MeshData& dst, const MeshData& src, const Mat4& m) {
    size_t before = dst.positions.size();
    Mat4 nm = normalMatrix(m);
    // Bring optional streams of dst up to date before mixing.
    bool wantNormals = !dst.normals.empty() || !src.normals.empty();
    bool wantUvs = !dst.uvs.empty() || !src.uvs.empty();
    bool wantColors = !dst.colors.empty() || !src.colors.empty();
    bool wantTangents = !dst.tangents.empty() || !src.tangents.empty();
    // Fills in defaults for the vertices already there, so a stream that only `src` has still
    // lines up by index. This has to come before the loop pushes more.
    if (wantNormals) dst.normals.resize(before, Vec3::up());
    if (wantUvs) dst.uvs.resize(before, Vec2{});
    if (wantColors) dst.colors.resize(before, Color32{});
    if (wantTangents) dst.tangents.resize(before, Vec4{1, 0, 0, 1});
    for (size_t i = 0; i < src.positions.size(); ++i) {
        dst.positions.push_back(m.transformPoint(src.positions[i]));
        if (wantNormals)
            dst.normals.push_back(i < src.normals.size()
                                      ? nm.transformDirection(src.normals[i]).normalized()
                                      : Vec3::up());
        if (wantUvs) dst.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : Vec2{});
        if (wantColors) dst.colors.push_back(i < src.colors.size() ? src.colors[i] : Color32{});
        if (wantTangents) {
            Vec4 t = i < src.tangents.size() ? src.tangents[i] : Vec4{1, 0, 0, 1};
            // Tangents lie in the surface, so they take the plain matrix and not the normals' one;
            // w is carried over unchanged.
            Vec3 d = m.transformDirection({t.x, t.y, t.z}).normalized();
            dst.tangents.push_back({d.x, d.y, d.z, t.w});
        }
    }
}
}  // namespace

void MeshData::append(const MeshData& other, const Mat4& m) {
    if (subMeshes.empty()) subMeshes.push_back({0, static_cast<uint32_t>(indices.size())});
    // Read before appendStreams adds vertices, since this is the offset for the new indices.
    auto base = static_cast<uint32_t>(positions.size());
    appendStreams(*this, other, m);
    for (int s = 0; s < other.subMeshCount(); ++s) {
        SubMesh sm = other.subMesh(s);
        SubMesh out{static_cast<uint32_t>(indices.size()), sm.indexCount};
        for (uint32_t i = 0; i < sm.indexCount; ++i)
            indices.push_back(base + other.indices[sm.firstIndex + i]);
        subMeshes.push_back(out);
    }
}

void MeshData::appendToSlot(const MeshData& other, int slot, const Mat4& m) {
    if (subMeshes.empty() && !indices.empty())
        subMeshes.push_back({0, static_cast<uint32_t>(indices.size())});
    while (static_cast<int>(subMeshes.size()) <= slot)
        subMeshes.push_back({static_cast<uint32_t>(indices.size()), 0});
    auto base = static_cast<uint32_t>(positions.size());
    appendStreams(*this, other, m);
    // Insert the new indices at the end of the slot's range and shift later slots.
    SubMesh& target = subMeshes[static_cast<size_t>(slot)];
    // The other mesh's own ranges are ignored: all its triangles go into this one slot.
    std::vector<uint32_t> added;
    added.reserve(other.indices.size());
    for (uint32_t i : other.indices) added.push_back(base + i);
    uint32_t at = target.firstIndex + target.indexCount;
    indices.insert(indices.begin() + at, added.begin(), added.end());
    target.indexCount += static_cast<uint32_t>(added.size());
    // With slots {0, 6} and {6, 3}, adding 3 indices to slot 0 inserts them at 6 and leaves {0, 9}
    // and {9, 3}. This relies on the slots lying in the buffer in order.
    for (size_t s = static_cast<size_t>(slot) + 1; s < subMeshes.size(); ++s)
        subMeshes[s].firstIndex += static_cast<uint32_t>(added.size());
}

// Colours only the vertices present now, so call it once the positions are in.
void MeshData::setColor(Color c) { colors.assign(positions.size(), toColor32(c)); }

// An optional stream may be empty or full length, but nothing between.
bool MeshData::isValid() const {
    size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (!tangents.empty() && tangents.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= n) return false;
    for (const SubMesh& s : subMeshes)
        if (s.firstIndex + s.indexCount > indices.size()) return false;
    return true;
}

}  // namespace eng::render
