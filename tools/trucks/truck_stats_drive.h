#pragma once
// How a player truck actually drives, measured on a flat asphalt test ground by driving its
// template headless through the same controls a player uses (throttle and brake pedals, tilt):
//   - top speed: flat out for 70 s;
//   - 0-100 km/h: from rest with full throttle;
//   - stopping distance: from 100 km/h with the brake pedal held to a stop;
//   - lateral grip: the mean steady sideways acceleration on full lock at 40, 60 and 90 km/h.
// The catalogue's four stats (0..1) come from these figures by fixed scales over the range the
// ten trucks drive (docs/catalogues.md), so the bars on the truck page say how they compare.

#include <string>

namespace truck_stats {

// The bars' scales {worst, best}: a little wider than the ten trucks' own range.
inline constexpr float kSpeedKmh[2] = {240.0f, 340.0f};
inline constexpr float kZeroTo100s[2] = {2.5f, 1.5f};
inline constexpr float kLateralMps2[2] = {8.0f, 17.0f};
inline constexpr float kStoppingM[2] = {50.0f, 25.0f};

struct Measured {
    bool ok = false;
    std::string error;          // why the truck could not be measured
    float topSpeedKmh = 0;
    float zeroTo100s = 0;       // 99 when 100 km/h is never reached
    float stoppingM = 0;        // from 100 km/h
    float lateralMps2 = 0;

    // The catalogue stats: each figure placed between the worst and the best of the scales
    // below (0 and 1), at least 0.05.
    float speed() const;
    float acceleration() const;
    float handling() const;
    float braking() const;
};

/// Drives the template "PlayerVehicles/<name>" through the four tests. Needs the game's
/// components registered (registerAll) and the content folder set.
Measured measure(const std::string& truckName);

/// Registers every component a player truck and its rig use.
void registerAll();

}  // namespace truck_stats
