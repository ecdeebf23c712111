#include "tools/trackgen/track_layout.h"

#include <algorithm>
#include <cmath>

namespace trackgen {

namespace {

constexpr double kRad2Deg = 57.29577951308232;

double yawOf(P2 d) { return std::atan2(d.x, d.z) * kRad2Deg; }

// Box filter of `v` over [-back, +ahead] points around the loop, taking the max or the mean.
std::vector<double> windowed(const std::vector<double>& v, int back, int ahead, bool takeMax) {
    const int n = static_cast<int>(v.size());
    std::vector<double> out(v.size(), 0.0);
    for (int i = 0; i < n; ++i) {
        double acc = takeMax ? -1e300 : 0.0;
        for (int k = -back; k <= ahead; ++k) {
            double x = v[static_cast<size_t>(((i + k) % n + n) % n)];
            acc = takeMax ? std::max(acc, x) : acc + x;
        }
        out[static_cast<size_t>(i)] = takeMax ? acc : acc / (back + ahead + 1);
    }
    return out;
}

double minRadiusNear(const Centreline& c, int i, int back, int ahead) {
    double r = 1e6;
    for (int k = -back; k <= ahead; ++k) r = std::min(r, c.radius[static_cast<size_t>(c.wrap(i + k))]);
    return r;
}

}  // namespace

double TrackLayout::barrierLeft(int i) const {
    return halfRoad() + kKerbWidth + kVergeWidth + runoffLeft[static_cast<size_t>(line.wrap(i))];
}
double TrackLayout::barrierRight(int i) const {
    return halfRoad() + kKerbWidth + kVergeWidth + runoffRight[static_cast<size_t>(line.wrap(i))];
}

Pose TrackLayout::poseAt(double s, double lateral) const {
    double t = s - std::floor(s / line.length) * line.length;
    int i = static_cast<int>(std::floor(t / line.spacing));
    double f = t / line.spacing - i;
    int a = line.wrap(i), b = line.wrap(i + 1);
    P2 p = line.points[static_cast<size_t>(a)] * (1 - f) + line.points[static_cast<size_t>(b)] * f;
    P2 d = line.directions[static_cast<size_t>(a)] * (1 - f) + line.directions[static_cast<size_t>(b)] * f;
    d = d * (1.0 / std::max(1e-9, d.length()));
    Pose out;
    out.pos = p + rightOf(d) * lateral;
    double bankDeg = bank[static_cast<size_t>(a)] * (1 - f) + bank[static_cast<size_t>(b)] * f;
    double h = height[static_cast<size_t>(a)] * (1 - f) + height[static_cast<size_t>(b)] * f;
    // Positive bank dips the right edge.
    out.y = std::fabs(lateral) <= halfRoad() + kKerbWidth ? h - std::sin(bankDeg / kRad2Deg) * lateral : 0.0;
    out.yaw = yawOf(d);
    return out;
}

std::vector<Straight> findStraights(const Centreline& c, double minRadius, double minLength) {
    const int n = c.size();
    std::vector<Straight> out;
    int start = 0;
    while (start < n && c.radius[static_cast<size_t>(start)] > minRadius) ++start;
    if (start == n) return {{0, n, c.length}};  // never happens for a closed loop
    // Scan once round the loop from a bend point, so no straight is split at index 0.
    int i = start;
    for (int k = 0; k < n;) {
        while (k < n && c.radius[static_cast<size_t>(c.wrap(i + k))] <= minRadius) ++k;
        int first = k;
        while (k < n && c.radius[static_cast<size_t>(c.wrap(i + k))] > minRadius) ++k;
        int count = k - first;
        double len = count * c.spacing;
        if (count > 0 && len >= minLength) out.push_back({c.wrap(i + first), count, len});
    }
    std::sort(out.begin(), out.end(), [](const Straight& a, const Straight& b) { return a.length > b.length; });
    return out;
}

void shapeCrossSection(TrackLayout& t) {
    const Centreline& c = t.line;
    const size_t n = c.points.size();
    std::vector<double> outL(n, 0.0), outR(n, 0.0), lean(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        double r = c.radius[i];
        // Run-off on the outside of tight bends: 10 m at the tightest, none from 90 m.
        double w = 10.0 * std::clamp((90.0 - r) / 65.0, 0.0, 1.0);
        if (c.side[i] > 0) outL[i] = w;   // bending right: the outside is on the left
        if (c.side[i] < 0) outR[i] = w;
        lean[i] = t.desc.banking * std::clamp(50.0 / r, 0.0, 1.0) * c.side[i];
    }
    // Spread the run-off before the bend and further past its exit (where trucks run wide),
    // then smooth it so the barrier bends gently.
    const int back = static_cast<int>(std::lround(25.0 / c.spacing)), ahead = static_cast<int>(std::lround(50.0 / c.spacing));
    const int smooth = static_cast<int>(std::lround(15.0 / c.spacing));
    t.runoffLeft = windowed(windowed(outL, back, ahead, true), smooth, smooth, false);
    t.runoffRight = windowed(windowed(outR, back, ahead, true), smooth, smooth, false);
    t.bank = windowed(lean, smooth, smooth, false);
    t.height.resize(n);
    for (size_t i = 0; i < n; ++i)
        t.height[i] = 0.05 + std::sin(std::fabs(t.bank[i]) / kRad2Deg) * (t.halfRoad() + kKerbWidth);
}

bool placeStartLine(TrackLayout& t, std::vector<std::string>& errors) {
    auto straights = findStraights(t.line, 200.0, 0.0);
    const double needed = 120.0;
    if (straights.empty() || straights.front().length < needed) {
        errors.push_back(t.desc.name + ": the longest straight is " +
                         std::to_string(straights.empty() ? 0 : static_cast<int>(straights.front().length)) +
                         " m; the grid and the finish approach need a straight of at least 120 m");
        return false;
    }
    const Straight& s = straights.front();
    double along = std::clamp(0.6 * s.length, 75.0, s.length - 25.0);
    int lineIndex = t.line.wrap(s.first + static_cast<int>(std::lround(along / t.line.spacing)));
    auto rot = [&](std::vector<double>& v) {
        std::rotate(v.begin(), v.begin() + lineIndex, v.end());
    };
    t.line = rotated(t.line, lineIndex);
    rot(t.bank);
    rot(t.height);
    rot(t.runoffLeft);
    rot(t.runoffRight);
    t.straights = findStraights(t.line, 200.0, 80.0);
    return true;
}

void placeObjects(TrackLayout& t) {
    const Centreline& c = t.line;
    const double L = c.length, hw = t.halfRoad();
    const double span = 2 * (hw + kKerbWidth + kVergeWidth);  // triggers reach from verge to verge
    auto boxAt = [&](double s, double depth, double height) {
        Box b;
        b.pose = t.poseAt(s);
        b.pose.y += height * 0.5;
        b.sizeX = span;
        b.sizeY = height;
        b.sizeZ = depth;
        return b;
    };
    auto sOf = [&](int i) { return c.wrap(i) * c.spacing; };

    // Route waypoints: 25 m apart on straights, down to 8 m in the tightest bends.
    t.waypoints.clear();
    const int look = static_cast<int>(std::lround(15.0 / c.spacing));
    double s = 10.0;
    while (s < L - 12.0) {
        int i = c.indexAt(s);
        t.waypoints.push_back(i);
        double r = minRadiusNear(c, i, look, look * 2);
        s += std::clamp(r * 0.3, 8.0, 25.0);
    }
    // Keep the gap across the line (back to the first waypoint) no longer than the others.
    double lastS = t.waypoints.back() * c.spacing;
    if (L + 10.0 - lastS > 25.0) t.waypoints.push_back(c.indexAt(std::min(L - 6.0, (lastS + L + 10.0) * 0.5)));

    // Grid: two staggered columns behind the line, slot 1 on the left, 6 m between slots.
    t.grid.clear();
    for (int k = 0; k < kGridSlots; ++k) {
        Pose p = t.poseAt(L - (8.0 + 6.0 * k), (k % 2 == 0 ? -1 : 1) * t.desc.roadWidth * 0.25);
        p.y += 0.5;  // dropped onto the road
        t.grid.push_back(p);
    }
    t.timeTrialStart = t.poseAt(L - 80.0);
    t.timeTrialStart.y += 0.5;
    t.finishLine = boxAt(0.0, 4.0, 6.0);
    t.finishPoint = boxAt(L - 70.0, 4.0, 6.0);

    // Time checkpoints: the first soon after the line, the rest spread over the lap; each
    // gives the time to reach the next one at about 20 m/s.
    t.checkpoints.clear();
    const int count = std::max(3, static_cast<int>(std::lround(L / 350.0)));
    const double first = 180.0, step = (L - first) / count;
    for (int k = 0; k < count; ++k) {
        CheckpointMark m;
        double at = first + k * step;
        double gap = k + 1 < count ? step : L - at + first;
        m.box = boxAt(at, 4.0, 6.0);
        m.timeToAdd = std::round(gap / 20.0) + 2.0;
        t.checkpoints.push_back(m);
    }
    // Speed traps near the end of the longest straights.
    for (size_t k = 0; k < t.straights.size() && k < 3; ++k) {
        const Straight& st = t.straights[k];
        if (st.length < 100.0) continue;
        double at = sOf(st.first) + st.length * 0.85;
        if (std::fabs(std::remainder(at, L)) < 20.0) at -= 30.0;  // keep clear of the line
        CheckpointMark m;
        m.box = boxAt(at, 4.0, 6.0);
        m.timeCheckpoint = false;
        t.checkpoints.push_back(m);
    }

    // Nitro: AI triggers at the start of long straights, pickups along them.
    t.nitroTriggers.clear();
    t.nitroPickups.clear();
    int side = -1;
    for (const Straight& st : t.straights) {
        if (st.length >= 120.0) t.nitroTriggers.push_back(boxAt(sOf(st.first) + 15.0, 8.0, 4.0));
        if (st.length >= 100.0 && t.nitroPickups.size() < 4) {
            Pose p = t.poseAt(sOf(st.first) + st.length * 0.4, side * hw * 0.45);
            p.y += 1.0;
            t.nitroPickups.push_back(p);
            side = -side;
        }
    }

    // Bends: runs of points tighter than the brake radius; runs less than 60 m apart form one
    // bend. Each bend gets a brake zone on its approach, arrow boards and tyre stacks.
    t.brakeZones.clear();
    t.props.clear();
    const int n = c.size();
    struct Bend {
        int entry, apex, last;
    };
    std::vector<Bend> bends;
    int start = 0;
    while (start < n && c.radius[static_cast<size_t>(start)] < kBrakeZoneRadius) ++start;
    const int joinGap = static_cast<int>(std::lround(60.0 / c.spacing));
    for (int k = 0; k < n;) {
        while (k < n && c.radius[static_cast<size_t>(c.wrap(start + k))] >= kBrakeZoneRadius) ++k;
        if (k >= n) break;
        int runFirst = k, apex = c.wrap(start + k);
        while (k < n && c.radius[static_cast<size_t>(c.wrap(start + k))] < kBrakeZoneRadius) {
            if (c.radius[static_cast<size_t>(c.wrap(start + k))] < c.radius[static_cast<size_t>(apex)]) apex = c.wrap(start + k);
            ++k;
        }
        if (!bends.empty() && runFirst - bends.back().last <= joinGap) {
            Bend& b = bends.back();
            if (c.radius[static_cast<size_t>(apex)] < c.radius[static_cast<size_t>(c.wrap(start + b.apex))]) b.apex = apex - start;
            b.last = k - 1;
        } else {
            bends.push_back({runFirst, apex - start, k - 1});
        }
    }
    for (const Bend& b : bends) {
        int entry = c.wrap(start + b.entry), apex = c.wrap(start + b.apex);
        double r = c.radius[static_cast<size_t>(apex)];
        BrakeZone z;
        double entryS = sOf(entry);
        z.box = boxAt(entryS - 32.0, 50.0, 4.0);
        z.bendRadius = r;
        z.targetSpeed = std::round(std::sqrt(8.0 * r) * 2.237);  // about 0.8 g round the bend
        t.brakeZones.push_back(z);
        // Arrow boards on the outside, facing the trucks coming in.
        int outside = c.side[static_cast<size_t>(apex)] > 0 ? -1 : 1;
        for (double at : {entryS - 10.0, sOf(apex)}) {
            int i = c.indexAt(at);
            double off = (outside < 0 ? t.barrierLeft(i) : t.barrierRight(i)) + 2.0;
            Prop board{"ArrowBoard", t.poseAt(at, outside * off)};
            board.pose.y = 0;
            t.props.push_back(board);
        }
        // Tyre stacks behind the barrier at the apex.
        for (double d : {-8.0, 0.0, 8.0}) {
            int i = c.indexAt(sOf(apex) + d);
            double off = (outside < 0 ? t.barrierLeft(i) : t.barrierRight(i)) + 1.2;
            Prop stack{"TyreStack", t.poseAt(sOf(apex) + d, outside * off)};
            stack.pose.y = 0;
            t.props.push_back(stack);
        }
    }

    // Grandstands beside the start straight, on its right, facing the road.
    for (double d : {-40.0, 0.0, 25.0}) {
        Prop g{"Grandstand", t.poseAt(d, t.barrierRight(c.indexAt(d)) + 9.0)};
        g.pose.y = 0;
        g.pose.yaw -= 90.0;  // its front (+z) looks across the road
        t.props.push_back(g);
    }

    // Trees and rocks scattered off the road, deterministic from the seed.
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (P2 p : c.points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    const double margin = 70.0;
    Rng rng(t.desc.seed * 7919u + 17u);
    const int trees = static_cast<int>(t.desc.sceneryDensity * L / 9.0), rocks = static_cast<int>(t.desc.sceneryDensity * L / 45.0);
    auto clearOfRoad = [&](P2 q, double room) {
        for (int i = 0; i < n; ++i) {
            P2 d = q - c.points[static_cast<size_t>(i)];
            double reach = std::max(t.barrierLeft(i), t.barrierRight(i)) + room;
            if (dot(d, d) < reach * reach) return false;
        }
        return true;
    };
    auto clearOfProps = [&](P2 q, double room) {
        for (const Prop& p : t.props) {
            P2 d = q - p.pose.pos;
            double r = room + (p.kind == "Grandstand" ? 14.0 : 0.0);
            if (dot(d, d) < r * r) return false;
        }
        return true;
    };
    for (int k = 0, placed = 0; k < trees * 20 && placed < trees + rocks; ++k) {
        P2 q{rng.range(minX - margin, maxX + margin), rng.range(minZ - margin, maxZ + margin)};
        bool rock = placed >= trees;
        double yaw = rng.range(0.0, 360.0), scale = rng.range(rock ? 0.6 : 0.8, rock ? 1.8 : 1.4);
        if (!clearOfRoad(q, rock ? 3.0 : 5.0) || !clearOfProps(q, 5.0)) continue;
        t.props.push_back({rock ? "Rock" : "Tree", {q, 0.0, yaw}, scale});
        ++placed;
    }
}

}  // namespace trackgen
