#include "race/track/track_look.h"

#include <cmath>
#include <map>

#include "platform/math.h"

namespace race {

namespace {

// A square texture of `size` pixels whose colour comes from `shade(x, y)`.
template <typename F>
std::shared_ptr<eng::Texture> makeTexture(const std::string& name, int size, F shade) {
    auto t = std::make_shared<eng::Texture>();
    t->name = name;
    t->width = t->height = size;
    t->rgba.resize(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            eng::Color c = shade(x, y);
            uint8_t* p = &t->rgba[static_cast<size_t>((y * size + x) * 4)];
            p[0] = static_cast<uint8_t>(eng::clamp01(c.r) * 255);
            p[1] = static_cast<uint8_t>(eng::clamp01(c.g) * 255);
            p[2] = static_cast<uint8_t>(eng::clamp01(c.b) * 255);
            p[3] = 255;
        }
    return t;
}

// Small-scale grain that tiles: noise sampled on a torus of the texture's size.
float grain(int x, int y, int size, float scale) {
    float u = static_cast<float>(x) / static_cast<float>(size), v = static_cast<float>(y) / static_cast<float>(size);
    float a = u * 2 * eng::kPi, b = v * 2 * eng::kPi;
    float n1 = eng::perlinNoise(std::cos(a) * scale + 17.f, std::sin(a) * scale + std::cos(b) * scale);
    float n2 = eng::perlinNoise(std::sin(b) * scale + 3.f, std::cos(a + b) * scale * 0.5f + 9.f);
    return 0.5f * (n1 + n2);
}

eng::Color noisy(eng::Color base, float amount, int x, int y, int size, float scale) {
    float g = (grain(x, y, size, scale) - 0.5f) * 2 * amount;
    return {base.r + g, base.g + g, base.b + g, 1};
}

std::shared_ptr<eng::Material> material(const std::string& name, eng::Color colour, std::shared_ptr<eng::Texture> tex) {
    auto m = std::make_shared<eng::Material>();
    m->name = name;
    m->shader = "Standard";
    m->color = colour;
    m->mainTexture = std::move(tex);
    return m;
}

const std::map<std::string, std::shared_ptr<eng::Material>>& library() {
    static const std::map<std::string, std::shared_ptr<eng::Material>> lib = [] {
        std::map<std::string, std::shared_ptr<eng::Material>> m;
        constexpr int n = 64;
        // Asphalt: dark grain with a faint centre line every 12 m (the road's uv repeat).
        m["asphalt"] = material("Asphalt", eng::Color::white(), makeTexture("Asphalt", n, [](int x, int y) {
            eng::Color c = noisy({0.24f, 0.24f, 0.26f, 1}, 0.05f, x, y, n, 6);
            bool dash = std::abs(x - n / 2) <= 0 && y < n / 2;
            return dash ? eng::Color{0.85f, 0.85f, 0.8f, 1} : c;
        }));
        m["kerb"] = material("Kerb", eng::Color::white(), makeTexture("Kerb", n, [](int, int y) {
            return (y / (n / 8)) % 2 == 0 ? eng::Color{0.85f, 0.12f, 0.1f, 1} : eng::Color{0.95f, 0.95f, 0.95f, 1};
        }));
        m["grass"] = material("Grass", eng::Color::white(), makeTexture("Grass", n, [](int x, int y) {
            return noisy({0.30f, 0.55f, 0.24f, 1}, 0.07f, x, y, n, 4);
        }));
        m["ground"] = material("Ground", eng::Color::white(), makeTexture("Ground", n, [](int x, int y) {
            return noisy({0.27f, 0.48f, 0.22f, 1}, 0.06f, x, y, n, 3);
        }));
        m["sand"] = material("Sand", eng::Color::white(), makeTexture("Sand", n, [](int x, int y) {
            return noisy({0.82f, 0.72f, 0.5f, 1}, 0.06f, x, y, n, 8);
        }));
        m["gravel"] = material("Gravel", eng::Color::white(), makeTexture("Gravel", n, [](int x, int y) {
            return noisy({0.58f, 0.56f, 0.52f, 1}, 0.12f, x, y, n, 12);
        }));
        m["dirt"] = material("Dirt", eng::Color::white(), makeTexture("Dirt", n, [](int x, int y) {
            return noisy({0.5f, 0.38f, 0.26f, 1}, 0.08f, x, y, n, 7);
        }));
        m["snow"] = material("Snow", eng::Color::white(), makeTexture("Snow", n, [](int x, int y) {
            return noisy({0.9f, 0.93f, 0.97f, 1}, 0.04f, x, y, n, 5);
        }));
        // Barriers: concrete with a red and white band along the top.
        m["barrier"] = material("Barrier", eng::Color::white(), makeTexture("Barrier", n, [](int x, int y) {
            if (y > n * 3 / 4) return (x / (n / 4)) % 2 == 0 ? eng::Color{0.85f, 0.15f, 0.12f, 1} : eng::Color{0.95f, 0.95f, 0.95f, 1};
            return noisy({0.7f, 0.7f, 0.68f, 1}, 0.04f, x, y, n, 6);
        }));
        return m;
    }();
    return lib;
}

std::shared_ptr<eng::Material> byTag(const std::string& tag) {
    const auto& lib = library();
    if (auto it = lib.find(tag); it != lib.end()) return it->second;
    if (tag == "street" || tag == "asphalt" || tag == "road") return lib.at("asphalt");
    return lib.at("grass");
}

}  // namespace

std::shared_ptr<eng::Mesh> renderMesh(const eng::render::MeshData& d, const std::string& name) {
    auto m = std::make_shared<eng::Mesh>();
    m->name = name;
    m->setVertices(d.positions);
    m->setNormals(d.normals);
    m->setUv(d.uvs);
    for (int s = 0; s < d.subMeshCount(); ++s) {
        eng::render::SubMesh sm = d.subMesh(s);
        m->setTriangles({d.indices.begin() + sm.firstIndex, d.indices.begin() + sm.firstIndex + sm.indexCount}, s);
    }
    return m;
}

std::vector<std::shared_ptr<eng::Material>> surfaceMaterials(const std::string& objectName, const std::string& tag) {
    const auto& lib = library();
    if (objectName.rfind("Road", 0) == 0) return {byTag(tag), lib.at("kerb")};
    if (objectName == "Barriers") return {lib.at("barrier")};
    if (objectName == "Ground") return {tag == "grass" ? lib.at("ground") : byTag(tag)};
    return {byTag(tag)};
}

}  // namespace race
