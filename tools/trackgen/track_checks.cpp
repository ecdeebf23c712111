/*
 * Checks a finished layout and describes each problem in a message that starts with the track's
 * name. checkRoute tests the shape of the loop: length, width, closure, bend radii, and the
 * distance it keeps from itself. checkPlacements tests the grid and the waypoints. Both append to
 * the caller's list and return true if they added nothing, so one list can be used for several
 * checks.
 */
#include "tools/trackgen/track_checks.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace trackgen {

namespace {

std::string at(P2 p) {
    std::ostringstream s;
    s << "(" << std::lround(p.x) << ", " << std::lround(p.z) << ")";
    return s.str();
}

}  // namespace

// Two segments cross when the ends of each lie on opposite sides of the other. For (0,0)-(4,0) and
// (2,-1)-(2,1) both products are negative, so the result is true.
bool segmentsCross(P2 a, P2 b, P2 c, P2 d) {
    // Values within 1e-12 of zero count as in line, which absorbs rounding noise.
    auto sign = [](double v) { return (v > 1e-12) - (v < -1e-12); };
    auto orient = [&](P2 p, P2 q, P2 r) { return sign(turn(q - p, r - p)); };
    // r lies within the bounding box of pq (used once r is known to be in line with pq).
    auto within = [](P2 p, P2 q, P2 r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.z, q.z) <= r.z &&
               r.z <= std::max(p.z, q.z);
    };
    int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    // Touching ends and overlapping segments in one line count as crossing too, so callers must
    // leave out neighbours that share a point.
    return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) || (o3 == 0 && within(c, d, a)) ||
           (o4 == 0 && within(c, d, b));
}

bool checkRoute(const TrackLayout& t, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    const Centreline& c = t.line;
    const std::string& name = t.desc.name;
    const int n = c.size();
    // The message spells out the limits, so it has to be changed together with the constants.
    if (c.length < kMinLength || c.length > kMaxLength)
        errors.push_back(name + ": the lap is " + std::to_string(std::lround(c.length)) + " m; make it 800 to 2000 m");
    if (t.desc.roadWidth < kMinRoadWidth)
        errors.push_back(name + ": the road is " + std::to_string(t.desc.roadWidth) + " m wide; four trucks need 14 m");
    // Closed: the last point joins the first at the usual spacing.
    double gap = (c.points.front() - c.points.back()).length();
    // Half a spacing of slack is allowed: at 2 m spacing the gap may be up to 3 m.
    if (gap > c.spacing * 1.5) errors.push_back(name + ": the loop does not close (gap " + std::to_string(gap) + " m)");

    // Bend radius, and the inside barrier must stay clear of the bend's centre.
    int tightest = 0;
    for (int i = 0; i < n; ++i)
        if (c.radius[static_cast<size_t>(i)] < c.radius[static_cast<size_t>(tightest)]) tightest = i;
    double rmin = c.radius[static_cast<size_t>(tightest)];
    if (rmin < kMinBendRadius)
        errors.push_back(name + ": the bend at " + at(c.points[static_cast<size_t>(tightest)]) + " has a radius of " +
                         std::to_string(std::lround(rmin)) + " m; trucks need at least 25 m");
    for (int i = 0; i < n; ++i) {
        // The sign of side tells which way the route bends, and with it which barrier is on the
        // inside; 0 has no inside. The barrier must end 2 m short of the bend's centre, so a
        // radius of 30 m allows 28 m.
        double inner = c.side[static_cast<size_t>(i)] > 0 ? t.barrierRight(i) : t.barrierLeft(i);
        if (c.side[static_cast<size_t>(i)] != 0 && inner > c.radius[static_cast<size_t>(i)] - 2.0) {
            errors.push_back(name + ": at " + at(c.points[static_cast<size_t>(i)]) +
                             " the inside barrier would fold over itself (bend radius " +
                             std::to_string(std::lround(c.radius[static_cast<size_t>(i)])) + " m, barrier " +
                             std::to_string(std::lround(inner)) + " m from the centre)");
            // One report is enough, as neighbouring points of the same bend would repeat it.
            break;
        }
    }

    // The centre line must not cross itself...
    bool crossed = false;
    for (int i = 0; i < n && !crossed; ++i)
        for (int j = i + 2; j < n && !crossed; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours across the seam
            if (segmentsCross(c.points[static_cast<size_t>(i)], c.points[static_cast<size_t>((i + 1) % n)],
                              c.points[static_cast<size_t>(j)], c.points[static_cast<size_t>((j + 1) % n)])) {
                errors.push_back(name + ": the route crosses itself at " + at(c.points[static_cast<size_t>(i)]));
                crossed = true;
            }
        }
    // ...and parts of the loop that are far apart along it must keep their barriers apart.
    if (!crossed) {
        // Takes the wider side whichever way the other road lies, so the test errs towards more
        // distance.
        auto reach = [&](int i) { return std::max(t.barrierLeft(i), t.barrierRight(i)) + kBarrierThickness; };
        // Points less than 90 m apart along the lap are naturally close and are not compared. At 2
        // m spacing that is 45 points.
        const int skip = static_cast<int>(std::ceil(90.0 / c.spacing));
        for (int i = 0; i < n && !crossed; ++i)
            for (int j = i + skip; j < n && !crossed; ++j) {
                // The same limit measured the other way round the loop: with 500 points, 5 and 495
                // are only 10 steps apart.
                if (n - (j - i) < skip) continue;
                double d = (c.points[static_cast<size_t>(i)] - c.points[static_cast<size_t>(j)]).length();
                double need = reach(i) + reach(j) + 2.0;
                if (d < need) {
                    errors.push_back(name + ": the route passes within " + std::to_string(std::lround(d)) + " m of itself at " +
                                     at(c.points[static_cast<size_t>(i)]) + " and " + at(c.points[static_cast<size_t>(j)]) +
                                     "; the two roads with their verges need " + std::to_string(std::lround(need)) + " m");
                    crossed = true;
                }
            }
    }
    return errors.size() == before;
}

bool checkPlacements(const TrackLayout& t, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    const std::string& name = t.desc.name;
    if (t.grid.size() < 6) errors.push_back(name + ": the grid has fewer than 6 slots");
    for (size_t k = 0; k < t.grid.size(); ++k) {
        // Slots are counted back from the end of the lap, the first 8 m before the line and the
        // others kGridGap apart. The position is worked out here, not read from the poses in the
        // grid.
        const int i = t.line.indexAt(t.line.length - (8.0 + kGridGap * static_cast<double>(k)));
        if (t.line.radius[static_cast<size_t>(i)] < 150.0)
            errors.push_back(name + ": grid slot " + std::to_string(k + 1) + " stands in a bend");
    }
    if (t.waypoints.size() < 8) errors.push_back(name + ": fewer than 8 route waypoints");
    // Indices must rise strictly, so a repeated waypoint is an error as well.
    for (size_t k = 1; k < t.waypoints.size(); ++k)
        if (t.waypoints[k] <= t.waypoints[k - 1]) errors.push_back(name + ": waypoints out of route order");
    return errors.size() == before;
}

}  // namespace trackgen
