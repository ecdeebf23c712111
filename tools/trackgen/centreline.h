#pragma once
// The closed centre line of a track: control points in the ground plane, a centripetal
// Catmull-Rom loop through them, uniform resampling and the bend radius along it.

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace trackgen {

/// A point of the ground plane: x right, z forward (metres).
struct P2 {
    double x = 0, z = 0;
    P2 operator+(P2 o) const { return {x + o.x, z + o.z}; }
    P2 operator-(P2 o) const { return {x - o.x, z - o.z}; }
    P2 operator*(double s) const { return {x * s, z * s}; }
    double length() const;
};
double dot(P2 a, P2 b);
/// z-component of the 3-D cross product of (a.x, 0, a.z) x (b.x, 0, b.z) read as a turn: > 0 when
/// b turns right of a (left-handed, y up).
double turn(P2 a, P2 b);
/// Unit vector across the road to the right of direction `d`.
P2 rightOf(P2 d);

struct Centreline {
    std::vector<P2> points;      ///< uniformly spaced, closed (the last joins the first)
    std::vector<P2> directions;  ///< unit, along the route
    std::vector<double> radius;  ///< bend radius at each point, m (1e6 on a straight)
    std::vector<int> side;       ///< +1 bending right, -1 bending left, 0 straight
    std::vector<double> elevation;  ///< m, height of the route at each point (0 when flat)
    double spacing = 0;          ///< m between consecutive points
    double length = 0;           ///< m around the loop

    int size() const { return static_cast<int>(points.size()); }
    int wrap(int i) const;
    /// Point index at distance `s` (m) from point 0, wrapped into the loop.
    int indexAt(double s) const;
};

/// Centripetal Catmull-Rom loop through `control` (at least 4 points, no two equal),
/// resampled every ~`spacing` m. The radius is measured over a chord of about `chord` m.
/// `heights` (empty, or one per control point) is carried along the same spline.
Centreline buildCentreline(const std::vector<P2>& control, double spacing, double chord = 12.0,
                           const std::vector<double>& heights = {});
/// The loop driven the other way round (point 0 stays first).
Centreline reversed(const Centreline& c);

/// The same loop with point `first` moved to index 0.
Centreline rotated(const Centreline& c, int first);

/// Deterministic control points on a perturbed ellipse: `count` points at jittered angles,
/// radii scaled by (1 + jitter * noise), going round clockwise seen from above.
std::vector<P2> ellipseControlPoints(uint64_t seed, int count, double radiusX, double radiusZ, double jitter);

/// Small deterministic generator (splitmix64) so outputs never depend on the platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next();
    /// Uniform in [0, 1).
    double unit();
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    uint64_t s_;
};

}  // namespace trackgen
