#pragma once
// The arithmetic of positional sound: distance roll-off and Doppler shift.

#include <vector>

#include "platform/audio.h"
#include "platform/math.h"

namespace eng::audio {

/// Speed of sound in air, m/s.
constexpr float kSpeedOfSound = 343.3f;

/// Gain 0..1 of a sound `distance` metres away (see AudioRolloffMode). A maximum distance
/// at or below the minimum makes the sound full volume up to the minimum and silent beyond
/// (Linear, Custom) or min/d (Logarithmic).
float distanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                   const std::vector<Vec2>& curve);

/// Pitch factor heard from a source at `sourcePos` moving at `sourceVel` by a listener at
/// `listenerPos` moving at `listenerVel` (m/s), exaggerated by `level` (0: none). Kept in
/// 0.25..4 so a teleporting object gives a blip rather than a screech.
float dopplerFactor(Vec3 sourcePos, Vec3 sourceVel, Vec3 listenerPos, Vec3 listenerVel, float level);

}  // namespace eng::audio
