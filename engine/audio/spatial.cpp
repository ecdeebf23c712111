/*
 * Works out gain and pitch factors from plain numbers and keeps no state, so equal inputs give
 * equal results.
 */
#include "engine/audio/spatial.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {

float distanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                   const std::vector<Vec2>& curve) {
    const float minD = std::max(minDistance, 1e-4f);
    const float d = std::max(distance, 0.0f);
    switch (mode) {
    case AudioRolloffMode::Logarithmic: {
        // With a minimum of 2 and a maximum of 50, distance 10 gives 2/10 = 0.2; from 50 on the
        // gain stays at 0.04 instead of fading to silence.
        float clamped = std::clamp(d, minD, std::max(maxDistance, minD));
        return minD / clamped;
    }
    case AudioRolloffMode::Linear: {
        if (d <= minD) return 1.0f;
        if (maxDistance <= minD) return 0.0f;
        return std::clamp(1.0f - (d - minD) / (maxDistance - minD), 0.0f, 1.0f);
    }
    case AudioRolloffMode::Custom: {
        if (curve.empty()) return 1.0f;
        if (maxDistance <= 0) return d <= minD ? 1.0f : 0.0f;
        // Curve points use the fraction of the maximum distance as x and must be in ascending
        // order. With points (0,1) and (1,0) and a maximum of 40, distance 10 gives x = 0.25 and
        // gain 0.75.
        const float x = d / maxDistance;
        if (x <= curve.front().x) return std::clamp(curve.front().y, 0.0f, 1.0f);
        for (size_t i = 1; i < curve.size(); ++i) {
            const Vec2 a = curve[i - 1], b = curve[i];
            if (x <= b.x) {
                float t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 1.0f;
                return std::clamp(a.y + (b.y - a.y) * t, 0.0f, 1.0f);
            }
        }
        return std::clamp(curve.back().y, 0.0f, 1.0f);
    }
    }
    return 1.0f;
}

float dopplerFactor(Vec3 sourcePos, Vec3 sourceVel, Vec3 listenerPos, Vec3 listenerVel, float level) {
    if (level <= 0) return 1.0f;
    Vec3 sl = listenerPos - sourcePos;
    float len = sl.magnitude();
    if (len < 1e-4f) return 1.0f;
    Vec3 u = sl / len;
    // Speeds along the line towards the listener, limited short of the speed of sound.
    const float limit = kSpeedOfSound * 0.9f;
    float vs = std::clamp(level * dot(sourceVel, u), -limit, limit);
    float vl = std::clamp(level * dot(listenerVel, u), -limit, limit);
    // The limit keeps the divisor above zero. A source closing in at 34.33 m/s on a still listener
    // gives 343.3 / 308.97, about 1.11.
    float f = (kSpeedOfSound - vl) / (kSpeedOfSound - vs);
    return std::clamp(f, 0.25f, 4.0f);
}

}  // namespace eng::audio
