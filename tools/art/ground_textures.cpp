// The ground surfaces. Each texture tiles; the track meshes give them their scale (the asphalt
// spans the road's width across u and 12 m along v; the others cover about 10 m). Detail is
// fine and of low contrast, with no feature that stands out, so the repeats do not show; the
// track look adds slow colour changes over tens of metres on top.

#include <algorithm>
#include <cmath>

#include "tools/art/art.h"
#include "tools/art/noise.h"

namespace art {

namespace {

constexpr int kSize = 512;

float fract(float x) { return x - std::floor(x); }

Color asphalt(float u, float v) {
    // Base: dark blue-grey, with broad patches of older and newer surface.
    float patch = fbm(u * 3, v * 3, 3, 4, 11);
    Color c = mixc({0.20f, 0.205f, 0.22f, 1}, {0.27f, 0.27f, 0.28f, 1}, 0.5f + patch * 0.9f);
    // Aggregate: a fine mottle and scattered light and dark stones.
    float fine = fbm(u * 64, v * 64, 64, 3, 12);
    c = scale(c, 1.0f + fine * 0.10f);
    Cell stone = cellular(u * 140, v * 140, 140, 13);
    float pick = hash01(stone.id);
    float grain = smooth(0.38f, 0.18f, stone.f1);
    if (pick > 0.9f) c = mixc(c, {0.36f, 0.355f, 0.35f, 1}, grain * 0.45f);
    else if (pick < 0.14f) c = mixc(c, {0.12f, 0.12f, 0.13f, 1}, grain * 0.6f);
    // Tyre wear: two darker, smoother bands where the wheels run.
    for (float lane : {0.3f, 0.7f}) {
        float d = std::fabs(u - lane);
        c = scale(c, 1.0f - 0.07f * smooth(0.09f, 0.02f, d) * (0.8f + 0.2f * fbm(u * 8, v * 8, 8, 2, 14)));
    }
    // Paint: a dashed centre line and an edge line each side, worn through in places.
    float wear = 0.55f + 0.5f * fbm(u * 40, v * 40, 40, 3, 15);
    float paint = 0;
    if (std::fabs(u - 0.5f) < 0.0065f && fract(v) < 0.5f) paint = 1;
    if (std::fabs(u - 0.022f) < 0.0075f || std::fabs(u - 0.978f) < 0.0075f) paint = 1;
    if (paint > 0) c = mixc(c, {0.86f, 0.86f, 0.82f, 1}, std::clamp(wear, 0.0f, 1.0f) * 0.9f);
    return c;
}

Color kerb(float u, float v) {
    // Eight blocks along a 12 m repeat, red and white, rounded towards their sides.
    bool red = static_cast<int>(std::floor(v * 8)) % 2 == 0;
    Color c = red ? Color{0.74f, 0.1f, 0.08f, 1} : Color{0.9f, 0.9f, 0.88f, 1};
    float bevel = 1.0f - 0.22f * (smooth(0.25f, 0.0f, u) + smooth(0.75f, 1.0f, u));
    float dirt = fbm(u * 16, v * 32, 16, 3, 21);
    c = scale(c, bevel * (0.95f + dirt * 0.08f));
    // Rubber where tyres cut the corner.
    float rubber = smooth(0.2f, 0.75f, fbm(u * 4, v * 12, 4, 3, 22)) * smooth(0.6f, 0.1f, u);
    return mixc(c, {0.12f, 0.12f, 0.12f, 1}, rubber * 0.5f);
}

Color grass(float u, float v) {
    float big = fbm(u * 2, v * 2, 2, 4, 31);
    Color c = mixc({0.24f, 0.44f, 0.16f, 1}, {0.38f, 0.52f, 0.2f, 1}, 0.5f + big);
    float clumps = fbm(u * 24, v * 24, 24, 3, 32);
    c = mixc(c, {0.17f, 0.33f, 0.12f, 1}, smooth(0.1f, 0.5f, clumps) * 0.5f);
    // Blades: fine streaks, stretched one way.
    float blades = fbm(u * 160, v * 40, 160, 2, 33);
    c = scale(c, 1.0f + blades * 0.16f);
    // A few dry tips and clover flowers.
    float tip = hash01(static_cast<uint32_t>(u * 512), static_cast<uint32_t>(v * 512), 34);
    if (tip > 0.992f) c = mixc(c, {0.62f, 0.6f, 0.34f, 1}, 0.6f);
    return c;
}

Color dirt(float u, float v) {
    float big = fbm(u * 3, v * 3, 3, 4, 41);
    Color c = mixc({0.36f, 0.27f, 0.19f, 1}, {0.5f, 0.4f, 0.29f, 1}, 0.5f + big);
    c = scale(c, 1.0f + fbm(u * 48, v * 48, 48, 3, 42) * 0.12f);
    Cell p = cellular(u * 60, v * 60, 60, 43);
    float pebble = smooth(0.3f, 0.12f, p.f1) * (hash01(p.id) > 0.7f ? 1.0f : 0.0f);
    c = mixc(c, scale({0.55f, 0.5f, 0.44f, 1}, 0.8f + 0.4f * hash01(p.id, 1)), pebble * 0.8f);
    float damp = smooth(0.15f, 0.45f, fbm(u * 5, v * 5, 5, 3, 44));
    return scale(c, 1.0f - damp * 0.18f);
}

Color gravel(float u, float v) {
    Cell s = cellular(u * 90, v * 90, 90, 51);
    float shade = 0.8f + 0.4f * hash01(s.id);
    Color stone = mixc({0.52f, 0.5f, 0.46f, 1}, {0.66f, 0.6f, 0.5f, 1}, hash01(s.id, 2));
    stone = scale(stone, shade * (1.0f - 0.5f * s.f1));  // rounded: darker to the edge
    float gap = smooth(0.0f, 0.12f, s.f2 - s.f1);
    Color c = mixc({0.2f, 0.19f, 0.17f, 1}, stone, gap);
    return scale(c, 1.0f + fbm(u * 4, v * 4, 4, 3, 52) * 0.1f);
}

Color sand(float u, float v) {
    float big = fbm(u * 2, v * 2, 2, 4, 61);
    Color c = mixc({0.78f, 0.66f, 0.45f, 1}, {0.88f, 0.78f, 0.56f, 1}, 0.5f + big);
    // Wind ripples, bent by noise.
    float ripple = std::sin((v * 28 + fbm(u * 4, v * 4, 4, 3, 62) * 2.5f) * 6.2831853f);
    c = scale(c, 1.0f + ripple * 0.035f);
    return scale(c, 1.0f + fbm(u * 128, v * 128, 128, 2, 63) * 0.08f);
}

Color snow(float u, float v) {
    float drift = fbm(u * 3, v * 3, 3, 4, 71);
    Color c = mixc({0.82f, 0.86f, 0.94f, 1}, {0.97f, 0.98f, 1.0f, 1}, 0.55f + drift);
    c = scale(c, 1.0f + fbm(u * 40, v * 40, 40, 3, 72) * 0.05f);
    float crust = smooth(0.2f, 0.5f, fbm(u * 12, v * 12, 12, 3, 73));
    c = mixc(c, {0.76f, 0.82f, 0.92f, 1}, crust * 0.25f);
    if (hash01(static_cast<uint32_t>(u * 512), static_cast<uint32_t>(v * 512), 74) > 0.996f) c = {1, 1, 1, 1};
    return c;
}

Color concrete(float u, float v) {
    float big = fbm(u * 3, v * 3, 3, 4, 81);
    Color c = mixc({0.58f, 0.58f, 0.56f, 1}, {0.7f, 0.7f, 0.68f, 1}, 0.5f + big);
    c = scale(c, 1.0f + fbm(u * 96, v * 96, 96, 2, 82) * 0.07f);
    float stain = smooth(0.2f, 0.6f, fbm(u * 6, v * 6, 6, 4, 83));
    return scale(c, 1.0f - stain * 0.15f);
}

// Barrier walls: u runs inner foot (0) - inner top (1/3) - outer top (2/3) - outer foot (1),
// v along the wall (12 m a repeat). The inner face has red and white blocks along its top.
Color barrier(float u, float v) {
    Color c = concrete(u * 0.5f, v);
    if (u > 0.2f && u < 0.333f) {
        bool red = static_cast<int>(std::floor(v * 6)) % 2 == 0;
        c = scale(red ? Color{0.78f, 0.12f, 0.1f, 1} : Color{0.92f, 0.92f, 0.9f, 1}, 0.95f + 0.08f * fbm(u * 8, v * 24, 8, 2, 91));
    }
    float grime = smooth(0.08f, 0.0f, u) + smooth(0.92f, 1.0f, u);
    return scale(c, 1.0f - grime * 0.35f);
}

}  // namespace

TextureData paint(int size, const std::function<Color(float u, float v)>& shade) {
    TextureData t = TextureData::solid(size, size, Color::white());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color c = shade((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                            (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
            t.at(x, y) = eng::render::toColor32({std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)});
        }
    return t;
}

std::vector<Image> groundTextures() {
    std::vector<Image> out;
    const std::pair<const char*, Color (*)(float, float)> surfaces[] = {
        {"asphalt", asphalt}, {"kerb", kerb}, {"grass", grass}, {"dirt", dirt},       {"gravel", gravel},
        {"sand", sand},       {"snow", snow}, {"concrete", concrete},
    };
    for (const auto& [name, shade] : surfaces)
        out.push_back({std::string("textures/ground/") + name + ".png", paint(kSize, shade)});
    out.push_back({"textures/props/barrier.png", paint(kSize, barrier)});
    return out;
}

}  // namespace art
