/*
 * Turns a ring of control points into an evenly spaced closed line and derives the direction, bend
 * radius and bend side at each point. The spline is first sampled densely, then walked by distance
 * to place the final points, and the bends are measured on those. The arrays of a Centreline run
 * in parallel, so index i means the same point in all of them, and rotated and reversed must treat
 * them alike. A seeded generator supplies control points when a loop is to be made from a number.
 */
#include "tools/trackgen/centreline.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace trackgen {

double P2::length() const { return std::sqrt(x * x + z * z); }
double dot(P2 a, P2 b) { return a.x * b.x + a.z * b.z; }
// Facing forward (0,1) and turning to (1,0) gives 1*1 - 0*0 = 1, a right turn.
double turn(P2 a, P2 b) { return a.z * b.x - a.x * b.z; }
P2 rightOf(P2 d) { return {d.z, -d.x}; }

// C++ keeps the sign in %, hence the second step: with 100 points, -1 becomes -1, then 99. The
// line must not be empty.
int Centreline::wrap(int i) const {
    int n = size();
    return ((i % n) + n) % n;
}

int Centreline::indexAt(double s) const {
    double t = s - std::floor(s / length) * length;
    return wrap(static_cast<int>(std::lround(t / spacing)));
}

namespace {

// One span of a centripetal Catmull-Rom spline (Barry-Goldman form) between p1 and p2, with a
// scalar (the height) carried by the same weights; the knots come from the ground positions.
std::pair<P2, double> centripetal(P2 p0, P2 p1, P2 p2, P2 p3, const double (&h)[4], double u) {
    // Knots advance by the square root of the distance. The floor of 1e-6 keeps neighbouring knots
    // apart, so mix never divides by zero.
    auto knot = [](double t, P2 a, P2 b) { return t + std::sqrt(std::max((b - a).length(), 1e-6)); };
    double t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    double t = t1 + (t2 - t1) * u;
    // Linear blend giving a at ta and b at tb. For a1 and a3 the parameter lies outside their
    // knots, so there it extrapolates.
    auto mix = [](auto a, auto b, double ta, double tb, double tt) {
        return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta));
    };
    P2 a1 = mix(p0, p1, t0, t1, t), a2 = mix(p1, p2, t1, t2, t), a3 = mix(p2, p3, t2, t3, t);
    P2 b1 = mix(a1, a2, t0, t2, t), b2 = mix(a2, a3, t1, t3, t);
    double ha1 = mix(h[0], h[1], t0, t1, t), ha2 = mix(h[1], h[2], t1, t2, t), ha3 = mix(h[2], h[3], t2, t3, t);
    double hb1 = mix(ha1, ha2, t0, t2, t), hb2 = mix(ha2, ha3, t1, t3, t);
    return {mix(b1, b2, t1, t2, t), mix(hb1, hb2, t1, t2, t)};
}

// Radius of the circle through three points; 1e6 when they are in line.
double circleRadius(P2 a, P2 b, P2 c) {
    double ab = (b - a).length(), bc = (c - b).length(), ca = (a - c).length();
    double area2 = std::fabs(turn(b - a, c - a));
    if (area2 < 1e-9) return 1e6;
    // Radius is the product of the sides over four times the area, and area2 is already twice the
    // area. For (0,0), (1,1), (2,0) that is 4 / (2*2) = 1.
    return std::min(1e6, ab * bc * ca / (2.0 * area2));
}

}  // namespace

Centreline buildCentreline(const std::vector<P2>& control, double spacing, double chord, const std::vector<double>& heights) {
    assert(control.size() >= 4 && spacing > 0);
    assert(heights.empty() || heights.size() == control.size());
    const int n = static_cast<int>(control.size());
    const int perSpan = 64;
    std::vector<P2> dense;
    std::vector<double> denseH;
    dense.reserve(static_cast<size_t>(n * perSpan));
    for (int k = 0; k < n; ++k) {
        auto wrapI = [&](int i) { return static_cast<size_t>(((i % n) + n) % n); };
        auto at = [&](int i) { return control[wrapI(i)]; };
        auto hAt = [&](int i) { return heights.empty() ? 0.0 : heights[wrapI(i)]; };
        const double h[4] = {hAt(k - 1), hAt(k), hAt(k + 1), hAt(k + 2)};
        // j stops short of u = 1, since that point is the next span's first sample and would
        // appear twice.
        for (int j = 0; j < perSpan; ++j) {
            auto [p, y] = centripetal(at(k - 1), at(k), at(k + 1), at(k + 2), h, static_cast<double>(j) / perSpan);
            dense.push_back(p);
            denseH.push_back(y);
        }
    }
    // Cumulative length of the dense polyline (closed).
    std::vector<double> cum(dense.size() + 1, 0.0);
    // The extra last entry includes the segment from the final sample back to the first, making
    // cum.back() the full loop length.
    for (size_t i = 0; i < dense.size(); ++i) cum[i + 1] = cum[i] + (dense[(i + 1) % dense.size()] - dense[i]).length();
    Centreline c;
    c.length = cum.back();
    int count = std::max(8, static_cast<int>(std::lround(c.length / spacing)));
    // Spacing is adjusted to fit a whole number of steps: 1003 m at 2 m gives 502 points 1.998 m
    // apart, so the closing gap matches the others.
    c.spacing = c.length / count;
    // s only grows, so seg never needs to go back and one pass over the dense line is enough.
    size_t seg = 0;
    for (int k = 0; k < count; ++k) {
        double s = k * c.spacing;
        while (seg + 1 < cum.size() && cum[seg + 1] < s) ++seg;
        double f = (s - cum[seg]) / std::max(1e-9, cum[seg + 1] - cum[seg]);
        P2 a = dense[seg], b = dense[(seg + 1) % dense.size()];
        c.points.push_back(a + (b - a) * f);
        c.elevation.push_back(denseH[seg] + (denseH[(seg + 1) % dense.size()] - denseH[seg]) * f);
    }
    const int m = c.size();
    // Points to step each way for the radius: a 12 m chord at 2 m spacing gives 3. At least 1, or
    // all three points would coincide.
    const int half = std::max(1, static_cast<int>(std::lround(chord * 0.5 / c.spacing)));
    for (int i = 0; i < m; ++i) {
        P2 prev = c.points[static_cast<size_t>(c.wrap(i - 1))], next = c.points[static_cast<size_t>(c.wrap(i + 1))];
        P2 d = next - prev;
        c.directions.push_back(d * (1.0 / std::max(1e-9, d.length())));
        P2 a = c.points[static_cast<size_t>(c.wrap(i - half))], b = c.points[static_cast<size_t>(i)],
           e = c.points[static_cast<size_t>(c.wrap(i + half))];
        double r = circleRadius(a, b, e);
        c.radius.push_back(r);
        double t = turn(b - a, e - b);
        // The test matches the cap in circleRadius, so side is 0 exactly where radius reads 1e6.
        c.side.push_back(r >= 1e6 ? 0 : (t > 0 ? 1 : -1));
    }
    return c;
}

Centreline rotated(const Centreline& c, int first) {
    Centreline r = c;
    auto rot = [&](auto& v) { std::rotate(v.begin(), v.begin() + c.wrap(first), v.end()); };
    rot(r.points);
    rot(r.directions);
    rot(r.radius);
    rot(r.side);
    rot(r.elevation);
    return r;
}

Centreline reversed(const Centreline& c) {
    Centreline r = c;
    // Index 0 stays put: 0 1 2 3 becomes 0 3 2 1. Directions and sides also change sign below,
    // while radius has none to change.
    auto rev = [&](auto& v) { std::reverse(v.begin() + 1, v.end()); };
    rev(r.points);
    rev(r.directions);
    rev(r.radius);
    rev(r.side);
    rev(r.elevation);
    for (P2& d : r.directions) d = d * -1.0;
    for (int& s : r.side) s = -s;
    return r;
}

uint64_t Rng::next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so 1.0 is never
// reached.
double Rng::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

std::vector<P2> ellipseControlPoints(uint64_t seed, int count, double radiusX, double radiusZ, double jitter) {
    Rng rng(seed);
    std::vector<P2> out;
    const double step = 2.0 * 3.14159265358979323846 / count;
    for (int k = 0; k < count; ++k) {
        // Jitter is at most 0.3 of a step either way, so neighbours stay at least 0.4 of a step
        // apart and in order. Drawing angle before scale is part of what a seed means; swapping
        // them changes every seeded loop.
        double a = -(k + rng.range(-0.3, 0.3)) * step;  // decreasing angle: clockwise from above
        double scale = 1.0 + jitter * rng.range(-1.0, 1.0);
        out.push_back({std::cos(a) * radiusX * scale, std::sin(a) * radiusZ * scale});
    }
    return out;
}

}  // namespace trackgen
