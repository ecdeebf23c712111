// The sky's cloud density and the sprites of the effects (smoke and dust, sparks, nitro
// flames, skid marks).

#include <algorithm>
#include <cmath>

#include "tools/art/art.h"
#include "tools/art/noise.h"

namespace art {

namespace {

// Heaped clouds: a billowy fractal sum, its low values cut away. Red holds the density; the
// shader sets the cover with a threshold, so the whole 0..1 range is used.
Color clouds(float u, float v) {
    float warp = fbm(u * 4, v * 4, 4, 3, 101) * 0.35f;
    float n = fbm(u * 6 + warp, v * 6 - warp, 6, 6, 102, 0.55f);
    float billow = 1.0f - std::fabs(fbm(u * 12, v * 12, 12, 3, 103));
    float d = std::clamp(0.5f + n * 0.9f + (billow - 0.5f) * 0.25f, 0.0f, 1.0f);
    return {d, d, d, 1};
}

// A soft round puff with a lumpy edge: white, its shape in alpha (the effect tints it).
Color puff(float u, float v) {
    float dx = u * 2 - 1, dy = v * 2 - 1;
    float r = std::sqrt(dx * dx + dy * dy);
    float lumps = fbm(u * 4, v * 4, 4, 3, 111) * 0.25f;
    float a = smooth(1.0f, 0.35f, r + lumps) * (0.85f + 0.15f * fbm(u * 8, v * 8, 8, 2, 112));
    return {1, 1, 1, a};
}

// A spark: a hot white core in a short yellow glow.
Color spark(float u, float v) {
    float dx = u * 2 - 1, dy = v * 2 - 1;
    float r = std::sqrt(dx * dx + dy * dy);
    float core = smooth(0.35f, 0.0f, r), glow = smooth(1.0f, 0.0f, r);
    Color c = mixc({1.0f, 0.7f, 0.25f, 1}, {1, 1, 0.92f, 1}, core);
    c.a = std::clamp(glow * glow + core, 0.0f, 1.0f);
    return c;
}

// A flame tongue: white-yellow at its base (v = 1) through orange to clear at its tip.
Color flame(float u, float v) {
    float dx = (u * 2 - 1) / (0.35f + 0.65f * v);
    float body = smooth(1.0f, 0.2f, std::fabs(dx)) * smooth(0.0f, 0.35f, v);
    float flicker = 0.8f + 0.2f * fbm(u * 6, v * 3, 6, 2, 121);
    Color c = mixc({1.0f, 0.32f, 0.05f, 1}, {1.0f, 0.92f, 0.6f, 1}, smooth(0.3f, 0.95f, v) * smooth(1.0f, 0.2f, std::fabs(dx)));
    c.a = std::clamp(body * flicker, 0.0f, 1.0f);
    return c;
}

// Skid marks: dark rubber in alpha with the tyre's tread across u, fading at both sides.
Color skidmark(float u, float v) {
    float tread = 0.75f + 0.25f * std::sin(u * 6.2831853f * 5.0f);
    float side = smooth(0.0f, 0.12f, u) * smooth(1.0f, 0.88f, u);
    float streak = 0.85f + 0.15f * fbm(u * 4, v * 16, 4, 2, 131);
    return {0.05f, 0.05f, 0.05f, std::clamp(tread * side * streak, 0.0f, 1.0f)};
}

}  // namespace

std::vector<Image> skyAndEffectTextures() {
    return {
        {"textures/sky/clouds.png", paint(512, clouds)},
        {"textures/fx/puff.png", paint(64, puff)},
        {"textures/fx/spark.png", paint(32, spark)},
        {"textures/fx/flame.png", paint(64, flame)},
        {"textures/fx/skidmark.png", paint(64, skidmark)},
    };
}

}  // namespace art
