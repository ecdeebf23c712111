// Fields, asset loaders and registration of the rendering components.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include <algorithm>

#include "engine/render/mesh_file.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_data.h"
#include "engine/render/texture_loader.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/mesh_builder.h"
#include "platform/render.h"

namespace eng {

// Replaces the whole index list of one sub-mesh. A negative number is ignored, and a number past
// the end adds empty sub-meshes up to it: setting 2 on a mesh that has only 0 leaves 1 empty.
void Mesh::setTriangles(std::vector<uint32_t> t, int subMesh) {
    if (subMesh < 0) return;
    if (triangles_.size() <= static_cast<size_t>(subMesh)) triangles_.resize(static_cast<size_t>(subMesh) + 1);
    triangles_[static_cast<size_t>(subMesh)] = std::move(t);
    ++version_;
}

// Unlike setTriangles, a negative number here means sub-mesh 0, because a reference has to be
// returned. The version goes up at the call, before the caller writes, so fetch the list again for
// each edit instead of keeping the reference, which also dangles once triangles_ grows.
std::vector<uint32_t>& Mesh::editTriangles(int subMesh) {
    const size_t i = static_cast<size_t>(std::max(subMesh, 0));
    if (triangles_.size() <= i) triangles_.resize(i + 1);
    ++version_;
    return triangles_[i];
}

// Empties the vertex lists together with the triangles, so that no index is left pointing at a
// removed vertex. It counts as one change of version.
void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    ++version_;
}

void Camera::reflect(FieldList<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("viewportPosition", &Camera::viewportPosition)
        .field("viewportSize", &Camera::viewportSize)
        .field("clearToSky", &Camera::clearToSky)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask);
}

// own_ is not listed, as it is only run-time bookkeeping of materialArray about which materials
// belong to this renderer.
void MeshRenderer::reflect(FieldList<MeshRenderer>& r) {
    r.field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("farMesh", &MeshRenderer::farMesh)
        .field("farDistance", &MeshRenderer::farDistance)
        .field("drawDistance", &MeshRenderer::drawDistance);
}

void MeshVariant::reflect(FieldList<MeshVariant>& r) {
    r.field("meshes", &MeshVariant::meshes).field("farMeshes", &MeshVariant::farMeshes);
}

// Picks one of the meshes from the object's position, so an object in the same place gets the same
// mesh on every run without any stored choice. Nothing happens without a MeshRenderer or with an
// empty list.
void MeshVariant::onFirstFrame() {
    auto* renderer = getComponent<MeshRenderer>();
    if (!renderer || meshes.empty()) return;
    Vec3 p = transform().position();
    // Positions to the decimetre, mixed: neighbours a few metres apart pick independently.
    auto q = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 10.0f))); };
    // A coordinate of 1.26 becomes 13 here. Negative ones wrap to large unsigned values, and the
    // products wrap too, which is well defined for uint32_t. Changing a constant or the order of
    // these steps would change which mesh existing objects show.
    uint32_t h = q(p.x) * 0x9e3779b1u + q(p.z);
    h = (h ^ (h >> 16)) * 0x85ebca6bu;
    h = (h ^ (h >> 13)) * 0xc2b2ae35u + q(p.y);
    h = (h ^ (h >> 16)) * 0x85ebca6bu;
    h ^= h >> 13;
    const size_t i = h % meshes.size();
    // An entry whose asset is null leaves the renderer with the mesh it already had.
    if (meshes[i].asset) renderer->mesh = meshes[i];
    if (!farMeshes.empty()) {
        // The far mesh is taken with the same index as the near one, so the two lists must pair up
        // entry by entry. By this point the near mesh has already been chosen and stays.
        if (farMeshes.size() != meshes.size()) {
            log::warning("MeshVariant on '", gameObject().name(), "': ", farMeshes.size(), " farMeshes for ",
                         meshes.size(), " meshes; keeping the far mesh it had");
            return;
        }
        if (farMeshes[i].asset) renderer->farMesh = farMeshes[i];
    }
}

// Goes through materialArray, so asking for the first material gives this renderer its own copy in
// every slot, not just the first. Use sharedMaterial to look without copying.
Material* MeshRenderer::material() {
    auto all = materialArray();
    return all.empty() ? nullptr : all[0];
}

// Returns one editable material per slot, each belonging to this renderer alone. An empty slot
// gets a new default material, a shared one is replaced by a copy, and one already owned is
// returned as it is. The pointers do not own anything: they last only while something, normally
// the slot, holds the material.
std::vector<Material*> MeshRenderer::materialArray() {
    std::vector<Material*> out;
    auto owned = [&](const std::shared_ptr<Material>& m) {
        // Only called for a slot that has an asset. An expired entry locks to null and so cannot
        // match it.
        return std::any_of(own_.begin(), own_.end(), [&](const std::weak_ptr<Material>& w) { return w.lock() == m; });
    };
    // own_ holds weak references, so materials that were replaced elsewhere can die; their entries
    // are removed here to stop the list from growing.
    std::erase_if(own_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    for (AssetRef<Material>& m : materials) {
        if (!m.asset) {
            m.asset = std::make_shared<Material>();
            own_.push_back(m.asset);
        } else if (!m.path.empty() || !owned(m.asset)) {
            // A shared asset, or another renderer's copy (cloned objects share their
            // original's): copy it before handing it out for editing.
            m.asset = std::make_shared<Material>(*m.asset);
            if (!m.path.empty()) m.asset->name += " (Instance)";
            // An empty path together with the entry in own_ marks the slot as owned. Without both,
            // the next call would copy again and edits made through the earlier pointer would no
            // longer show.
            m.path.clear();
            own_.push_back(m.asset);
        }
        out.push_back(m.asset.get());
    }
    return out;
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials.clear();
    // The text is not a loadable path. It only has to be non-empty, so that materialArray treats
    // the material as shared and copies it before anyone edits it.
    for (auto& x : m) materials.push_back({"(shared)", std::move(x)});
}

// Returns the slot's material without copying, so an edit through it shows on everything that
// shares it. A slot out of range gives null.
std::shared_ptr<Material> MeshRenderer::sharedMaterial(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= materials.size()) return nullptr;
    return materials[static_cast<size_t>(slot)].asset;
}

void Light::reflect(FieldList<Light>& r) {
    r.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .field("flareSize", &Light::flareSize);
}

// The last three entries bind private members, and rate_ goes by the name rateOverTime, so the
// names here need not match the members.
void ParticleSystem::reflect(FieldList<ParticleSystem>& r) {
    r.field("maxParticles", &ParticleSystem::maxParticles)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSizeScale", &ParticleSystem::endSizeScale)
        .field("endAlpha", &ParticleSystem::endAlpha)
        .field("endTint", &ParticleSystem::endTint)
        .field("sizeVariation", &ParticleSystem::sizeVariation)
        .field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
        .field("speedVariation", &ParticleSystem::speedVariation)
        .field("stretch", &ParticleSystem::stretch)
        .field("drag", &ParticleSystem::drag)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("gravity", &ParticleSystem::gravity)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("material", &ParticleSystem::material)
        .field("emission", &ParticleSystem::emission_)
        .field("rateOverTime", &ParticleSystem::rate_)
        .field("startColor", &ParticleSystem::startColor_);
}

void RadialBlur::reflect(FieldList<RadialBlur>& r) {
    r.field("strength", &RadialBlur::strength)
        .field("samples", &RadialBlur::samples)
        .field("center", &RadialBlur::center);
}

namespace {

// The parameters of a generated mesh or material: "kind:name?a=1&b=2" -> name and options.
struct AssetParams {
    std::string name;
    std::map<std::string, std::string> options;
    // The fallback applies only when the key is absent. A value that is present but not a number
    // counts as 0, since atof returns that.
    float num(const std::string& k, float fallback) const {
        auto it = options.find(k);
        return it == options.end() ? fallback : static_cast<float>(std::atof(it->second.c_str()));
    }
};

// prefix is the length of the kind with its colon, 5 for "mesh:". For "mesh:box?x=2&y=3" the name
// is "box" and the options are x = 2 and y = 3. A part without '=' is skipped, a repeated key
// keeps its last value, and a value may itself contain '=' because the split is at the first one.
AssetParams parseAssetParams(const std::string& path, size_t prefix) {
    AssetParams s;
    std::string rest = path.substr(prefix);
    size_t q = rest.find('?');
    // Without a '?' q is npos, and substr then takes the whole rest as the name.
    s.name = rest.substr(0, q);
    if (q != std::string::npos) {
        std::stringstream ss(rest.substr(q + 1));
        std::string kv;
        while (std::getline(ss, kv, '&')) {
            size_t e = kv.find('=');
            if (e != std::string::npos) s.options[kv.substr(0, e)] = kv.substr(e + 1);
        }
    }
    return s;
}

std::shared_ptr<Mesh> toMesh(const render::MeshData& d, const std::string& name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->setVertices(d.positions);
    m->setNormals(d.normals);
    m->setUv(d.uvs);
    // Colours are passed on only if there is one for each vertex; otherwise the mesh gets none.
    if (d.colors.size() == d.positions.size() && !d.colors.empty()) {
        std::vector<uint32_t> c;
        c.reserve(d.colors.size());
        for (const render::Color32& x : d.colors)
            c.push_back(uint32_t{x.r} | uint32_t{x.g} << 8 | uint32_t{x.b} << 16 | uint32_t{x.a} << 24);
        m->setColors32(std::move(c));
    }
    for (int s = 0; s < d.subMeshCount(); ++s) {
        render::SubMesh sm = d.subMesh(s);
        // Each sub-mesh gets its own copy of its slice of the shared index list. The values stay
        // as they are, since all sub-meshes use the same vertices.
        m->setTriangles({d.indices.begin() + sm.firstIndex, d.indices.begin() + sm.firstIndex + sm.indexCount}, s);
    }
    return m;
}

// What a model file that cannot be read shows instead: a metre cube in magenta, which no
// real model is, so the fault is seen at once (the one log line names the file).
std::shared_ptr<Mesh> standIn(const std::string& path) {
    render::MeshData d = render::mesh::box({1, 1, 1});
    for (Vec3& p : d.positions) p.y += 0.5f;
    // One colour per position, as toMesh would otherwise leave the colours out.
    d.colors.assign(d.positions.size(), render::Color32{255, 0, 255, 255});
    auto m = toMesh(d, path + " (missing)");
    return m;
}

std::shared_ptr<Mesh> loadMesh(const std::string& path) {
    // The length test keeps size() - 5 from wrapping on short paths and turns away a bare ".mesh".
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".mesh") == 0) {
        const std::string file = Resources::resolve(path);
        render::MeshData d;
        std::string err;
        if (file.empty()) err = "not a safe content path";
        // An empty result from resolve skips the read, so the message set just above reaches the
        // log. Otherwise err carries the reason from readMeshFile.
        if (!file.empty() && render::readMeshFile(file, d, err)) return toMesh(d, path);
        log::error("Mesh '", path, "': ", err, "; showing a magenta cube in its place");
        return standIn(path);
    }
    if (path.rfind("mesh:", 0) != 0) {
        log::error("Mesh '", path, "': expected a generated mesh (\"mesh:box\", ...) or a content file \"<path>.mesh\"");
        return nullptr;
    }
    AssetParams s = parseAssetParams(path, 5);
    using namespace render::mesh;
    if (s.name == "box") return toMesh(box({s.num("x", 1), s.num("y", 1), s.num("z", 1)}), path);
    if (s.name == "plane") return toMesh(plane(s.num("x", 10), s.num("z", 10), static_cast<int>(s.num("cells", 1)), s.num("uv", 1)), path);
    if (s.name == "sphere") return toMesh(sphere(s.num("radius", 0.5f)), path);
    if (s.name == "cylinder") return toMesh(cylinder(s.num("radius", 0.5f), s.num("length", 1)), path);
    if (s.name == "cone") return toMesh(cone(s.num("radius", 0.5f), s.num("height", 1)), path);
    if (s.name == "wheel")
        return toMesh(wheel({.radius = s.num("radius", 0.5f), .width = s.num("width", 0.35f),
                             .rimRadius = s.num("rim", s.num("radius", 0.5f) * 0.6f)}), path);
    if (s.name == "truck") return toMesh(truckBody({.length = s.num("length", 6), .width = s.num("width", 2.3f)}), path);
    if (s.name == "tree") return toMesh(tree(s.num("height", 6)), path);
    if (s.name == "barrier") return toMesh(barrier(s.num("length", 3)), path);
    if (s.name == "trafficcone") return toMesh(trafficCone(s.num("height", 0.7f)), path);
    if (s.name == "arrow")
        return toMesh(arrow(s.num("length", 1.6f), s.num("width", 1.1f), s.num("thickness", 0.18f), s.num("rim", 0.08f)), path);
    if (s.name == "arrowboard") return toMesh(arrowBoard(s.num("width", 3), s.num("height", 1)), path);
    log::error("Mesh '", path, "': unknown generated mesh \"", s.name, "\"");
    return nullptr;
}

std::shared_ptr<Texture> toTexture(const render::TextureData& d, const std::string& name) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = d.width;
    t->height = d.height;
    t->rgba.resize(d.pixels.size() * 4);
    // A raw copy that relies on a pixel being exactly four bytes, in the same channel order as
    // rgba.
    std::memcpy(t->rgba.data(), d.pixels.data(), t->rgba.size());
    return t;
}

// Three names are generated in memory; anything else is a PNG file, absolute if it starts with '/'
// and below the content root otherwise.
std::shared_ptr<Texture> loadTexture(const std::string& path) {
    using render::TextureData;
    if (path == "texture:white") return toTexture(TextureData::solid(4, 4, Color::white()), path);
    if (path == "texture:dot") return toTexture(TextureData::softDot(32), path);
    if (path == "texture:checker")
        return toTexture(TextureData::checker(64, 64, 8, {1, 0, 1, 1}, {0.05f, 0.05f, 0.05f, 1}), path);
    std::string file = path.rfind('/', 0) == 0 ? path : Resources::contentRoot() + "/" + path;
    // The file and its header are read now, so its size is known and a missing or unreadable
    // file is reported here; the pixels are decoded on a loader thread meanwhile. A run that
    // draws nothing checks the file's chunks but keeps only the size.
    std::vector<uint8_t> bytes;
    std::string error;
    int width = 0, height = 0;
    // Read once, so that the probe and the branch at the end act on the same answer.
    const bool kept = render::texturePixelsKept();
    if (!render::readFileBytes(file, bytes, error) ||
        !render::probePng(bytes.data(), bytes.size(), width, height, !kept, error)) {
        log::error("Texture '", path, "': ", error, "; showing the magenta checker in its place");
        // The checker is generated above without touching a file, so this call cannot recurse
        // again. The texture returned carries the checker's name, not the requested path.
        return loadTexture("texture:checker");
    }
    auto t = std::make_shared<Texture>();
    t->name = path;
    t->width = width;
    t->height = height;
    // The bytes are moved into the decoder, so they must not be used after this.
    if (kept) render::decodeLater(*t, std::move(bytes));
    else t->pixelsLeftOut = true;
    return t;
}

std::shared_ptr<Material> loadMaterial(const std::string& path) {
    if (path.rfind("material:", 0) != 0) {
        log::error("Material '", path, "': expected \"material:<Shader>?r=..&texture=..\"");
        return nullptr;
    }
    AssetParams s = parseAssetParams(path, 9);
    auto m = std::make_shared<Material>();
    m->name = path;
    // "material:?r=0.5" has an empty name and so gets the Standard shader; the channels it leaves
    // out stay at 1, giving (0.5, 1, 1, 1).
    m->shader = s.name.empty() ? "Standard" : s.name;
    m->color = {s.num("r", 1), s.num("g", 1), s.num("b", 1), s.num("a", 1)};
    auto t = s.options.find("texture");
    // The texture goes through Assets and so through the loader registered below. Its value is cut
    // at '&', so a texture path given here cannot contain one.
    if (t != s.options.end()) m->mainTexture = Assets::load<Texture>(t->second);
    return m;
}

}  // namespace

// Call this before loading scenes or assets that use these types. The loaders are handed over as
// plain functions, which is the only way the file-local ones above are reached from outside.
void registerRenderComponents() {
    registerComponent<Camera>();
    registerComponent<MeshRenderer>();
    registerComponent<Light>();
    registerComponent<ParticleSystem>();
    registerComponent<RadialBlur>();
    registerComponent<Environment>();
    registerComponent<MeshVariant>();
    Assets::registerLoader<Mesh>(loadMesh);
    Assets::registerLoader<Texture>(loadTexture);
    Assets::registerLoader<Material>(loadMaterial);
}

}  // namespace eng
