/*
 * Converts between MeshData and the bytes of a mesh file. Reading goes from readMeshFile to
 * parseMeshFile, which checks the header counts and then the exact byte total before it takes the
 * sections in order through a single Reader. A refusal empties the output, so a caller gets a
 * complete mesh or none. meshFileBytes writes the same section order but does not apply the
 * parser's limits, so a mesh with no vertices gives bytes that the parser refuses.
 */
#include "engine/render/mesh_file.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/render/texture_data.h"  // readFileBytes

namespace eng::render {

namespace {

constexpr char kMagic[8] = {'T', 'R', 'M', 'E', 'S', 'H', '1', '\n'};
constexpr uint32_t kNormals = 1, kUvs = 2, kShortIndices = 4, kColours = 8;
constexpr uint32_t kMaxVertices = 1u << 20, kMaxIndices = 3u << 21, kMaxSubMeshes = 64;

// A forward cursor over borrowed bytes, which must outlive it. No read checks the end, so the
// caller has to establish beforehand that enough bytes are left.
class Reader {
public:
    Reader(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    size_t left() const { return n_ - at_; }
    uint32_t u32() {
        // Building the value from single bytes makes it little-endian on any host and needs no
        // aligned address. Each byte is widened before its shift so that the top one cannot land
        // in the sign bit of an int.
        uint32_t v = uint32_t{d_[at_]} | uint32_t{d_[at_ + 1]} << 8 | uint32_t{d_[at_ + 2]} << 16 | uint32_t{d_[at_ + 3]} << 24;
        at_ += 4;
        return v;
    }
    uint8_t u8() { return d_[at_++]; }
    uint16_t u16() {
        uint16_t v = static_cast<uint16_t>(d_[at_] | d_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    float f32() {
        uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    size_t at() const { return at_; }
    void skip(size_t k) { at_ += k; }

private:
    const uint8_t* d_;
    size_t n_;
    size_t at_ = 0;
};

// Drops whatever was parsed so far and returns false, so that a check can refuse in one return
// statement.
bool fail(MeshData& out, std::string& error, std::string why) {
    out = {};
    error = std::move(why);
    return false;
}

void putU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
void putF32(std::vector<uint8_t>& b, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(b, bits);
}

}  // namespace

bool parseMeshFile(const uint8_t* data, size_t size, MeshData& out, std::string& error) {
    out = {};
    // 24 is the 8-byte magic plus four 4-byte header words. The size test comes first because
    // memcmp would read past the end of a shorter buffer.
    if (size < 24 || std::memcmp(data, kMagic, sizeof kMagic) != 0) return fail(out, error, "not a mesh file (no \"TRMESH1\" header)");
    Reader r(data, size);
    r.skip(sizeof kMagic);
    const uint32_t v = r.u32(), n = r.u32(), s = r.u32(), flags = r.u32();
    if (v < 1 || v > kMaxVertices) return fail(out, error, "vertex count " + std::to_string(v) + " is outside 1.." + std::to_string(kMaxVertices));
    if (n % 3 != 0 || n > kMaxIndices) return fail(out, error, "index count " + std::to_string(n) + " is not whole triangles up to " + std::to_string(kMaxIndices));
    if (s < 1 || s > kMaxSubMeshes) return fail(out, error, "sub-mesh count " + std::to_string(s) + " is outside 1.." + std::to_string(kMaxSubMeshes));
    if (flags & ~(kNormals | kUvs | kShortIndices | kColours)) return fail(out, error, "unknown flags " + std::to_string(flags));
    const size_t floatsPerVertex = 3 + ((flags & kNormals) ? 3 : 0) + ((flags & kUvs) ? 2 : 0);
    const size_t indexBytes = (flags & kShortIndices) ? 2 : 4;
    // Three vertices with normals, one sub-mesh and three short indices need 3 * 6 * 4 + 8 + 3 * 2
    // = 86 bytes. The exact match below is what lets the later reads go without bounds checks, so
    // a new section must be added to this sum too.
    const size_t need = size_t{v} * floatsPerVertex * 4 + ((flags & kColours) ? size_t{v} * 4 : 0) + size_t{s} * 8 +
                        size_t{n} * indexBytes;
    if (r.left() != need)
        return fail(out, error, "the file holds " + std::to_string(r.left()) + " bytes after the header; its counts need " + std::to_string(need));

    auto readVec3s = [&](std::vector<Vec3>& dst, const char* what) {
        dst.resize(v);
        for (uint32_t i = 0; i < v; ++i) {
            Vec3& p = dst[i];
            p.x = r.f32(), p.y = r.f32(), p.z = r.f32();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return fail(out, error, std::string(what) + " " + std::to_string(i) + " is not finite");
        }
        return true;
    };
    if (!readVec3s(out.positions, "position")) return false;
    if ((flags & kNormals) && !readVec3s(out.normals, "normal")) return false;
    if (flags & kUvs) {
        out.uvs.resize(v);
        for (uint32_t i = 0; i < v; ++i) {
            out.uvs[i].x = r.f32(), out.uvs[i].y = r.f32();
            if (!std::isfinite(out.uvs[i].x) || !std::isfinite(out.uvs[i].y)) return fail(out, error, "uv " + std::to_string(i) + " is not finite");
        }
    }
    if (flags & kColours) {
        out.colors.resize(v);
        // Braced initialisers are evaluated left to right, which keeps the four reads in file
        // order; function arguments would not promise that.
        for (Color32& c : out.colors) c = {r.u8(), r.u8(), r.u8(), r.u8()};
    }
    // The index at which the following sub-mesh must start. It never exceeds n, so n - next cannot
    // wrap, while next + indexCount could. With n = 12, (0, 6) then (6, 6) passes, but (0, 6) then
    // (3, 6) is refused at the second.
    uint32_t next = 0;
    for (uint32_t k = 0; k < s; ++k) {
        SubMesh sm{r.u32(), r.u32()};
        if (sm.firstIndex != next || sm.indexCount % 3 != 0 || sm.indexCount > n - next)
            return fail(out, error, "sub-mesh " + std::to_string(k) + " (" + std::to_string(sm.firstIndex) + ", " + std::to_string(sm.indexCount) +
                                        ") does not follow the one before it with whole triangles inside the index list");
        next += sm.indexCount;
        out.subMeshes.push_back(sm);
    }
    if (next != n) return fail(out, error, "the sub-meshes cover " + std::to_string(next) + " of " + std::to_string(n) + " indices");
    out.indices.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        out.indices[i] = indexBytes == 2 ? r.u16() : r.u32();
        if (out.indices[i] >= v) return fail(out, error, "index " + std::to_string(i) + " is " + std::to_string(out.indices[i]) + ", beyond the " + std::to_string(v) + " vertices");
    }
    return true;
}

bool readMeshFile(const std::string& path, MeshData& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, error)) {
        out = {};
        return false;
    }
    return parseMeshFile(bytes.data(), bytes.size(), out, error);
}

std::vector<uint8_t> meshFileBytes(const MeshData& m) {
    const uint32_t v = static_cast<uint32_t>(m.positions.size()), n = static_cast<uint32_t>(m.indices.size());
    // An optional list is written only if it has one entry per vertex; one of another length is
    // left out without a message. 65536 vertices still take short indices, as the highest index is
    // then 65535.
    const bool normals = m.normals.size() == v && v > 0, uvs = m.uvs.size() == v && v > 0, shortIdx = v <= 65536;
    const bool colours = m.colors.size() == v && v > 0;
    std::vector<SubMesh> subs = m.subMeshes;
    // The parser wants at least one sub-mesh, so a mesh without any gets one that spans all its
    // indices.
    if (subs.empty()) subs.push_back({0, n});
    std::vector<uint8_t> b(kMagic, kMagic + sizeof kMagic);
    putU32(b, v);
    putU32(b, n);
    putU32(b, static_cast<uint32_t>(subs.size()));
    // These flags use the same booleans that decide which sections follow. If the two disagreed,
    // the parser's size check would refuse the file.
    putU32(b, (normals ? kNormals : 0) | (uvs ? kUvs : 0) | (shortIdx ? kShortIndices : 0) | (colours ? kColours : 0));
    for (const Vec3& p : m.positions) putF32(b, p.x), putF32(b, p.y), putF32(b, p.z);
    if (normals)
        for (const Vec3& p : m.normals) putF32(b, p.x), putF32(b, p.y), putF32(b, p.z);
    if (uvs)
        for (const Vec2& p : m.uvs) putF32(b, p.x), putF32(b, p.y);
    if (colours)
        for (const Color32& c : m.colors) b.insert(b.end(), {c.r, c.g, c.b, c.a});
    for (const SubMesh& sm : subs) putU32(b, sm.firstIndex), putU32(b, sm.indexCount);
    for (uint32_t i : m.indices) {
        if (shortIdx) {
            b.push_back(static_cast<uint8_t>(i));
            b.push_back(static_cast<uint8_t>(i >> 8));
        } else {
            putU32(b, i);
        }
    }
    return b;
}

}  // namespace eng::render
