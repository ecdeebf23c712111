#pragma once
// What the art tool makes and where it writes it (paths under the content folder).

#include <functional>
#include <string>
#include <vector>

#include "engine/render/texture_data.h"

namespace art {

using eng::Color;
using eng::render::TextureData;

/// An image to write: content path and pixels.
struct Image {
    std::string path;
    TextureData pixels;
};

/// A square image of `size` pixels from `shade(u, v)`, u and v in 0..1 over it (v down).
TextureData paint(int size, const std::function<Color(float u, float v)>& shade);

/// content/textures/ground/<surface>.png: asphalt, kerb, grass, dirt, gravel, sand, snow,
/// concrete, and textures/props/barrier.png. All tile.
std::vector<Image> groundTextures();
/// content/textures/sky/clouds.png (tiling density) and the effect sprites under
/// textures/fx/ (smoke, spark, flame, skidmark).
std::vector<Image> skyAndEffectTextures();

inline Color mixc(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline float smooth(float e0, float e1, float x) {
    float t = (x - e0) / (e1 - e0);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return t * t * (3 - 2 * t);
}

}  // namespace art
