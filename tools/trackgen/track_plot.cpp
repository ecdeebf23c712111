/*
 * Paints a finished layout as flat colours and hands the canvas over to be written. The road's
 * parts are strips swept along the closed centre line, while triggers, route points and scenery
 * are boxes and dots placed on top. Later shapes cover earlier ones, so the order of the calls
 * decides what stays visible.
 */
#include "tools/trackgen/track_plot.h"

#include <algorithm>
#include <cmath>

#include "tools/trackgen/track_canvas.h"

namespace trackgen {

bool plotTrack(const TrackLayout& t, const std::string& pngPath, std::string& error) {
    Canvas cv(t, 1400);
    const Centreline& c = t.line;
    const int n = c.size();
    const double hw = t.halfRoad();
    // One band between two offsets (negative = left) on every segment.
    auto band = [&](auto from, auto to, Rgb col) {
        for (int i = 0; i < n; ++i) {
            // Wrapping joins the last point back to point 0, so the final segment closes the loop.
            int j = c.wrap(i + 1);
            P2 ri = rightOf(c.directions[static_cast<size_t>(i)]), rj = rightOf(c.directions[static_cast<size_t>(j)]);
            P2 pi = c.points[static_cast<size_t>(i)], pj = c.points[static_cast<size_t>(j)];
            cv.fillPolygon({pi + ri * from(i), pj + rj * from(j), pj + rj * to(j), pi + ri * to(i)}, col);
        }
    };
    // Turns a fixed offset into a function of the point index, so that band takes constant and
    // per-point edges alike.
    auto k = [](double v) { return [v](int) { return v; }; };
    const double verge = hw + kKerbWidth + kVergeWidth;
    band([&](int i) { return -t.barrierLeft(i) - kBarrierThickness; }, [&](int i) { return -t.barrierLeft(i); }, {235, 235, 235});
    band([&](int i) { return t.barrierRight(i); }, [&](int i) { return t.barrierRight(i) + kBarrierThickness; }, {235, 235, 235});
    band([&](int i) { return -t.barrierLeft(i); }, k(-verge), {214, 190, 130});
    band(k(verge), [&](int i) { return t.barrierRight(i); }, {214, 190, 130});
    // Verge, kerb and road each span the full width, widest first, leaving only the rims of the
    // wider ones showing. On a 14 m road they reach 12, 8 and 7 m from the centre.
    band(k(-verge), k(verge), {96, 160, 70});
    band(k(-hw - kKerbWidth), k(hw + kKerbWidth), {200, 40, 40});
    band(k(-hw), k(hw), {90, 90, 95});
    for (const BrakeZone& z : t.brakeZones)
        for (const Box& b : z.boxes) cv.box(b, {150, 60, 60});
    for (const Box& b : t.nitroTriggers) cv.box(b, {40, 90, 230});
    for (const CheckpointMark& m : t.checkpoints) cv.box(m.box, m.timeCheckpoint ? Rgb{40, 220, 220} : Rgb{230, 40, 230});
    cv.box(t.finishPoint, {255, 150, 0});
    cv.box(t.finishLine, {255, 255, 255});
    const double s = cv.scale();
    for (int w : t.waypoints) cv.dot(c.points[static_cast<size_t>(w)], std::max(1.5, 1.2 * s), {255, 230, 0});
    for (const Pose& g : t.grid) cv.dot(g.pos, std::max(2.0, 1.5 * s), {30, 30, 220});
    cv.dot(t.timeTrialStart.pos, std::max(2.0, 1.5 * s), {0, 0, 0});
    for (const Pose& p : t.nitroPickups) cv.dot(p.pos, std::max(2.0, 1.5 * s), {0, 200, 255});
    for (const Prop& p : t.props) {
        // The rfind test matches a prefix, so a kind that adds a suffix to "ArrowBoard" is yellow
        // too.
        Rgb col = p.kind == "Tree" ? Rgb{20, 70, 20} : p.kind == "Rock" ? Rgb{120, 120, 120}
                : p.kind == "Grandstand" ? Rgb{140, 80, 30} : p.kind.rfind("ArrowBoard", 0) == 0 ? Rgb{255, 220, 0} : Rgb{20, 20, 20};
        double r = p.kind == "Grandstand" ? 7 : p.kind == "Tree" ? 2.5 * p.scale : 1.5;
        cv.dot(p.pose.pos, std::max(1.0, r * s), col);
    }
    return cv.write(pngPath, error);
}

}  // namespace trackgen
