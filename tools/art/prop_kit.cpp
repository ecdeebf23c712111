/*
 * Builds a prop from placed parts into two meshes at once, a near one and a coarser far one. The
 * shape methods make a transform and a source mesh, and the shared append routines move, colour
 * and index it onto the end of the target. Near facets and random numbers draw on one running
 * count, so the order of calls decides the result: a part put in earlier that draws from it
 * changes the sizes and shades of those after it. Far facets have their own count and leave the
 * near mesh untouched.
 */
#include "tools/art/prop_kit.h"

#include <algorithm>
#include <cmath>

#include "platform/mesh_builder.h"
#include "tools/art/noise.h"

namespace art {

namespace {

// Scales brightness and clamps each channel, so 0.95 at k = 1.08 stays at 1 rather than
// overflowing; alpha is set to 1 whatever c holds.
eng::render::Color32 shade(Color c, float k) {
    return eng::render::toColor32({std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
                                   std::clamp(c.b * k, 0.0f, 1.0f), 1});
}

// Subtracting the transformed origin cancels the translation, leaving a direction. The result is
// brought back to unit length because the matrix may scale, and a vanishing one becomes up.
Vec3 rotate(const Mat4& m, Vec3 n) {
    Vec3 o = m.transformPoint(n) - m.transformPoint(Vec3{});
    float len = o.magnitude();
    return len > 1e-6f ? o * (1.0f / len) : Vec3::up();
}

}  // namespace

float PropKit::random(float lo, float hi) { return lo + (hi - lo) * hash01(seed_, ++n_, 977); }

void PropKit::add(const MeshData& part, const Mat4& at, Color c, float jitter, bool keepUvs) {
    addTo(m_, part, at, c, jitter, keepUvs);
    addTo(far_, part, at, c, jitter, keepUvs);
}

void PropKit::addFar(const MeshData& part, const Mat4& at, Color c, float jitter, bool keepUvs) {
    addTo(far_, part, at, c, jitter, keepUvs);
}

void PropKit::addFaceted(const MeshData& part, const Mat4& at, Color c, float jitter) {
    addFacetedTo(m_, n_, part, at, c, jitter);
}

void PropKit::addFacetedFar(const MeshData& part, const Mat4& at, Color c, float jitter) {
    addFacetedTo(far_, farN_, part, at, c, jitter);
}

void PropKit::addTo(MeshData& m, const MeshData& part, const Mat4& at, Color c, float jitter, bool keepUvs) {
    // Taken before anything is appended: with 24 vertices already there, the part's index 3
    // becomes 27.
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (size_t i = 0; i < part.positions.size(); ++i) {
        m.positions.push_back(at.transformPoint(part.positions[i]));
        m.normals.push_back(i < part.normals.size() ? rotate(at, part.normals[i]) : Vec3::up());
        m.uvs.push_back(keepUvs && i < part.uvs.size() ? part.uvs[i] : kWhiteUv);
        // Keyed by the vertex's place in the target and not by the running count, so smooth parts
        // leave later random draws alone. A hash of 0.5 keeps the colour; 1 with a jitter of 0.04
        // gives 1.04.
        m.colors.push_back(shade(c, 1.0f + (hash01(seed_, base + static_cast<uint32_t>(i), 31) - 0.5f) * 2 * jitter));
    }
    for (uint32_t i : part.indices) m.indices.push_back(base + i);
}

void PropKit::addFacetedTo(MeshData& m, uint32_t& n, const MeshData& part, const Mat4& at, Color c, float jitter) {
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) p[k] = at.transformPoint(part.positions[part.indices[t + static_cast<size_t>(k)]]);
        Vec3 nrm = eng::cross(p[1] - p[0], p[2] - p[0]);
        // Clockwise front faces: the builder's normals say which side is out.
        Vec3 given = rotate(at, part.normals.empty() ? Vec3::up() : part.normals[part.indices[t]]);
        // Only the normal is turned; the corners keep their order, and so the winding.
        if (eng::dot(nrm, given) < 0) nrm = nrm * -1.0f;
        float len = nrm.magnitude();
        nrm = len > 1e-9f ? nrm * (1.0f / len) : Vec3::up();
        // Drawn once a triangle, so its three corners share one flat shade.
        auto col = shade(c, 1.0f + (hash01(seed_, ++n, 53) - 0.5f) * 2 * jitter);
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        for (int k = 0; k < 3; ++k) {
            m.positions.push_back(p[k]);
            m.normals.push_back(nrm);
            m.uvs.push_back(kWhiteUv);
            m.colors.push_back(col);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
}

void PropKit::box(Vec3 base, Vec3 size, Color c, float yaw, float jitter) {
    add(eng::render::mesh::box(size), Mat4::trs(base + Vec3{0, size.y * 0.5f, 0}, Quat::euler(0, yaw, 0), Vec3::one()), c, jitter);
}

void PropKit::column(Vec3 base, float radius, float height, Color c, int sides, float tiltX, float tiltZ) {
    // The builder's cylinder lies along x; stand it up, then lean it.
    Quat lean = Quat::euler(tiltX, 0, tiltZ);
    // The half-height offset leans too, so the column pivots about its foot and not its middle.
    Vec3 centre = base + lean * Vec3{0, height * 0.5f, 0};
    Mat4 at = Mat4::trs(centre, lean * Quat::euler(0, 0, 90), Vec3::one());
    addTo(m_, eng::render::mesh::cylinder(radius, height, sides), at, c, 0.04f, false);
    addTo(far_, eng::render::mesh::cylinder(radius, height, std::max(4, sides / 2)), at, c, 0.04f, false);
}

void PropKit::cone(Vec3 base, float radius, float height, Color c, int sides) {
    // One yaw serves both meshes, keeping near and far aligned.
    Mat4 at = Mat4::trs(base, Quat::euler(0, random(0, 360), 0), Vec3::one());
    addFaceted(eng::render::mesh::cone(radius, height, sides), at, c);
    addFacetedFar(eng::render::mesh::cone(radius, height, std::max(4, sides / 2)), at, c);
}

void PropKit::lump(Vec3 centre, float radius, Vec3 squash, float rough, Color c, Color topColour, float topShare) {
    const float seed = random(0, 100);
    const Mat4 at = Mat4::trs(centre, Quat::euler(0, random(0, 360), 0), squash * radius);
    // The near lump from a sphere of 8 x 6, the far one of 5 x 4, roughened by the same noise.
    auto rough_ = [&](MeshData s) {
        for (Vec3& p : s.positions) {
            // Sampled on the unit sphere before placing, with one seed for both meshes, so the
            // coarse lump follows the bumps of the fine one.
            float n = eng::perlinNoise(p.x * 1.7f + seed, p.z * 1.7f + p.y * 1.3f + seed * 0.7f) - 0.5f;
            p = p * (1.0f + n * 2.0f * rough);
        }
        return s;
    };
    // Recolours from `first` on, so earlier parts keep their colours. A share of 0.3 takes facets
    // whose normal has y above 0.7.
    auto top = [&](MeshData& m, size_t first) {
        if (topShare <= 0) return;
        for (size_t i = first; i < m.positions.size(); ++i)
            if (m.normals[i].y > 1.0f - topShare)
                m.colors[i] = shade(topColour, 1.0f + (hash01(seed_, static_cast<uint32_t>(i), 7) - 0.5f) * 0.06f);
    };
    size_t first = m_.positions.size();
    addFaceted(rough_(eng::render::mesh::sphere(1.0f, 8, 6)), at, c);
    top(m_, first);
    first = far_.positions.size();
    addFacetedFar(rough_(eng::render::mesh::sphere(1.0f, 5, 4)), at, c);
    top(far_, first);
}

}  // namespace art
