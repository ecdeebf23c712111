#pragma once
// A small kit for modelling scenery: parts (boxes, columns, cones, lumps) placed, coloured and
// merged into one mesh with one material slot, the colour in the vertices, so a whole prop is
// one draw call and props of one template can share their material. Lumps and cones are
// faceted (each face its own flat normal and a slightly different shade), which reads well at
// a distance and hides the low polygon count. Alongside, the kit builds a far version of the
// same prop (`far()`): the same parts and colours with fewer sides and facets, drawn beyond the
// template's far distance.

#include <cstdint>

#include "engine/render/render_types.h"
#include "platform/math.h"
#include "platform/mesh_data.h"

namespace art {

using eng::Color;
using eng::Mat4;
using eng::Quat;
using eng::Vec2;
using eng::Vec3;
using eng::render::MeshData;

/// A point in the props atlas (textures/props/trackside.png) that is plain white: parts that
/// are only coloured point their uvs here.
inline constexpr Vec2 kWhiteUv{0.5f, 0.0625f};

class PropKit {
public:
    explicit PropKit(uint32_t seed) : seed_(seed) {}

    /// Adds `part` (positions and normals; uvs kept if `keepUvs`, else the white point) moved by
    /// `at`, every vertex coloured `c` give or take `jitter` of brightness.
    void add(const MeshData& part, const Mat4& at, Color c, float jitter = 0, bool keepUvs = false);
    /// As add, but every triangle gets its own vertices with its face normal and its own
    /// shade (faceted look).
    void addFaceted(const MeshData& part, const Mat4& at, Color c, float jitter = 0.08f);
    /// The far version's counterparts of add and addFaceted (the near mesh is left alone).
    void addFar(const MeshData& part, const Mat4& at, Color c, float jitter = 0, bool keepUvs = false);
    void addFacetedFar(const MeshData& part, const Mat4& at, Color c, float jitter = 0.08f);

    /// A box of `size` whose base centre is at `base`, turned by `yaw` degrees.
    void box(Vec3 base, Vec3 size, Color c, float yaw = 0, float jitter = 0);
    /// An upright column (radius, height) standing on `base`, with `sides` sides.
    void column(Vec3 base, float radius, float height, Color c, int sides = 8, float tiltX = 0, float tiltZ = 0);
    /// An upright cone standing on `base`.
    void cone(Vec3 base, float radius, float height, Color c, int sides = 8);
    /// A lump: a low sphere of `radius` scaled by `squash` and roughened by `rough` (a share of
    /// the radius), faceted; `topColour` mixes in on upward faces by `topShare` (snow, moss).
    void lump(Vec3 centre, float radius, Vec3 squash, float rough, Color c, Color topColour = {}, float topShare = 0);

    float random(float lo, float hi);  // uniform, from the kit's own seed
    MeshData& mesh() { return m_; }
    MeshData& far() { return far_; }

private:
    // Into `m`; `n` counts the shades drawn (the near mesh's share the random numbers' count,
    // so the near mesh is what it was before the far one existed).
    void addTo(MeshData& m, const MeshData& part, const Mat4& at, Color c, float jitter, bool keepUvs);
    void addFacetedTo(MeshData& m, uint32_t& n, const MeshData& part, const Mat4& at, Color c, float jitter);

    MeshData m_, far_;
    uint32_t seed_;
    uint32_t n_ = 0, farN_ = 0;
};

}  // namespace art
