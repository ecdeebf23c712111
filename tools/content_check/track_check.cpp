#include "tools/content_check/track_check.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/log.h"
#include "platform/resources.h"
#include "race/track/track_data.h"
#include "tools/content_check/scene_objects.h"
#include "tools/trackgen/track_checks.h"
#include "tools/trackgen/track_layout.h"

namespace content_check {

namespace {

using race::TrackData;

std::string at(eng::Vec3 p) {
    std::ostringstream s;
    s << "(" << std::lround(p.x) << ", " << std::lround(p.z) << ")";
    return s.str();
}

trackgen::P2 flat(eng::Vec3 p) { return {p.x, p.z}; }

double gripAt(const TrackData& t, int i) {
    const size_t k = static_cast<size_t>(t.wrap(i));
    const int s = k < t.roadSurface.size() ? t.roadSurface[k] : 0;
    return t.gripOf(s >= 0 && static_cast<size_t>(s) < t.roadSurfaces.size() ? t.roadSurfaces[static_cast<size_t>(s)] : t.roadTag);
}

// The bend's radius at point i over a 50 m chord, as a truck drives it.
double radiusAt(const TrackData& t, int i) {
    const int half = std::max(1, static_cast<int>(std::lround(25.0 / t.spacing)));
    const trackgen::P2 a = flat(t.points[static_cast<size_t>(t.wrap(i - half))]), b = flat(t.points[static_cast<size_t>(t.wrap(i))]),
                       e = flat(t.points[static_cast<size_t>(t.wrap(i + half))]);
    const double area2 = std::fabs(trackgen::turn(b - a, e - a));
    return area2 < 1e-9 ? 1e6 : (b - a).length() * (e - b).length() * (a - e).length() / (2.0 * area2);
}

// Inside a trigger box (size x across, z along, turned by its yaw), in the ground plane.
bool inside(const SceneBox& box, eng::Vec3 p) {
    const double yaw = box.yaw * 3.14159265358979 / 180.0;
    const double dx = p.x - box.pos.x, dz = p.z - box.pos.z;
    const double across = dx * std::cos(yaw) - dz * std::sin(yaw), along = dx * std::sin(yaw) + dz * std::cos(yaw);
    return std::fabs(across) <= box.size.x * 0.5 && std::fabs(along) <= box.size.z * 0.5;
}

void checkLoop(const TrackData& t, const std::string& file, std::vector<std::string>& faults) {
    const int n = t.size();
    const double gap = (flat(t.points.front()) - flat(t.points.back())).length();
    if (gap > t.spacing * 1.5)
        faults.push_back(file + ": the lap is not closed: its last point " + at(t.points.back()) + " is " + std::to_string(std::lround(gap)) +
                         " m from its first");
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (trackgen::segmentsCross(flat(t.points[static_cast<size_t>(i)]), flat(t.points[static_cast<size_t>(i + 1)]),
                                        flat(t.points[static_cast<size_t>(j)]), flat(t.points[static_cast<size_t>(t.wrap(j + 1))]))) {
                faults.push_back(file + ": the route crosses itself at " + at(t.points[static_cast<size_t>(i)]));
                return;
            }
        }
    if (t.roadWidth < trackgen::kMinRoadWidth)
        faults.push_back(file + ": field \"roadWidth\": " + std::to_string(std::lround(t.roadWidth)) + " m; four trucks abreast need " +
                         std::to_string(std::lround(trackgen::kMinRoadWidth)) + " m");
}

// Each side's barrier: its inner face steps on along the route from point to point, never
// folding back or leaping, so the wall boxes built on it join round the whole lap.
void checkBarriers(const TrackData& t, const std::string& file, std::vector<std::string>& faults) {
    const int n = t.size();
    for (int side : {-1, 1}) {
        const char* name = side < 0 ? "left" : "right";
        const std::vector<float>& runoff = side < 0 ? t.runoffLeft : t.runoffRight;
        auto inner = [&](int i) {
            const eng::Vec3 p = t.points[static_cast<size_t>(t.wrap(i))], r = t.right(i);
            const float off = static_cast<float>(side) * (side < 0 ? t.barrierLeft(i) : t.barrierRight(i));
            return eng::Vec3{p.x + r.x * off, 0, p.z + r.z * off};
        };
        for (int i = 0; i < n; ++i) {
            if (!(runoff[static_cast<size_t>(i)] >= 0)) {
                faults.push_back(file + ": the " + name + " barrier at point " + std::to_string(i) + " " + at(t.points[static_cast<size_t>(i)]) +
                                 " stands inside the verge (run-off " + std::to_string(runoff[static_cast<size_t>(i)]) + " m)");
                break;
            }
            const eng::Vec3 a = inner(i), b = inner(i + 1), d = t.direction(i);
            const double step = std::hypot(b.x - a.x, b.z - a.z), ahead = (b.x - a.x) * d.x + (b.z - a.z) * d.z;
            if (step > 3.0 * t.spacing + 2.0 || ahead <= 0) {
                faults.push_back(file + ": the " + name + " barrier breaks at point " + std::to_string(i) + " " + at(a) + ": it " +
                                 (ahead <= 0 ? "folds back" : "leaps " + std::to_string(std::lround(step)) + " m") + " to the next point");
                break;
            }
        }
    }
}

// The speed a truck is held to at each point (the brake zones' caps, in mph, the AI driver's
// unit), against what the bend there allows on its grip and what braking can shed before it.
void checkBends(const TrackData& t, const SceneObjects& scene, const std::string& file, std::vector<std::string>& faults) {
    const int n = t.size();
    // Off the zones the trucks run free; the zones leave out caps within 8 % of the top
    // speed, which a truck sheds in the first metres of a zone.
    const double free = 0.92 * trackgen::kAiTopSpeed;
    std::vector<double> cap(static_cast<size_t>(n), free);
    for (const SceneBox& z : scene.brakeZones)
        for (int i = 0; i < n; ++i)
            if (inside(z, t.points[static_cast<size_t>(i)])) cap[static_cast<size_t>(i)] = std::min(cap[static_cast<size_t>(i)], z.targetSpeed / 2.237);
    for (int i = 0; i < n; ++i) {
        const double r = radiusAt(t, i), allowed = std::sqrt(trackgen::kAiCornerAccel * gripAt(t, i) * r);
        if (cap[static_cast<size_t>(i)] > allowed * 1.15) {
            faults.push_back(file + ": the bend at point " + std::to_string(i) + " " + at(t.points[static_cast<size_t>(i)]) + " (radius " +
                             std::to_string(std::lround(r)) + " m) takes " + std::to_string(std::lround(allowed * 3.6)) +
                             " km/h, but trucks arrive at " + std::to_string(std::lround(cap[static_cast<size_t>(i)] * 3.6)) +
                             " km/h: no brake zone slows them");
            return;
        }
    }
    // Braking: from any point, the next 300 m of caps must be reachable at the brakes' grip,
    // with two boxes' length of slack: the caps step once a 25 m box, and the first box of a
    // zone stands where the speed it caps is reached, not where braking for it begins.
    for (int j = 0; j < n; ++j) {
        if (cap[static_cast<size_t>(j)] >= free) continue;
        // v² a truck may carry at each point going back and still make the cap at j.
        double reach2 = cap[static_cast<size_t>(j)] * cap[static_cast<size_t>(j)] + 2.0 * trackgen::kAiBrakeAccel * gripAt(t, j) * 50.0;
        for (int back = 1; back * t.spacing <= 300.0; ++back) {
            const int i = t.wrap(j - back);
            reach2 += 2.0 * trackgen::kAiBrakeAccel * gripAt(t, i) * t.spacing;
            if (cap[static_cast<size_t>(i)] * cap[static_cast<size_t>(i)] > reach2) {
                faults.push_back(file + ": before the bend at point " + std::to_string(j) + " " + at(t.points[static_cast<size_t>(j)]) +
                                 " trucks must slow from " + std::to_string(std::lround(cap[static_cast<size_t>(i)] * 3.6)) + " to " +
                                 std::to_string(std::lround(cap[static_cast<size_t>(j)] * 3.6)) + " km/h in " +
                                 std::to_string(std::lround(back * t.spacing)) + " m; the brake zones start too late");
                return;
            }
        }
    }
}

void checkPlacements(const TrackData& t, const SceneObjects& scene, const std::string& file, int opponents,
                     std::vector<std::string>& faults) {
    const float hw = t.roadWidth * 0.5f;
    auto offRoad = [&](const std::string& what, eng::Vec3 p, float reach) {
        float lateral = 0;
        const int i = t.nearest(p, &lateral);
        const float dy = p.y - t.points[static_cast<size_t>(i)].y;
        if (std::fabs(lateral) > reach || std::fabs(dy) > 6.0f) {
            faults.push_back(file + ": " + what + " at " + at(p) + " is " + std::to_string(std::lround(std::fabs(lateral))) + " m from the centre line and " +
                             std::to_string(std::lround(dy)) + " m above it; it must be on the road");
            return -1;
        }
        return i;
    };
    if (static_cast<int>(scene.grid.size()) < opponents + 1)
        faults.push_back(file + ": " + std::to_string(scene.grid.size()) + " grid slots for " + std::to_string(opponents + 1) + " trucks");
    for (const SceneObject& g : scene.grid) offRoad("grid slot \"" + g.name + "\"", g.pos, hw - 1.0f);
    if (scene.checkpoints.size() < 3) faults.push_back(file + ": object \"Checkpoints\": fewer than 3 checkpoints for a time trial");
    int last = -1;
    for (const SceneBox& c : scene.checkpoints) {
        const int i = offRoad("checkpoint \"" + c.name + "\"", c.pos, hw);
        if (i < 0 || !c.timeCheckpoint) continue;
        if (i <= last) faults.push_back(file + ": checkpoint \"" + c.name + "\" comes before the one listed ahead of it");
        last = i;
        if (c.size.x < t.roadWidth) faults.push_back(file + ": checkpoint \"" + c.name + "\" is narrower than the road");
    }
    for (const SceneBox& b : scene.triggers) offRoad("trigger \"" + b.name + "\"", b.pos, hw);
    for (const SceneObject& p : scene.pickups) offRoad("pickup \"" + p.name + "\"", p.pos, hw);
    if (scene.waypoints.size() < 8) faults.push_back(file + ": object \"Route\": fewer than 8 waypoints");
    for (const SceneObject& w : scene.waypoints) offRoad("waypoint \"" + w.name + "\"", w.pos, hw);
}

}  // namespace

std::vector<std::string> checkTrack(const std::string& scene, int opponents) {
    std::vector<std::string> faults;
    const std::string sceneFile = "scenes/" + scene + ".scene.json";
    SceneObjects objects;
    if (std::string error = readSceneObjects(sceneFile, objects); !error.empty()) return {error};
    if (objects.trackFile.empty()) return {sceneFile + ": object \"Track\": TrackBuilder.trackFile is not set"};
    eng::log::Capture quiet;
    const std::optional<TrackData> t = race::loadTrackData(objects.trackFile);
    if (!t || t->size() < 8) return {objects.trackFile + ": cannot be read: " + quiet.text()};
    checkLoop(*t, objects.trackFile, faults);
    checkBarriers(*t, objects.trackFile, faults);
    checkBends(*t, objects, sceneFile, faults);
    checkPlacements(*t, objects, sceneFile, opponents, faults);
    return faults;
}

}  // namespace content_check
