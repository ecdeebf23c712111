#pragma once
// Noise that tiles: gradient noise on a lattice wrapped every `period` cells, its fractal sum,
// and cellular (Worley) distances, for textures whose left edge meets the right and the top the
// bottom. Coordinates are in lattice cells: a texture of `period` cells spans 0..period.

#include <cstdint>

namespace art {

/// Gradient noise in about -1..1, periodic in x and y with `period` cells.
float noise(float x, float y, int period, uint32_t seed);
/// Sum of `octaves` layers of noise, each of twice the frequency (and period) and `gain` times
/// the amplitude of the one before; about -1..1.
float fbm(float x, float y, int period, int octaves, uint32_t seed, float gain = 0.5f);

struct Cell {
    float f1 = 0, f2 = 0;  // distances to the nearest and second nearest feature point, in cells
    uint32_t id = 0;       // of the nearest cell, for a per-stone colour
};
/// Distances to jittered feature points, one per cell, periodic with `period` cells.
Cell cellular(float x, float y, int period, uint32_t seed);

/// A hash of the integers to 0..1, for per-cell random values.
float hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);

}  // namespace art
