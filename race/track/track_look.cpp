#include "race/track/track_look.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"
#include "platform/resources.h"

namespace race {

namespace {

// Which ground material a surface tag draws with.
std::string groundSurface(const std::string& tag) {
    if (tag == "street" || tag == "road" || tag == "asphalt") return "asphalt";
    for (const char* s : {"kerb", "grass", "dirt", "gravel", "sand", "snow", "concrete"})
        if (tag == s) return s;
    return "grass";
}

std::shared_ptr<eng::Material> barrierMaterial() {
    static const std::shared_ptr<eng::Material> m = [] {
        auto b = std::make_shared<eng::Material>();
        b->name = "Barrier";
        b->mainTexture = eng::Assets::load<eng::Texture>("textures/props/barrier.png");
        return b;
    }();
    return m;
}

// Slow light and dark patches over tens of metres, so a tiling texture does not show its
// repeats across a field; the asphalt gets a weaker version (rubbered and fresh stretches).
uint32_t groundShade(eng::Vec3 p, float amount) {
    float n = (eng::perlinNoise(p.x / 47.0f + 31.7f, p.z / 47.0f + 5.3f) - 0.5f) * 2.0f * amount +
              (eng::perlinNoise(p.x / 13.0f + 7.1f, p.z / 13.0f + 71.9f) - 0.5f) * amount;
    float k = std::clamp(1.0f + n, 0.0f, 1.0f);
    // A little warmer where lighter, cooler where darker.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(k * (1.0f + n * 0.15f)) | byte(k) << 8 | byte(k * (1.0f - n * 0.2f)) << 16 | 0xffu << 24;
}

}  // namespace

std::shared_ptr<eng::Mesh> renderMesh(const eng::render::MeshData& d, const std::string& name, const std::string& objectName) {
    auto m = std::make_shared<eng::Mesh>();
    m->name = name;
    m->setVertices(d.positions);
    m->setNormals(d.normals);
    const bool road = objectName.rfind("Road", 0) == 0, wall = objectName == "Barriers";
    if (road || wall) {
        m->setUv(d.uvs);
    } else {
        // Verges, run-off and ground: the texture laid flat on the world, 10 m a repeat, so it
        // has the same scale on every piece whatever the strip's own uvs.
        std::vector<eng::Vec2> uv;
        uv.reserve(d.positions.size());
        for (eng::Vec3 p : d.positions) uv.push_back({p.x / 10.0f, p.z / 10.0f});
        m->setUv(std::move(uv));
    }
    if (!wall) {
        std::vector<uint32_t> colours;
        colours.reserve(d.positions.size());
        for (eng::Vec3 p : d.positions) colours.push_back(groundShade(p, road ? 0.05f : 0.14f));
        m->setColors32(std::move(colours));
    }
    for (int s = 0; s < d.subMeshCount(); ++s) {
        eng::render::SubMesh sm = d.subMesh(s);
        m->setTriangles({d.indices.begin() + sm.firstIndex, d.indices.begin() + sm.firstIndex + sm.indexCount}, s);
    }
    return m;
}

std::vector<std::shared_ptr<eng::Material>> surfaceMaterials(const std::string& objectName, const std::string& tag) {
    if (objectName.rfind("Road", 0) == 0) return {eng::groundMaterial(groundSurface(tag)), eng::groundMaterial("kerb")};
    if (objectName == "Barriers") return {barrierMaterial()};
    return {eng::groundMaterial(groundSurface(tag))};
}

}  // namespace race
