// The scenery and track-side props: each kind in a few variants (shape, size and colour), as
// meshes under meshes/props/ and a template under resources/Props/ that picks a variant by
// where it stands (MeshVariant). Standing on y = 0, facing +z (the side the road is on for
// track-side pieces that have a front). Colours are in the vertices; banners and the gantry
// read their pictures from the props atlas.

#include <cmath>

#include "platform/mesh_builder.h"
#include "tools/art/props.h"

namespace art {

namespace {

using Make = void (*)(PropKit&, int variant);

Color jitterColour(PropKit& k, Color c, float amount) {
    float r = k.random(-amount, amount), g = k.random(-amount, amount), b = k.random(-amount, amount);
    return {c.r * (1 + r), c.g * (1 + g), c.b * (1 + b), 1};
}

const Color kBark{0.36f, 0.25f, 0.16f, 1}, kPine{0.16f, 0.34f, 0.17f, 1}, kLeaf{0.27f, 0.46f, 0.18f, 1};
const Color kRock{0.5f, 0.48f, 0.45f, 1}, kSnow{0.93f, 0.95f, 0.99f, 1}, kTyre{0.07f, 0.07f, 0.075f, 1};
const Color kSteel{0.62f, 0.64f, 0.67f, 1}, kDark{0.2f, 0.21f, 0.23f, 1};

// ---- Trees, bushes, rocks ----

void pine(PropKit& k, int v, bool snowy) {
    float h = k.random(7, 11) * (1.0f + 0.08f * static_cast<float>(v));
    k.column({0, 0, 0}, 0.22f * h / 9, h * 0.35f, kBark, 6);
    Color green = jitterColour(k, kPine, 0.18f);
    int tiers = 3 + v % 2;
    for (int t = 0; t < tiers; ++t) {
        float f = static_cast<float>(t) / static_cast<float>(tiers);
        float r = h * (0.3f - 0.19f * f) * k.random(0.9f, 1.1f);
        k.cone({0, h * (0.22f + 0.2f * f), 0}, r, h * (0.5f - 0.1f * f), green, 8);
        if (snowy) k.cone({0, h * (0.42f + 0.2f * f), 0}, r * 0.55f, h * (0.3f - 0.06f * f), kSnow, 8);
    }
}

void pineTree(PropKit& k, int v) { pine(k, v, false); }
void snowyPine(PropKit& k, int v) { pine(k, v, true); }

// A broadleaf tree: a stout trunk with a crown of lumps ("Tree", the hills' tree).
void broadleaf(PropKit& k, int v) {
    float h = k.random(6, 9);
    bool birch = v == 2;
    Color bark = birch ? Color{0.85f, 0.84f, 0.8f, 1} : kBark;
    k.column({0, 0, 0}, birch ? 0.14f : 0.26f, h * 0.55f, bark, 7);
    Color leaf = jitterColour(k, birch ? Color{0.42f, 0.56f, 0.22f, 1} : v == 1 ? Color{0.32f, 0.45f, 0.15f, 1} : kLeaf, 0.12f);
    int lumps = 4 + v;
    for (int i = 0; i < lumps; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(lumps) * 6.283f + k.random(0, 0.8f);
        float d = i == 0 ? 0 : h * k.random(0.12f, 0.22f);
        Vec3 c{std::cos(a) * d, h * k.random(0.62f, 0.82f) + (i == 0 ? h * 0.08f : 0), std::sin(a) * d};
        k.lump(c, h * (i == 0 ? 0.3f : 0.22f) * (birch ? 0.8f : 1.0f), {1, 0.8f, 1}, 0.18f, leaf);
    }
}

void bush(PropKit& k, int v) {
    Color leaf = jitterColour(k, v == 2 ? Color{0.36f, 0.44f, 0.2f, 1} : kLeaf, 0.15f);
    int lumps = 2 + v;
    for (int i = 0; i < lumps; ++i) {
        float a = k.random(0, 6.283f), d = i == 0 ? 0 : k.random(0.6f, 1.1f);
        float r = k.random(0.8f, 1.2f) * (i == 0 ? 1.25f : 1.0f);
        k.lump({std::cos(a) * d, r * 0.6f, std::sin(a) * d}, r, {1, 0.75f, 1}, 0.2f, leaf);
    }
}

void dryBush(PropKit& k, int v) {
    Color dry = jitterColour(k, {0.55f, 0.46f, 0.28f, 1}, 0.1f);
    for (int i = 0; i < 2 + v; ++i) {
        float a = k.random(0, 6.283f), d = i == 0 ? 0 : k.random(0.3f, 0.6f);
        k.lump({std::cos(a) * d, 0.35f, std::sin(a) * d}, k.random(0.4f, 0.6f), {1, 0.6f, 1}, 0.35f, dry);
    }
}

void rockShape(PropKit& k, int v, float size, Color top, float topShare) {
    Color c = jitterColour(k, v == 1 ? Color{0.52f, 0.45f, 0.38f, 1} : kRock, 0.1f);
    k.lump({0, size * 0.35f, 0}, size, {1.0f, k.random(0.55f, 0.8f), k.random(0.8f, 1.1f)}, 0.22f, c, top, topShare);
    if (v == 2) k.lump({size * 0.8f, size * 0.2f, size * 0.3f}, size * 0.45f, {1, 0.7f, 1}, 0.25f, c, top, topShare);
}

void rock(PropKit& k, int v) { rockShape(k, v, k.random(0.7f, 1.1f), {}, 0); }
void boulder(PropKit& k, int v) { rockShape(k, v, k.random(1.6f, 2.3f), {0.3f, 0.42f, 0.22f, 1}, v == 0 ? 0.3f : 0); }
void snowRock(PropKit& k, int v) { rockShape(k, v, k.random(0.9f, 1.5f), kSnow, 0.45f); }

void cactus(PropKit& k, int v) {
    Color c = jitterColour(k, {0.25f, 0.45f, 0.24f, 1}, 0.1f);
    float h = k.random(3.2f, 5.0f);
    k.column({0, 0, 0}, 0.32f, h, c, 8);
    k.lump({0, h, 0}, 0.32f, {1, 0.6f, 1}, 0.0f, c);
    for (int arm = 0; arm < 1 + v % 2 + (v == 2); ++arm) {
        float side = arm % 2 == 0 ? 1.0f : -1.0f, at = h * k.random(0.35f, 0.6f), up = h * k.random(0.25f, 0.4f);
        k.column({0, at, 0}, 0.2f, 0.7f, c, 6, 0, -90 * side);
        k.column({0.7f * side, at - 0.05f, 0}, 0.2f, up, c, 6);
        k.lump({0.7f * side, at + up, 0}, 0.2f, {1, 0.6f, 1}, 0.0f, c);
    }
}

void palmTree(PropKit& k, int v) {
    float h = k.random(7, 10);
    float lean = k.random(-12, 12);
    for (int s = 0; s < 4; ++s)
        k.column({std::sin(lean * 0.0175f) * h * s / 4.0f, h * s / 4.0f, 0}, 0.22f - 0.02f * s, h / 4.0f + 0.1f,
                 {0.5f, 0.4f, 0.28f, 1}, 6, 0, -lean * 0.5f);
    Vec3 top{std::sin(lean * 0.0175f) * h, h, 0};
    Color frond = jitterColour(k, {0.24f, 0.45f, 0.18f, 1}, 0.1f);
    for (int f = 0; f < 6 + v; ++f) {
        float yaw = static_cast<float>(f) * 360.0f / static_cast<float>(6 + v);
        k.add(eng::render::mesh::box({1.1f, 0.06f, 3.4f}), Mat4::trs(top + Quat::euler(0, yaw, 0) * Vec3{0, -0.5f, 1.4f},
                                                                      Quat::euler(25, yaw, 0), Vec3::one()), frond, 0.1f);
    }
}

void deadTree(PropKit& k, int v) {
    Color c = jitterColour(k, {0.42f, 0.36f, 0.3f, 1}, 0.08f);
    float h = k.random(4, 6.5f);
    k.column({0, 0, 0}, 0.2f, h, c, 6, 0, k.random(-5, 5));
    for (int b = 0; b < 3 + v; ++b) {
        float at = h * k.random(0.4f, 0.85f), side = b % 2 ? 1.0f : -1.0f;
        k.column({0, at, 0}, 0.08f, h * 0.35f, c, 5, k.random(-20, 20), side * k.random(35, 60));
    }
}

void mesa(PropKit& k, int v) {
    Color c = jitterColour(k, {0.66f, 0.42f, 0.28f, 1}, 0.08f);
    float w = k.random(8, 14);
    k.lump({0, w * 0.25f, 0}, w, {1, 0.5f + 0.1f * v, 0.8f}, 0.12f, c, {0.76f, 0.55f, 0.38f, 1}, 0.2f);
}

void snowBank(PropKit& k, int v) {
    for (int i = 0; i < 2 + v; ++i)
        k.lump({k.random(-1.5f, 1.5f), 0.1f, k.random(-0.6f, 0.6f)}, k.random(0.9f, 1.5f), {1.4f, 0.45f, 0.8f}, 0.1f, kSnow);
}

// ---- Track-side ----

// A tyre: a short fat column, for walls and stacks, painted with a band of `band` colour
// every so often.
void tyre(PropKit& k, Vec3 base, Color band) {
    k.column(base, 0.42f, 0.26f, kTyre, 10);
    k.column(base + Vec3{0, 0.26f, 0}, 0.3f, 0.005f, band, 10);
}

void tyreStack(PropKit& k, int v) {
    for (int i = 0; i < 4 + v % 2; ++i) tyre(k, {k.random(-0.04f, 0.04f), 0.26f * i, k.random(-0.04f, 0.04f)}, i == 3 ? Color{0.9f, 0.9f, 0.9f, 1} : kTyre);
}

// A wall of tyres bolted together, 6 m along x, three high, the front row's band painted.
void tyreWall(PropKit& k, int v) {
    Color paint = v == 0 ? Color{0.9f, 0.12f, 0.1f, 1} : v == 1 ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.1f, 0.4f, 0.9f, 1};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 7; ++i) tyre(k, {-3.0f + i * 0.86f + (row % 2) * 0.2f, row * 0.26f, 0}, (i + row) % 2 ? paint : kTyre);
    k.box({0, 0, 0.55f}, {6.2f, 0.8f, 0.08f}, {0.08f, 0.08f, 0.09f, 1});  // the belt across the front
}

// A catch fence: posts every 3 m along 9 m of x and three wire rails.
void fence(PropKit& k, int v) {
    const Color post = v == 1 ? Color{0.3f, 0.45f, 0.3f, 1} : kSteel;
    for (int i = 0; i < 4; ++i) k.column({-4.5f + 3.0f * i, 0, 0}, 0.06f, 2.6f, post, 6);
    for (int r = 0; r < 4; ++r) k.box({0, 0.4f + 0.68f * r, 0}, {9.0f, 0.06f, 0.06f}, {0.72f, 0.74f, 0.76f, 1});
    k.box({0, 0, 0}, {9.0f, 0.35f, 0.12f}, {0.55f, 0.55f, 0.53f, 1});  // a low concrete sill
}

// A marshal's post: a small hut on legs with its flag pole, facing +z.
void marshalPost(PropKit& k, int v) {
    Color wall = v == 1 ? Color{0.92f, 0.55f, 0.12f, 1} : Color{0.9f, 0.9f, 0.88f, 1};
    k.box({0, 0.5f, 0}, {2.2f, 2.2f, 1.8f}, wall, 0, 0.03f);
    k.box({0, 2.7f, 0}, {2.6f, 0.15f, 2.2f}, {0.2f, 0.24f, 0.3f, 1});
    k.box({0, 1.4f, 0.91f}, {1.6f, 0.7f, 0.02f}, {0.18f, 0.26f, 0.34f, 1});  // the window
    for (float x : {-0.9f, 0.9f})
        for (float z : {-0.7f, 0.7f}) k.box({x, 0, z}, {0.12f, 0.5f, 0.12f}, kDark);
    k.column({1.4f, 0, 0.9f}, 0.04f, 4.2f, kSteel, 5);
    k.box({1.8f, 3.6f, 0.9f}, {0.8f, 0.5f, 0.02f}, v == 2 ? Color{0.95f, 0.85f, 0.1f, 1} : Color{0.1f, 0.55f, 0.2f, 1});
}

// A grandstand, 14 m along x, its front (+z) to the road: stepped tiers with a crowd in many
// colours, a back wall, a roof on posts.
void grandstand(PropKit& k, int v) {
    const Color tierA{0.72f, 0.72f, 0.75f, 1}, seatA = v == 1 ? Color{0.85f, 0.2f, 0.15f, 1} : Color{0.2f, 0.42f, 0.82f, 1};
    for (int t = 0; t < 5; ++t) {
        k.box({0, 0.6f * t, 1.2f - 1.1f * t}, {14, 0.6f, 1.1f}, tierA, 0, 0.02f);
        k.box({0, 0.6f * t + 0.6f, 1.2f - 1.1f * t - 0.25f}, {14, 0.25f, 0.5f}, seatA, 0, 0.05f);
        for (int s = 0; s < 20; ++s) {
            if (k.random(0, 1) < 0.25f) continue;  // empty seats
            Color shirt{k.random(0.1f, 1), k.random(0.1f, 1), k.random(0.1f, 1), 1};
            float x = -6.6f + 0.7f * s + k.random(-0.1f, 0.1f);
            k.box({x, 0.6f * t + 0.85f, 1.2f - 1.1f * t - 0.2f}, {0.4f, 0.55f, 0.3f}, shirt);
            k.box({x, 0.6f * t + 1.4f, 1.2f - 1.1f * t - 0.2f}, {0.22f, 0.22f, 0.22f}, {0.85f, 0.66f, 0.5f, 1});
        }
    }
    k.box({0, 0, -4.6f}, {14.4f, 5.0f, 0.3f}, {0.6f, 0.6f, 0.64f, 1});
    for (float x : {-7.0f, 0.0f, 7.0f}) k.box({x, 0, -4.2f}, {0.25f, 6.6f, 0.25f}, kDark);
    k.add(eng::render::mesh::box({15.5f, 0.2f, 6.8f}), Mat4::trs({0, 6.7f, -1.4f}, Quat::euler(-7, 0, 0), Vec3::one()),
          v == 2 ? Color{0.2f, 0.5f, 0.3f, 1} : Color{0.85f, 0.22f, 0.16f, 1});
}

// A banner on two poles, 6 m wide, its picture (one of the atlas's banner rows) facing +z.
void banner(PropKit& k, int v) {
    for (float x : {-3.1f, 3.1f}) k.column({x, 0, 0}, 0.06f, 2.4f, kSteel, 6);
    MeshData panel = eng::render::mesh::box({6.0f, 1.2f, 0.04f});
    // The atlas: banner designs in rows of 64 px from v = 0.25; the front face (+z) shows it.
    const float v0 = 0.25f + 0.125f * static_cast<float>(v), v1 = v0 + 0.125f;
    for (size_t i = 0; i < panel.positions.size(); ++i) {
        if (panel.normals[i].z > 0.5f || panel.normals[i].z < -0.5f) {
            float u = panel.positions[i].x / 6.0f + 0.5f;
            if (panel.normals[i].z < 0) u = 1 - u;
            panel.uvs[i] = {u, panel.positions[i].y > 0 ? v0 : v1};
        } else {
            panel.uvs[i] = kWhiteUv;
        }
    }
    k.add(panel, Mat4::trs({0, 1.7f, 0}, Quat::identity(), Vec3::one()), Color::white(), 0, true);
}

// The start (and finish) gantry across the road: lattice towers either side, a beam with the
// chequered band from the atlas and, at the start, five red lights over the grid.
void gantry(PropKit& k, bool start) {
    for (float x : {-11.0f, 11.0f}) {
        k.box({x, 0, 0}, {0.9f, 7.2f, 0.9f}, {0.85f, 0.86f, 0.88f, 1}, 0, 0.02f);
        for (int r = 1; r < 7; ++r) k.box({x, r * 1.0f, 0.46f}, {0.7f, 0.08f, 0.02f}, kDark);
        k.box({x, 0, 0}, {1.4f, 0.3f, 1.4f}, {0.5f, 0.5f, 0.52f, 1});
    }
    MeshData beam = eng::render::mesh::box({23.0f, 1.6f, 0.8f});
    for (size_t i = 0; i < beam.positions.size(); ++i) {
        bool face = std::fabs(beam.normals[i].z) > 0.5f;
        // Chequer row of the atlas (v 0.125..0.25), eight repeats across the beam.
        beam.uvs[i] = face ? Vec2{(beam.positions[i].x / 23.0f + 0.5f) * 1.0f, beam.positions[i].y > 0 ? 0.13f : 0.245f} : kWhiteUv;
    }
    k.add(beam, Mat4::trs({0, 7.0f, 0}, Quat::identity(), Vec3::one()), Color::white(), 0, true);
    if (!start) return;
    k.box({0, 5.6f, -0.1f}, {5.2f, 0.9f, 0.5f}, {0.08f, 0.08f, 0.09f, 1});
    for (int l = 0; l < 5; ++l) k.lump({-2.0f + l * 1.0f, 6.05f, -0.38f}, 0.28f, {1, 1, 0.4f}, 0.0f, {1.0f, 0.1f, 0.06f, 1});
}

void startArch(PropKit& k, int) { gantry(k, true); }
void finishArch(PropKit& k, int) { gantry(k, false); }

// Beyond this (scaled by the quality level's detail distance) a prop draws its far version: a
// 9 m tree is then under a tenth of a 720-pixel-high view, where its fewer facets do not show.
constexpr float kFarDistance = 70;

struct Kind {
    const char* name;
    Make make;
    int variants;
    float drawDistance;  // m
    bool textured;       // reads the props atlas
    bool far = true;     // has a far version (not the big ones, which fill a view at 70 m)
};

const Kind kKinds[] = {
    {"Tree", broadleaf, 3, 520, false},       {"PineTree", pineTree, 3, 520, false},
    {"SnowyPine", snowyPine, 3, 520, false},  {"Bush", bush, 3, 180, false},
    {"DryBush", dryBush, 3, 180, false},      {"Rock", rock, 3, 260, false},
    {"Boulder", boulder, 3, 400, false},      {"SnowRock", snowRock, 3, 300, false},
    {"Cactus", cactus, 3, 400, false},        {"PalmTree", palmTree, 3, 520, false},
    {"DeadTree", deadTree, 3, 400, false},    {"Mesa", mesa, 2, 900, false, false},
    {"SnowBank", snowBank, 2, 220, false},    {"TyreStack", tyreStack, 2, 220, false},
    {"TyreWall", tyreWall, 3, 300, false},    {"Fence", fence, 2, 260, false},
    {"MarshalPost", marshalPost, 3, 300, false}, {"Grandstand", grandstand, 3, 700, false},
    {"Banner", banner, 4, 300, true},         {"StartArch", startArch, 1, 900, true, false},
    {"FinishArch", finishArch, 1, 900, true, false},
};

}  // namespace

std::vector<PropModel> propModels() {
    std::vector<PropModel> out;
    uint32_t seed = 1;
    for (const Kind& kind : kKinds) {
        PropModel p{.name = kind.name, .drawDistance = kind.drawDistance, .textured = kind.textured};
        size_t near = 0, far = 0;
        for (int v = 0; v < kind.variants; ++v) {
            PropKit k(seed++ * 7919u);
            kind.make(k, v);
            near += k.mesh().indices.size();
            far += k.far().indices.size();
            p.variants.push_back(std::move(k.mesh()));
            p.farVariants.push_back(std::move(k.far()));
        }
        // A far version is worth its files where it has at most two thirds of the triangles.
        if (kind.far && far * 3 <= near * 2) p.farDistance = kFarDistance;
        else p.farVariants.clear();
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace art
