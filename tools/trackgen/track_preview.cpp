/*
 * Renders a shaded picture of a track for people to look at. It frames the track from its points
 * and barrier distances, colours every pixel as land, then lays the road strips, start line and
 * scenery over that. The colour helpers map surface, setting and prop names to colours and fall
 * back to a default for unknown names, so a new name still draws. Everything is painted on an
 * enlarged canvas that is shrunk just before writing, so sizes in pixels here are those of the
 * large canvas.
 */
#include "tools/trackgen/track_preview.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/trackgen/track_canvas.h"

namespace trackgen {

namespace {

constexpr int kSuper = 3;  // drawn at three times the size, then averaged

// Weight t runs from 0 (all a) to 1 (all b) and must stay in that range, because the result is not
// clamped. Blending 92 towards 98 at 0.35 gives 94.1, stored as 94.
Rgb mix(Rgb a, Rgb b, double t) {
    auto m = [t](unsigned char x, unsigned char y) { return static_cast<unsigned char>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Rgb shade(Rgb c, double f) {
    // The clamp matters because callers also brighten: 244 at a factor of 1.25 would be 305, which
    // no longer fits a byte, and becomes 255.
    auto s = [f](unsigned char x) { return static_cast<unsigned char>(std::clamp(std::lround(x * f), 0L, 255L)); };
    return {s(c.r), s(c.g), s(c.b)};
}

Rgb surfaceColour(const std::string& s) {
    static const std::map<std::string, Rgb> colours = {
        {"asphalt", {74, 76, 82}}, {"kerb", {196, 48, 40}},   {"grass", {92, 148, 62}},  {"dirt", {142, 104, 68}},
        {"gravel", {168, 158, 140}}, {"sand", {214, 184, 128}}, {"snow", {184, 194, 212}}, {"concrete", {170, 168, 160}}};
    auto it = colours.find(s);
    return it == colours.end() ? Rgb{128, 128, 128} : it->second;
}

Rgb landColour(const std::string& setting) {
    // Any setting other than these two gets the green land.
    return setting == "desert" ? Rgb{206, 164, 108} : setting == "snow" ? Rgb{218, 226, 238} : Rgb{98, 150, 70};
}

// The scenery as seen from above: colour and radius (m) of a prop at scale 1.
std::pair<Rgb, double> propLook(const std::string& kind) {
    static const std::map<std::string, std::pair<Rgb, double>> looks = {
        {"Tree", {{46, 96, 40}, 2.6}},      {"PineTree", {{34, 78, 48}, 2.2}},  {"SnowyPine", {{70, 104, 86}, 2.2}},
        {"PalmTree", {{72, 128, 52}, 2.4}}, {"DeadTree", {{108, 84, 60}, 1.6}}, {"Bush", {{64, 118, 48}, 1.4}},
        {"DryBush", {{150, 130, 80}, 1.3}}, {"Cactus", {{70, 120, 64}, 1.0}},   {"Rock", {{128, 124, 118}, 1.4}},
        {"Boulder", {{120, 110, 100}, 2.4}}, {"SnowRock", {{160, 168, 178}, 1.6}}, {"SnowBank", {{244, 248, 252}, 2.4}},
        {"Mesa", {{176, 104, 64}, 14.0}},    {"Grandstand", {{150, 92, 44}, 6.0}}};
    auto it = looks.find(kind);
    return it == looks.end() ? std::pair<Rgb, double>{{230, 230, 230}, 0.8} : it->second;
}

}  // namespace

bool drawPreview(const TrackLayout& t, const std::string& pngPath, std::string& error) {
    const Centreline& c = t.line;
    const int n = c.size();
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (int i = 0; i < n; ++i) {
        const P2 p = c.points[static_cast<size_t>(i)];
        // The wider side plus a 20 m margin is applied in all four directions, so the frame holds
        // the barriers whichever way the road is heading.
        const double reach = std::max(t.barrierLeft(i), t.barrierRight(i)) + 20.0;
        minX = std::min(minX, p.x - reach), maxX = std::max(maxX, p.x + reach);
        minZ = std::min(minZ, p.z - reach), maxZ = std::max(maxZ, p.z + reach);
    }
    const Rgb land = landColour(t.desc.setting);
    Canvas cv(minX, minZ, maxX, maxZ, kPreviewWidth * kSuper, kPreviewHeight * kSuper, land);

    // The land, lit from the north-west by its slope, darker where it lies low.
    double lo = 1e9, hi = -1e9;
    for (double h : t.terrain.heights) lo = std::min(lo, h), hi = std::max(hi, h);
    // The floor of 1 m keeps the division below defined when all heights are equal, and stops tiny
    // bumps from using the full range of shades.
    const double span = std::max(1.0, hi - lo);
    // This loop overwrites every pixel, so it has to run before anything else is drawn.
    for (int y = 0; y < cv.height(); ++y)
        for (int x = 0; x < cv.width(); ++x) {
            const P2 p = cv.world(x, y);
            const double h = t.terrain.at(p.x, p.z), dx = t.terrain.at(p.x + 10, p.z) - t.terrain.at(p.x - 10, p.z),
                         dz = t.terrain.at(p.x, p.z + 10) - t.terrain.at(p.x, p.z - 10);
            // Slopes are height differences across 20 m. A combined difference of 4 m gives 1.14,
            // which is cut to 1.12; the second factor then runs from 0.9 at the lowest ground to
            // 1.02 at the highest.
            const double light = std::clamp(1.0 + (dz - dx) * 0.035, 0.8, 1.12) * (0.9 + 0.12 * (h - lo) / span);
            cv.at(x, y) = shade(land, light);
        }

    // One band between two offsets (negative = left) on every segment, in the colour of point i.
    auto band = [&](auto from, auto to, auto colour) {
        for (int i = 0; i < n; ++i) {
            const int j = c.wrap(i + 1);
            const P2 ri = rightOf(c.directions[static_cast<size_t>(i)]), rj = rightOf(c.directions[static_cast<size_t>(j)]);
            const P2 pi = c.points[static_cast<size_t>(i)], pj = c.points[static_cast<size_t>(j)];
            cv.fillPolygon({pi + ri * from(i), pj + rj * from(j), pj + rj * to(j), pi + ri * to(i)}, colour(i));
        }
    };
    auto k = [](double v) { return [v](int) { return v; }; };
    auto one = [](Rgb col) { return [col](int) { return col; }; };
    const double hw = t.halfRoad(), verge = hw + kKerbWidth + kVergeWidth;
    const Rgb vergeCol = mix(surfaceColour(t.desc.vergeTag), land, 0.35), runoff = surfaceColour(t.desc.runoffTag);
    const Rgb barrier{236, 236, 232};
    // Barriers are drawn at twice their real thickness, growing outwards so that the inner face
    // stays in its true place.
    band([&](int i) { return -t.barrierLeft(i) - kBarrierThickness * 2; }, [&](int i) { return -t.barrierLeft(i); }, one(barrier));
    band([&](int i) { return t.barrierRight(i); }, [&](int i) { return t.barrierRight(i) + kBarrierThickness * 2; }, one(barrier));
    band([&](int i) { return -t.barrierLeft(i); }, k(-verge), one(runoff));
    band(k(verge), [&](int i) { return t.barrierRight(i); }, one(runoff));
    band(k(-verge), k(verge), one(vergeCol));
    // Integer division pairs the points: 0 and 1 take the kerb colour, 2 and 3 are white, and so
    // on.
    band(k(-hw - kKerbWidth), k(hw + kKerbWidth), [&](int i) { return (i / 2) % 2 ? Rgb{236, 236, 236} : surfaceColour("kerb"); });
    band(k(-hw), k(hw), [&](int i) { return surfaceColour(t.surfaceAt(i)); });
    // The start line, chequered across the road.
    {
        const P2 p = c.points[0], d = c.directions[0], r = rightOf(d);
        const int squares = 8;
        for (int s = 0; s < squares; ++s)
            for (int row = 0; row < 2; ++row) {
                // With a half width of 7 m each square is 1.75 m wide, the first running from -7
                // to -5.25.
                const double a = -hw + 2 * hw * s / squares, b = -hw + 2 * hw * (s + 1) / squares;
                // Row 0 starts 2.2 m before the line and row 1 on it, so the pattern is centred on
                // point 0.
                const P2 o = p + d * (row * 2.2 - 2.2);
                cv.fillPolygon({o + r * a, o + r * b, o + r * b + d * 2.2, o + r * a + d * 2.2}, (s + row) % 2 ? Rgb{20, 20, 20} : Rgb{245, 245, 245});
            }
    }
    // Scenery, with a soft shadow to the south-east.
    const double px = cv.scale();
    for (const Prop& p : t.props) {
        const auto [col, radius] = propLook(p.kind);
        const double r = std::max(1.5, 1.5 * radius * p.scale * px);  // a little larger than life, to be seen
        // Shadow, body and highlight must be drawn in this order, each partly covering the one
        // before.
        cv.dot(p.pose.pos + P2{radius * 0.6, -radius * 0.6}, r, shade(land, 0.75));
        cv.dot(p.pose.pos, r, col);
        cv.dot(p.pose.pos + P2{-radius * 0.3, radius * 0.3}, r * 0.45, shade(col, 1.25));
    }
    // Shrinking by the same factor that enlarged the canvas restores the preview size and smooths
    // the edges.
    return cv.shrunk(kSuper).write(pngPath, error);
}

}  // namespace trackgen
