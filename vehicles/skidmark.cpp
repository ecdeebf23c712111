/*
 * Turns a stream of ground contact points into textured quads in one mesh. AddSkidMark stores a
 * section in the ring at markIndex and has UpdateSkidmarksMesh write its quad into the CPU-side
 * buffers; onAfterFrame then passes the changed quads to the mesh through UploadMesh. Section k
 * owns vertices 4k to 4k+3 and indices 6k to 6k+5 in the buffers and in the mesh alike, so a
 * section can be rewritten without moving the others. The caller keeps the index AddSkidMark
 * returns and passes it back to continue the streak.
 */
#include "vehicles/skidmark.h"

#include <algorithm>

#include "platform/resources.h"

// markIndex can be set from outside through this list, and AddSkidMark uses it as an index
// unchecked, so it must stay within 0 to MAX_MARKS - 1.
void Skidmark::reflect(eng::FieldList<Skidmark>& r) {
    r.field("skidmarksMaterial", &Skidmark::skidmarksMaterial);
    r.field("markIndex", &Skidmark::markIndex);
    r.method("ClearSkidmarks", &Skidmark::ClearSkidmarks);
}

// The zero indices make each unwritten section two triangles with all corners on vertex 0, which
// have no area and draw nothing.
void Skidmark::AllocateBuffers() {
    vertices.assign(MAX_MARKS * 4, {});
    normals.assign(MAX_MARKS * 4, {});
    tangents.assign(MAX_MARKS * 4, {});
    colors.assign(MAX_MARKS * 4, {});
    uvs.assign(MAX_MARKS * 4, {});
    triangles.assign(MAX_MARKS * 6, 0);
}

void Skidmark::onFirstFrame() {
    skidmarks.assign(MAX_MARKS, MarkSection{});
    mr = getComponent<eng::MeshRenderer>();
    if (!mr) mr = gameObject().addComponent<eng::MeshRenderer>();
    marksMesh = std::make_shared<eng::Mesh>();
    marksMesh->name = "Skidmarks";
    marksMesh->markDynamic();
    mr->setMesh(marksMesh);
    mr->castShadows = false;
    mr->receiveShadows = false;
    // Without a material set in the scene the marks are dark rubber with a tread, blended.
    if (!skidmarksMaterial) skidmarksMaterial = {kDefaultMaterial, eng::Assets::load<eng::Material>(kDefaultMaterial)};
    if (skidmarksMaterial) mr->setSharedMaterials({skidmarksMaterial.asset});
    AllocateBuffers();
}

int Skidmark::AddSkidMark(eng::Vec3 pos, eng::Vec3 normal, float intensity, int lastIndex) {
    // The section list is empty until onFirstFrame sizes it, so a size other than MAX_MARKS means
    // there is nothing to index yet.
    if (skidmarks.size() != static_cast<size_t>(MAX_MARKS)) onFirstFrame();  // used before its first frame
    if (intensity > 1) intensity = 1;
    if (intensity < 0) return -1;
    if (lastIndex >= MAX_MARKS) lastIndex = -1;
    // Squared lengths spare a square root. A point 0.5 m along flat ground gives 0.25 + 0.0004,
    // the small part being the 0.02 m lift of the stored position; that is below 1, so no section
    // is used up.
    if (lastIndex >= 0 && (pos - skidmarks[lastIndex].Pos).sqrMagnitude() < MIN_SQR_DISTANCE) return lastIndex;

    MarkSection& cur = skidmarks[markIndex];
    cur.Pos = pos + normal * GROUND_OFFSET;
    cur.Normal = normal;
    // The fraction is cut off, so 0.5 becomes 127. The clamp above keeps the product within a
    // byte.
    cur.Intensity = static_cast<uint8_t>(intensity * 255);
    cur.LastIndex = lastIndex;
    if (lastIndex != -1) {
        MarkSection& last = skidmarks[lastIndex];
        const eng::Vec3 dir = cur.Pos - last.Pos;
        // The cross product lies across the direction of travel and in the plane of the ground, so
        // the edges end up 0.175 m to either side of the centre.
        const eng::Vec3 side = eng::cross(dir, normal).normalized();
        cur.Posl = cur.Pos + side * (MARK_WIDTH * 0.5f);
        cur.Posr = cur.Pos - side * (MARK_WIDTH * 0.5f);
        cur.Tangent = {side.x, side.y, side.z, 1};
        if (last.LastIndex == -1) {
            last.Tangent = cur.Tangent;
            last.Posl = cur.Pos + side * (MARK_WIDTH * 0.5f);
            last.Posr = cur.Pos - side * (MARK_WIDTH * 0.5f);
        }
    }
    UpdateSkidmarksMesh(markIndex);
    const int written = markIndex;
    // The ring wraps here: after section 1023 comes section 0.
    markIndex = (markIndex + 1) % MAX_MARKS;
    return written;
}

void Skidmark::UpdateSkidmarksMesh(int k) {
    const MarkSection& c = skidmarks[k];
    // The first section of a streak has nothing to join to, so it leaves the buffers and the
    // updated flag alone.
    if (c.LastIndex == -1) return;
    const MarkSection& p = skidmarks[c.LastIndex];
    const size_t v = static_cast<size_t>(k) * 4;
    vertices[v] = p.Posl;
    vertices[v + 1] = p.Posr;
    vertices[v + 2] = c.Posl;
    vertices[v + 3] = c.Posr;
    normals[v] = normals[v + 1] = p.Normal;
    normals[v + 2] = normals[v + 3] = c.Normal;
    tangents[v] = tangents[v + 1] = p.Tangent;
    tangents[v + 2] = tangents[v + 3] = c.Tangent;
    colors[v] = colors[v + 1] = Rgba8{0, 0, 0, p.Intensity};
    colors[v + 2] = colors[v + 3] = Rgba8{0, 0, 0, c.Intensity};
    // The texture runs once from the previous section to this one, whatever the distance between
    // them.
    uvs[v] = {0, 0};
    uvs[v + 1] = {1, 0};
    uvs[v + 2] = {0, 1};
    uvs[v + 3] = {1, 1};
    const size_t t = static_cast<size_t>(k) * 6;
    const auto base = static_cast<uint32_t>(v);
    // The two triangles share the edge between base + 1 and base + 2. Section 2 has base 8 and
    // gets 8, 10, 9 and 10, 11, 9.
    const uint32_t tri[6] = {base, base + 2, base + 1, base + 2, base + 3, base + 1};
    std::copy(tri, tri + 6, triangles.begin() + static_cast<std::ptrdiff_t>(t));
    changedSections.push_back(k);
    updated = true;
}

void Skidmark::onAfterFrame() {
    if (!updated) return;
    updated = false;
    UploadMesh();
}

namespace {

// Red goes in the lowest byte and alpha in the highest, so black with alpha 127 packs to
// 0x7F000000.
uint32_t packed(Skidmark::Rgba8 c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

}  // namespace

void Skidmark::UploadMesh() {
    meshUploads++;
    if (!marksMesh) return;
    if (marksMesh->vertices().size() != vertices.size() || marksMesh->subMeshCount() == 0) {
        // First fill, or after a clear: every stream whole.
        marksMesh->setVertices(vertices);
        marksMesh->setNormals(normals);
        marksMesh->setTangents(tangents);
        marksMesh->setTriangles(triangles);
        std::vector<uint32_t> rgba(colors.size());
        for (size_t i = 0; i < colors.size(); ++i) rgba[i] = packed(colors[i]);
        marksMesh->setColors32(std::move(rgba));
        marksMesh->setUv(uvs);
    } else {
        // Only the sections written since the last fill (a few a frame out of MAX_MARKS).
        auto& mv = marksMesh->editVertices();
        auto& mn = marksMesh->editNormals();
        auto& mt = marksMesh->editTangents();
        auto& mc = marksMesh->editColors32();
        auto& mu = marksMesh->editUv();
        auto& mi = marksMesh->editTriangles();
        for (int k : changedSections) {
            const size_t v = static_cast<size_t>(k) * 4, t = static_cast<size_t>(k) * 6;
            for (size_t i = v; i < v + 4; ++i) {
                mv[i] = vertices[i];
                mn[i] = normals[i];
                mt[i] = tangents[i];
                mc[i] = packed(colors[i]);
                mu[i] = uvs[i];
            }
            std::copy(triangles.begin() + static_cast<std::ptrdiff_t>(t),
                      triangles.begin() + static_cast<std::ptrdiff_t>(t + 6),
                      mi.begin() + static_cast<std::ptrdiff_t>(t));
        }
    }
    // Both branches have now copied these sections, so the list starts empty for the next fill.
    changedSections.clear();
    if (!haveSetBounds) {
        // Marks spread over the whole track: never cull them.
        marksMesh->setBounds({0, 0, 0}, {10000, 10000, 10000});
        haveSetBounds = true;
    }
    if (mr) mr->setMesh(marksMesh);
}

void Skidmark::ClearSkidmarks() {
    // An emptied mesh no longer matches the buffers in size, which sends the next UploadMesh down
    // the branch that fills every stream.
    if (marksMesh) marksMesh->clear();
    AllocateBuffers();
    changedSections.clear();
}
