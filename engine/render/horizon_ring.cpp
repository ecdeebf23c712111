/*
 * Builds a two-layer skyline of hills, dunes or mountains as a mesh of unit directions with vertex
 * colours. For each layer horizonRing walks once around the azimuth, asks horizonElevation for the
 * ridge height in degrees and stacks four vertices per step, from foot to ridge. Heights come from
 * noise sampled on a circle, so the ring's ends meet.
 */
#include "engine/render/horizon_ring.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace eng::render {

namespace {

// Noise on a circle of radius `r` (so it is periodic in the azimuth), in about -0.5..0.5.
float ringNoise(float azimuth, float r, float seed) {
    return perlinNoise(std::cos(azimuth) * r + seed * 7.31f, std::sin(azimuth) * r + seed * 3.17f) - 0.5f;
}

// Dividing by the summed weights (1 + 0.5 + 0.25 + 0.125 = 1.875 for four octaves) keeps the range
// the same for any octave count.
float fbm(float azimuth, float r, float seed, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += ringNoise(azimuth, r, seed + static_cast<float>(o) * 11.0f) * amp;
        norm += amp;
        amp *= 0.5f;
        r *= 2.1f;
    }
    return sum / norm;  // about -0.5..0.5
}

}  // namespace

float horizonElevation(const HorizonDef& def, int layer, float azimuth) {
    // The modulo keeps the noise coordinates small enough for float precision; the layer offset
    // gives the two ridges different outlines.
    const float seed = static_cast<float>(def.seed % 1000) + static_cast<float>(layer) * 101.0f;
    const float top = std::max(0.2f, def.height) * (layer == 0 ? 1.0f : 0.62f);
    switch (def.shape) {
        case HorizonShape::Hills:
            return top * std::clamp(0.55f + 1.3f * fbm(azimuth, 2.2f, seed, 4), 0.08f, 1.0f);
        case HorizonShape::Dunes: {
            // Long low swells with soft crests.
            float n = fbm(azimuth, 3.0f, seed, 3);
            // The sine's factor must stay a whole number, or the crest line would jump where the
            // azimuth wraps.
            return top * std::clamp(0.35f + 0.9f * n + 0.25f * std::sin(azimuth * 9.0f + seed), 0.05f, 1.0f);
        }
        case HorizonShape::Mountains: {
            // Ridged noise: sharp crests where the noise crosses zero.
            float ridge = 0, amp = 1, norm = 0, r = 2.6f;
            for (int o = 0; o < 4; ++o) {
                // Noise 0 gives v = 1, a crest; noise of 0.5 either way gives 0, a valley.
                float v = 1.0f - std::fabs(ringNoise(azimuth, r, seed + static_cast<float>(o) * 13.0f) * 2.0f);
                ridge += v * v * amp;
                norm += amp;
                amp *= 0.5f;
                r *= 2.2f;
            }
            return top * std::clamp((ridge / norm) * 1.25f - 0.15f, 0.06f, 1.0f);
        }
        case HorizonShape::None: break;
    }
    return 0;
}

MeshData horizonRing(const HorizonDef& def, Color haze, Color land, int segments) {
    MeshData m;
    if (def.shape == HorizonShape::None || segments < 8) return m;
    constexpr float kFoot = -4.0f;  // degrees: below the horizon, hidden by the ground or fog
    auto dir = [](float az, float elDeg) {
        float el = elDeg * kDeg2Rad;
        return Vec3{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
    };
    for (int layer = 0; layer < 2; ++layer) {
        const Color body = layer == 0 ? def.farColor : def.nearColor;
        const Color foot = lerp(haze, body, 0.25f);
        const Color snowColor = lerp(Color{0.95f, 0.96f, 1.0f, 1}, haze, layer == 0 ? 0.35f : 0.1f);
        const uint32_t first = static_cast<uint32_t>(m.positions.size());
        // One column more than segments: the last repeats the first at a full turn, so the quads
        // need no wrapped indices.
        for (int i = 0; i <= segments; ++i) {
            float az = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * kPi;
            float h = horizonElevation(def, layer, az);
            float snowLine = h * (1.0f - std::clamp(def.snow, 0.0f, 1.0f));
            // Foot in the haze, a band just above the horizon still hazy, the ridge's body, then
            // (mountains) the snow from the snow line up.
            m.positions.push_back(dir(az, kFoot));
            m.colors.push_back(toColor32(lerp(land, haze, 0.45f)));
            m.positions.push_back(dir(az, std::min(0.35f, h * 0.5f)));
            m.colors.push_back(toColor32(foot));
            // Never below the haze band, even with full snow. With snow at 0 the snow line equals
            // h, so the top strip has no height.
            m.positions.push_back(dir(az, std::max(snowLine, std::min(0.35f, h * 0.5f))));
            m.colors.push_back(toColor32(lerp(foot, body, 0.85f)));
            m.positions.push_back(dir(az, h));
            m.colors.push_back(toColor32(def.snow > 0 && h > def.height * 0.45f ? snowColor : body));
        }
        for (int i = 0; i < segments; ++i) {
            for (uint32_t k = 0; k < 3; ++k) {
                // Four vertices per column, so a + 4 is the same row in the next column: with
                // first = 0, i = 1, k = 2 the quad is 6, 7, 10, 11.
                uint32_t a = first + static_cast<uint32_t>(i) * 4 + k, b = a + 1, c = a + 4, d = c + 1;
                m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
            }
        }
    }
    m.normals.assign(m.positions.size(), Vec3::up());
    m.uvs.assign(m.positions.size(), Vec2{});
    return m;
}

}  // namespace eng::render
