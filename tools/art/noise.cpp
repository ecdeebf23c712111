/*
 * Builds repeating noise from integer hashes, with no stored tables, so the same seed gives the
 * same picture. Lattice coordinates are wrapped to the period before they are hashed, which makes
 * opposite edges agree. Gradient noise feeds the fractal sum, and the cellular search uses the
 * same wrapped hash to place its points.
 */
#include "tools/art/noise.h"

#include <cmath>

namespace art {

namespace {

uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

uint32_t hash(int x, int y, uint32_t seed) {
    return mix(static_cast<uint32_t>(x) * 0x9e3779b1U ^ mix(static_cast<uint32_t>(y) + seed * 0x85ebca77U));
}

// The % operator keeps the sign, so -1 with period 8 gives -1 and is moved to 7.
int wrap(int v, int period) {
    int m = v % period;
    return m < 0 ? m + period : m;
}

float grad(int x, int y, int period, uint32_t seed, float dx, float dy) {
    uint32_t h = hash(wrap(x, period), wrap(y, period), seed);
    float a = static_cast<float>(h & 0xffff) / 65536.0f * 6.2831853f;
    return std::cos(a) * dx + std::sin(a) * dy;
}

// Flat at 0 and 1, so neighbouring cells join without a crease.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

// Keeps 24 bits, which a float holds exactly, so the result stays below 1.
float hash01(uint32_t a, uint32_t b, uint32_t c) {
    return static_cast<float>(mix(a * 0x9e3779b1U ^ mix(b + 0x632be5abU) ^ mix(c * 0x85ebca77U + 17)) & 0xffffff) /
           16777216.0f;
}

float noise(float x, float y, int period, uint32_t seed) {
    if (period < 1) period = 1;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    float n00 = grad(x0, y0, period, seed, fx, fy), n10 = grad(x0 + 1, y0, period, seed, fx - 1, fy);
    float n01 = grad(x0, y0 + 1, period, seed, fx, fy - 1), n11 = grad(x0 + 1, y0 + 1, period, seed, fx - 1, fy - 1);
    float u = fade(fx), v = fade(fy);
    float a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
    // With unit gradients the blend peaks near 0.707; this factor stretches it to about 1.
    return (a + (b - a) * v) * 1.414f;
}

float fbm(float x, float y, int period, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += noise(x, y, period, seed + static_cast<uint32_t>(o) * 131U) * amp;
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        // Doubled along with x and y, so each layer still tiles over the same span.
        period *= 2;
    }
    return sum / norm;
}

Cell cellular(float x, float y, int period, uint32_t seed) {
    if (period < 1) period = 1;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    Cell c{1e9f, 1e9f, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            uint32_t h = hash(wrap(gx, period), wrap(gy, period), seed);
            // The position uses the unwrapped cell but the hash the wrapped one: with period 8,
            // cell -1 borrows the point of cell 7 yet lies left of cell 0.
            float px = static_cast<float>(gx) + static_cast<float>(h & 0xffff) / 65536.0f;
            float py = static_cast<float>(gy) + static_cast<float>(h >> 16) / 65536.0f;
            float d = std::hypot(px - x, py - y);
            if (d < c.f1) {
                // The old nearest point becomes the second nearest before it is replaced.
                c.f2 = c.f1;
                c.f1 = d;
                c.id = hash(wrap(gx, period), wrap(gy, period), seed ^ 0xabcdefU);
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

}  // namespace art
