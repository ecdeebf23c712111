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

// The road's centre from the route's height: its lower edge 5 cm above the ground beside it,
// so a banked road lifts its centre.
void liftRoad(TrackLayout& t) {
    const size_t n = t.line.points.size();
    t.height.resize(n);
    t.base.resize(n);
    for (size_t i = 0; i < n; ++i) {
        t.base[i] = t.line.elevation.empty() ? 0.0 : t.line.elevation[i];
        t.height[i] = t.base[i] + 0.05 + std::sin(std::fabs(t.bank[i]) / kRad2Deg) * (t.halfRoad() + kKerbWidth);
    }
}

// Smooth value noise in about -1..1, from a seed (three octaves).
double landNoise(uint64_t seed, double x, double z) {
    auto hash = [seed](int64_t i, int64_t j) {
        uint64_t h = seed * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(i) * 0xBF58476D1CE4E5B9ull) ^
                     (static_cast<uint64_t>(j) * 0x94D049BB133111EBull);
        h ^= h >> 31;
        h *= 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
        return static_cast<double>(h & 0xFFFFFF) / static_cast<double>(0xFFFFFF) * 2.0 - 1.0;
    };
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < 3; ++o) {
        double fx = std::floor(x), fz = std::floor(z);
        double u = x - fx, v = z - fz;
        u = u * u * (3 - 2 * u), v = v * v * (3 - 2 * v);
        auto i = static_cast<int64_t>(fx), j = static_cast<int64_t>(fz);
        double a = hash(i, j) * (1 - u) + hash(i + 1, j) * u, b = hash(i, j + 1) * (1 - u) + hash(i + 1, j + 1) * u;
        sum += (a * (1 - v) + b * v) * amp;
        norm += amp;
        amp *= 0.45, x *= 2.1, z *= 2.1;
    }
    return sum / norm;
}

}  // namespace

double TrackLayout::gripAt(int i) const {
    auto it = surfaces().find(surfaceAt(i));
    return it == surfaces().end() ? 1.0 : it->second.grip;
}

const std::vector<SceneryKind>& sceneryOf(const std::string& setting) {
    static const std::vector<SceneryKind> hills = {{"Tree", 0.5, 0.8, 1.4, 5}, {"Bush", 0.3, 0.7, 1.3, 3}, {"Rock", 0.12, 0.6, 1.8, 3},
                                                   {"Boulder", 0.08, 0.6, 1.2, 6}};
    static const std::vector<SceneryKind> desert = {{"Cactus", 0.34, 0.8, 1.5, 3}, {"DryBush", 0.22, 0.7, 1.3, 3}, {"Rock", 0.22, 0.8, 2.6, 3},
                                                    {"DeadTree", 0.1, 0.8, 1.3, 4}, {"Boulder", 0.06, 0.7, 1.4, 6}, {"PalmTree", 0.03, 0.9, 1.3, 6},
                                                    {"Mesa", 0.03, 0.8, 1.6, 45}};
    static const std::vector<SceneryKind> snow = {{"SnowyPine", 0.38, 0.9, 1.6, 5}, {"PineTree", 0.22, 0.9, 1.6, 5}, {"SnowRock", 0.2, 0.7, 2.0, 3},
                                                  {"SnowBank", 0.15, 0.8, 1.5, 4}, {"Rock", 0.05, 0.6, 1.5, 3}};
    return setting == "desert" ? desert : setting == "snow" ? snow : hills;
}

double TrackLayout::groundAt(P2 p) const {
    if (terrain.cols > 0) return terrain.at(p.x, p.z);
    return 0.0;
}

double Heightfield::at(double x, double z) const {
    if (cols < 2 || rows < 2) return 0;
    double fx = std::clamp((x - x0) / cell, 0.0, cols - 1.001), fz = std::clamp((z - z0) / cell, 0.0, rows - 1.001);
    int i = static_cast<int>(fx), j = static_cast<int>(fz);
    double u = fx - i, v = fz - j;
    auto h = [&](int a, int b) { return heights[static_cast<size_t>(b * cols + a)]; };
    return (h(i, j) * (1 - u) + h(i + 1, j) * u) * (1 - v) + (h(i, j + 1) * (1 - u) + h(i + 1, j + 1) * u) * v;
}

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
    double g = base.empty() ? 0.0 : base[static_cast<size_t>(a)] * (1 - f) + base[static_cast<size_t>(b)] * f;
    // Positive bank dips the right edge.
    out.y = std::fabs(lateral) <= halfRoad() + kKerbWidth ? h - std::sin(bankDeg / kRad2Deg) * lateral : g;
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
    liftRoad(t);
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
    rot(t.base);
    rot(t.runoffLeft);
    rot(t.runoffRight);
    t.straights = findStraights(t.line, 200.0, 80.0);
    return true;
}

namespace {

// 0 over the grid and the line (from 70 m before it to 25 m after), rising to 1 within 80 m.
double levelWindow(double s, double L) {
    double before = L - s, after = s;  // distances to the line behind and ahead
    double d = std::min(std::max(0.0, before - 70.0), std::max(0.0, after - 25.0));
    if (before < 70.0 || after < 25.0) d = 0;
    double u = std::clamp(d / 80.0, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

// Largest rise over run along the lap, averaged over 10 m; `at` gets the point index.
double steepest(const Centreline& c, int* at) {
    const int n = c.size(), k = std::max(1, static_cast<int>(std::lround(10.0 / c.spacing)));
    double worst = 0;
    for (int i = 0; i < n; ++i) {
        double g = std::fabs(c.elevation[static_cast<size_t>(c.wrap(i + k))] - c.elevation[static_cast<size_t>(i)]) / (k * c.spacing);
        if (g > worst) worst = g, *at = i;
    }
    return worst;
}

void buildTerrain(TrackLayout& t) {
    const Centreline& c = t.line;
    const int n = c.size();
    Heightfield& h = t.terrain;
    h = {};
    if (t.desc.terrain.hills <= 0 && std::all_of(t.base.begin(), t.base.end(), [](double b) { return b == 0; })) return;
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (P2 p : c.points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    const double margin = 150;
    h.cell = 10;
    h.x0 = std::floor((minX - margin) / h.cell) * h.cell;
    h.z0 = std::floor((minZ - margin) / h.cell) * h.cell;
    h.cols = static_cast<int>(std::ceil((maxX + margin - h.x0) / h.cell)) + 1;
    h.rows = static_cast<int>(std::ceil((maxZ + margin - h.z0) / h.cell)) + 1;
    h.heights.assign(static_cast<size_t>(h.cols * h.rows), 0.0);
    const double scale = t.desc.terrain.scale, hills = t.desc.terrain.hills;
    for (int j = 0; j < h.rows; ++j)
        for (int i = 0; i < h.cols; ++i) {
            const P2 q{h.x0 + i * h.cell, h.z0 + j * h.cell};
            int best = 0;
            double bestD = 1e18;
            for (int k = 0; k < n; k += 4) {
                P2 d = q - c.points[static_cast<size_t>(k)];
                if (dot(d, d) < bestD) bestD = dot(d, d), best = k;
            }
            for (int k = best - 4; k <= best + 4; ++k) {
                P2 d = q - c.points[static_cast<size_t>(c.wrap(k))];
                if (dot(d, d) < bestD) bestD = dot(d, d), best = c.wrap(k);
            }
            const double dist = std::sqrt(bestD);
            const double lateral = dot(q - c.points[static_cast<size_t>(best)], rightOf(c.directions[static_cast<size_t>(best)]));
            const double barrier = (lateral < 0 ? t.barrierLeft(best) : t.barrierRight(best)) + kBarrierThickness;
            const double low = t.base[static_cast<size_t>(best)] - 0.2;  // under the run-off
            // The land: hills from the noise, more rises than hollows, meeting the road's
            // ground beyond the barrier over 45 m (the road cut into it or built up on a bank).
            double nz = landNoise(t.desc.seed * 31u + 7u, q.x / scale, q.z / scale);
            double land = t.base[static_cast<size_t>(best)] + hills * (nz > 0 ? nz : 0.5 * nz);
            double w = std::clamp((dist - barrier - h.cell) / 45.0, 0.0, 1.0);
            w = w * w * (3 - 2 * w);
            h.heights[static_cast<size_t>(j * h.cols + i)] = std::round((low * (1 - w) + land * w) * 10.0) / 10.0;
        }
}

}  // namespace

// Bends: runs of points tighter than `radius`; runs less than 60 m apart form one bend.
std::vector<Bend> findBends(const Centreline& c, double radius) {
    const int n = c.size();
    std::vector<Bend> bends;
    int start = 0;
    while (start < n && c.radius[static_cast<size_t>(start)] < radius) ++start;
    if (start == n) return bends;
    const int joinGap = static_cast<int>(std::lround(60.0 / c.spacing));
    auto r = [&](int k) { return c.radius[static_cast<size_t>(c.wrap(start + k))]; };
    int lastEnd = -1;
    for (int k = 0; k < n;) {
        while (k < n && r(k) >= radius) ++k;
        if (k >= n) break;
        const int runFirst = k;
        int apex = k;
        while (k < n && r(k) < radius) {
            if (r(k) < r(apex)) apex = k;
            ++k;
        }
        if (!bends.empty() && runFirst - lastEnd <= joinGap) {
            Bend& b = bends.back();
            if (r(apex) < c.radius[static_cast<size_t>(b.apex)]) b.apex = c.wrap(start + apex);
            b.length = c.wrap(start + k - 1) - b.entry;
            if (b.length < 0) b.length += n;
        } else {
            bends.push_back({c.wrap(start + runFirst), c.wrap(start + apex), k - 1 - runFirst});
        }
        lastEnd = k - 1;
    }
    return bends;
}

std::vector<double> speedProfile(const TrackLayout& t, double cornerAccel, double brakeAccel, double topSpeed) {
    const Centreline& c = t.line;
    const int n = c.size();
    // The bend's radius over a 50 m chord (the 12 m one of the centre line picks up kinks a
    // truck straightens out), and the speed it allows on the grip there.
    const int half = std::max(1, static_cast<int>(std::lround(25.0 / c.spacing)));
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        P2 a = c.points[static_cast<size_t>(c.wrap(i - half))], b = c.points[static_cast<size_t>(i)],
           e = c.points[static_cast<size_t>(c.wrap(i + half))];
        double ab = (b - a).length(), be = (e - b).length(), ea = (a - e).length();
        double area2 = std::fabs(turn(b - a, e - a));
        double r = area2 < 1e-9 ? 1e6 : ab * be * ea / (2.0 * area2);
        // Tight bends get a margin: the steering needs time to wind on and off.
        const double accel = cornerAccel * (0.78 + 0.22 * std::clamp((r - 60.0) / 60.0, 0.0, 1.0));
        v[static_cast<size_t>(i)] = std::min(topSpeed, std::sqrt(accel * t.gripAt(i) * r));
    }
    // Braking before each bend: going backwards round the lap (twice, so the wrap settles),
    // no point may be faster than what braking at the grip there sheds by the next one.
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 2 * n - 1; k >= 0; --k) {
            const int i = k % n, next = (i + 1) % n;
            const double vb = std::sqrt(v[static_cast<size_t>(next)] * v[static_cast<size_t>(next)] + 2.0 * brakeAccel * t.gripAt(i) * c.spacing);
            v[static_cast<size_t>(i)] = std::min(v[static_cast<size_t>(i)], vb);
        }
    return v;
}

bool shapeElevation(TrackLayout& t, std::vector<std::string>& errors) {
    Centreline& c = t.line;
    const int n = c.size();
    const double L = c.length;
    if (c.elevation.size() != static_cast<size_t>(n)) c.elevation.assign(static_cast<size_t>(n), 0.0);
    // The description's rise and fall: a few waves round the lap from its seed.
    std::vector<double> waves(static_cast<size_t>(n), 0.0);
    if (t.desc.elevation.amplitude > 0) {
        Rng rng(t.desc.elevation.seed * 6364136223846793005ull + t.desc.seed);
        double norm = 0;
        std::vector<std::pair<double, double>> terms;  // weight, phase
        for (int k = 1; k <= t.desc.elevation.waves; ++k) {
            terms.push_back({rng.range(0.5, 1.0) / k, rng.range(0.0, 6.283185307179586)});
            norm += terms.back().first;
        }
        for (int i = 0; i < n; ++i) {
            double sv = i * c.spacing, v = 0;
            for (size_t k = 0; k < terms.size(); ++k) v += terms[k].first * std::sin(6.283185307179586 * (k + 1) * sv / L + terms[k].second);
            waves[static_cast<size_t>(i)] = t.desc.elevation.amplitude * v / norm;
        }
    }
    const std::vector<double> drawn = c.elevation;
    auto apply = [&](double share) {
        const double line = drawn[0] + waves[0] * share;
        for (int i = 0; i < n; ++i) {
            const double e = drawn[static_cast<size_t>(i)] + waves[static_cast<size_t>(i)] * share;
            c.elevation[static_cast<size_t>(i)] = line + (e - line) * levelWindow(i * c.spacing, L);
        }
    };
    // Soften the waves until every slope can be driven; drawn heights are the author's to fix.
    double share = 1;
    int at = 0;
    for (apply(share); steepest(c, &at) > kMaxGrade && share > 0.05; apply(share)) share *= 0.85;
    if (steepest(c, &at) > kMaxGrade) apply(0);
    const double grade = steepest(c, &at);
    if (grade > kMaxGrade) {
        P2 p = c.points[static_cast<size_t>(at)];
        errors.push_back(t.desc.name + ": the slope at (" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.z)) +
                         ") is " + std::to_string(std::lround(grade * 100)) + " %; trucks need at most " +
                         std::to_string(std::lround(kMaxGrade * 100)) + " % (spread the climb over more distance)");
        return false;
    }
    liftRoad(t);
    // Road surfaces: the description's road, and its sections between fractions of the lap.
    t.surfaceNames = {t.desc.roadTag};
    t.roadSurface.assign(static_cast<size_t>(n), 0);
    for (const RoadSection& sec : t.desc.roadSections) {
        auto it = std::find(t.surfaceNames.begin(), t.surfaceNames.end(), sec.surface);
        const int k = static_cast<int>(it - t.surfaceNames.begin());
        if (it == t.surfaceNames.end()) t.surfaceNames.push_back(sec.surface);
        for (int i = 0; i < n; ++i) {
            const double f = i * c.spacing / L;
            if (f >= sec.from && f < sec.to) t.roadSurface[static_cast<size_t>(i)] = k;
        }
    }
    buildTerrain(t);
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

    // Grid: two staggered columns behind the line, slot 1 on the left, 8 m between slots (room
    // for the trucks to get away without climbing each other).
    t.grid.clear();
    for (int k = 0; k < kGridSlots; ++k) {
        Pose p = t.poseAt(L - (8.0 + kGridGap * k), (k % 2 == 0 ? -1 : 1) * t.desc.roadWidth * 0.25);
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

    // Brake zones where the AI trucks cannot go flat out: boxes along the road capping the speed
    // at the lap's speed profile (the bends' speeds and the braking before them); arrow boards,
    // tyre stacks and a marshal post at the tight bends.
    t.brakeZones.clear();
    t.props.clear();
    {
        const std::vector<double> v = speedProfile(t, kAiCornerAccel, kAiBrakeAccel, kAiTopSpeed);
        const int per = std::max(1, static_cast<int>(std::lround(25.0 / c.spacing)));
        for (int i0 = 0; i0 < c.size(); i0 += per) {
            double slowest = kAiTopSpeed;
            for (int k = i0; k < std::min(c.size(), i0 + per); ++k) slowest = std::min(slowest, v[static_cast<size_t>(k)]);
            if (slowest > 0.92 * kAiTopSpeed) continue;
            BrakeZone z;
            z.targetSpeed = std::round(slowest * 2.237);  // mph, the AI driver's unit
            z.bendRadius = c.radius[static_cast<size_t>(i0)];
            z.boxes.push_back(boxAt((i0 + per * 0.5) * c.spacing, per * c.spacing + 3.0, 4.0));
            // Boxes next to each other with one cap make one zone.
            if (!t.brakeZones.empty() && t.brakeZones.back().targetSpeed == z.targetSpeed && t.brakeZones.back().lastPoint == i0 - per)
                t.brakeZones.back().boxes.push_back(z.boxes.front());
            else
                t.brakeZones.push_back(z);
            t.brakeZones.back().lastPoint = i0;
        }
    }
    for (const Bend& b : findBends(c, kBrakeZoneRadius)) {
        const int apex = b.apex;
        const double entryS = sOf(b.entry);
        // Arrow boards on the outside, facing the trucks coming in, their chevrons pointing
        // round the bend.
        int outside = c.side[static_cast<size_t>(apex)] > 0 ? -1 : 1;
        for (double at : {entryS - 10.0, sOf(apex)}) {
            int i = c.indexAt(at);
            double off = (outside < 0 ? t.barrierLeft(i) : t.barrierRight(i)) + 2.0;
            Prop board{outside < 0 ? "ArrowBoard" : "ArrowBoardLeft", t.poseAt(at, outside * off)};
            board.pose.y = t.groundAt(board.pose.pos);
            t.props.push_back(board);
        }
        // Tyre stacks behind the barrier at the apex.
        for (double d : {-8.0, 0.0, 8.0}) {
            int i = c.indexAt(sOf(apex) + d);
            double off = (outside < 0 ? t.barrierLeft(i) : t.barrierRight(i)) + 1.2;
            Prop stack{"TyreStack", t.poseAt(sOf(apex) + d, outside * off)};
            stack.pose.y = t.groundAt(stack.pose.pos);
            t.props.push_back(stack);
        }
        // A marshal post a little after the apex, further out.
        int i = c.indexAt(sOf(apex) + 15.0);
        Prop post{"MarshalPost", t.poseAt(sOf(apex) + 15.0, outside * ((outside < 0 ? t.barrierLeft(i) : t.barrierRight(i)) + 4.0))};
        post.pose.y = t.groundAt(post.pose.pos);
        post.pose.yaw += outside > 0 ? -90.0 : 90.0;  // facing the road
        t.props.push_back(post);
    }

    // Grandstands beside the start straight, on its right, facing the road.
    for (double d : {-40.0, 0.0, 25.0}) {
        Prop g{"Grandstand", t.poseAt(d, t.barrierRight(c.indexAt(d)) + 9.0)};
        g.pose.y = t.groundAt(g.pose.pos);
        g.pose.yaw -= 90.0;  // its front (+z) looks across the road
        t.props.push_back(g);
    }
    // Banners along the left of the start straight, facing the road.
    for (double d = -110.0; d <= 60.0; d += 34.0) {
        if (std::fabs(d) < 12.0) continue;
        Prop b{"Banner", t.poseAt(d, -(t.barrierLeft(c.indexAt(d)) + 1.5))};
        b.pose.y = t.groundAt(b.pose.pos);
        b.pose.yaw += 90.0;
        t.props.push_back(b);
    }

    // Scenery of the setting scattered off the road, deterministic from the seed.
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (P2 p : c.points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    const double margin = 70.0;
    const int n = c.size();
    Rng rng(t.desc.seed * 7919u + 17u);
    const int sceneryCount = static_cast<int>(t.desc.sceneryDensity * L / 7.5);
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
    const std::vector<SceneryKind>& kinds = sceneryOf(t.desc.setting);
    double total = 0;
    for (const SceneryKind& k : kinds) total += k.share;
    for (int k = 0, placed = 0; k < sceneryCount * 20 && placed < sceneryCount; ++k) {
        P2 q{rng.range(minX - margin, maxX + margin), rng.range(minZ - margin, maxZ + margin)};
        double pick = rng.range(0.0, total);
        const SceneryKind* kind = &kinds.back();
        for (const SceneryKind& kk : kinds)
            if ((pick -= kk.share) < 0) {
                kind = &kk;
                break;
            }
        double yaw = rng.range(0.0, 360.0), scale = rng.range(kind->minScale, kind->maxScale);
        if (!clearOfRoad(q, kind->room) || !clearOfProps(q, 5.0)) continue;
        t.props.push_back({kind->name, {q, t.groundAt(q), yaw}, scale});
        ++placed;
    }
}

}  // namespace trackgen
