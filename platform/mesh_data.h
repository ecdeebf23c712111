#pragma once
// CPU-side meshes: vertex streams, triangle indices and sub-meshes (one material slot each),
// as the game builds them in code (mesh_builder.h) and hands them to a renderer's eng::Mesh or
// a mesh collider. Winding: a triangle's front face shows its vertices clockwise (left-handed
// world).

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace eng::render {

/// RGBA8 colour packed as bytes r, g, b, a in memory order.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
};
/// 0..1 floats to bytes, clamped and rounded.
Color32 toColor32(Color c);
Color toColor(Color32 c);

/// Axis-aligned box in some space (mesh or world).
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};


/// A range of `indices` drawn with one material slot.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;    // empty or one per position
    std::vector<Vec2> uvs;        // empty or one per position
    std::vector<Color32> colors;  // empty (white) or one per position
    std::vector<Vec4> tangents;   // empty or one per position; kept for the game, not shaded
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;  // empty: one sub-mesh over all indices

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh subMesh(int i) const;
    /// Bounds of the positions (zero box when empty).
    Bounds computeBounds() const;
    /// Smooth normals from the triangles (area-weighted).
    void computeNormals();
    /// Appends `other` transformed by `m` (normals by its rotation part) as new sub-meshes
    /// after this mesh's own; fills missing streams of either side with defaults.
    void append(const MeshData& other, const Mat4& m = Mat4::identity());
    /// Appends `other` transformed by `m` into this mesh's sub-mesh `slot` (creating empty
    /// slots up to it); keeps one sub-mesh per material when batching many parts.
    void appendToSlot(const MeshData& other, int slot, const Mat4& m = Mat4::identity());
    /// Paints every vertex one colour.
    void setColor(Color c);
    /// True when every stream has the right length and every index is in range.
    bool isValid() const;
};

}  // namespace eng::render
