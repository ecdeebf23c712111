#pragma once
// Everything the generator places on a track, computed from its centre line: run-off,
// banking, the start line, route waypoints, the grid, timing triggers, nitro, brake zones
// and scenery. Positions are in metres in the ground plane; yaw in degrees (0 = +z).

#include <string>
#include <vector>

#include "tools/trackgen/centreline.h"
#include "tools/trackgen/track_description.h"

namespace trackgen {

// Cross-section of every track (m): asphalt, then a kerb and a verge on each side, then
// run-off on the outside of tight bends, then the barrier.
inline constexpr double kKerbWidth = 1.0;
inline constexpr double kVergeWidth = 4.0;
inline constexpr double kBarrierHeight = 1.2;
inline constexpr double kBarrierThickness = 0.6;
// The barriers' collider stands this tall whatever they look like: trucks must not ride up
// over a knee-high wall at speed, and the monster truck driven square at a wall at its top
// speed climbs its face on its big wheels and body to 8-10 m (it went over a 5 m box).
inline constexpr double kBarrierWallHeight = 15.0;
// Route limits a truck can drive (m).
inline constexpr double kMinRoadWidth = 14.0;
inline constexpr double kMinBendRadius = 25.0;
inline constexpr double kBrakeZoneRadius = 60.0;  // bends tighter than this get a brake zone
inline constexpr double kAiTopSpeed = 55.0;       // m/s, about the fastest AI truck's top speed
inline constexpr double kAiCornerAccel = 17.0;    // m/s², what the AI trucks' tyres hold in a bend on asphalt
inline constexpr double kAiBrakeAccel = 9.0;      // m/s², how hard they brake on asphalt
inline constexpr double kMinLength = 800.0, kMaxLength = 2000.0;
inline constexpr double kSampleSpacing = 2.5;
inline constexpr int kGridSlots = 8;
inline constexpr double kGridGap = 8.0;  // m between grid slots along the road

struct Pose {
    P2 pos;
    double y = 0;
    double yaw = 0;
};
/// A trigger box centred on `pose`: size x across the route, y up, z along it.
struct Box {
    Pose pose;
    double sizeX = 0, sizeY = 0, sizeZ = 0;
};
struct CheckpointMark {
    Box box;
    bool timeCheckpoint = true;  ///< false: speed trap
    double timeToAdd = 10;       ///< s, for time checkpoints
};
struct BrakeZone {
    std::vector<Box> boxes;      ///< along the route, one after the other
    int lastPoint = 0;           ///< point index of the last box's start (while placing)
    double targetSpeed = 50;     ///< mph, the AI driver's speed unit
    double bendRadius = 0;       ///< m, for reports
};
/// What grows or lies about in a setting: a prop template under Props/, its share of the
/// scenery, its scale range and the room it keeps from the barriers (m).
struct SceneryKind {
    std::string name;
    double share, minScale, maxScale, room;
};
const std::vector<SceneryKind>& sceneryOf(const std::string& setting);

struct Prop {
    std::string kind;            ///< template under Props/: "Tree", "Rock", "Grandstand", ...
    Pose pose;
    double scale = 1;
};
/// A bend: its first point, the tightest point and the number of points after the first.
struct Bend {
    int entry = 0, apex = 0, length = 0;
};
/// Runs of points tighter than `radius` (m), runs less than 60 m apart joined; in lap order.
std::vector<Bend> findBends(const Centreline& c, double radius);

struct Straight {
    int first = 0, count = 0;    ///< sample indices
    double length = 0;           ///< m
};
/// The land round the track: heights on a square grid (x right, z forward), row by row.
struct Heightfield {
    double x0 = 0, z0 = 0;       ///< corner of the grid (m)
    double cell = 10;            ///< m between grid points
    int cols = 0, rows = 0;
    std::vector<double> heights; ///< cols * rows, row z0 first
    /// Bilinear height at (x, z), clamped to the grid; 0 without a grid.
    double at(double x, double z) const;
};

struct TrackLayout {
    TrackDescription desc;
    Centreline line;             ///< point 0 lies on the start/finish line
    std::vector<double> bank;    ///< degrees per point; positive dips the right edge
    std::vector<double> height;  ///< m, centre of the road surface
    std::vector<double> base;    ///< m, the ground beside the road (verge foot, run-off, barriers)
    std::vector<std::string> surfaceNames;  ///< road surfaces in use; [0] is the description's road
    std::vector<int> roadSurface;           ///< per point, index into surfaceNames
    Heightfield terrain;
    std::vector<double> runoffLeft, runoffRight;  ///< m of run-off beyond the verge
    std::vector<Straight> straights;

    std::vector<int> waypoints;  ///< point indices, in route order
    std::vector<Pose> grid;      ///< slot 1 first
    Pose timeTrialStart;
    Box finishLine, finishPoint;
    std::vector<CheckpointMark> checkpoints;
    std::vector<Box> nitroTriggers;
    std::vector<BrakeZone> brakeZones;
    std::vector<Pose> nitroPickups;
    std::vector<Prop> props;

    double halfRoad() const { return desc.roadWidth * 0.5; }
    const std::string& surfaceAt(int i) const { return surfaceNames[static_cast<size_t>(roadSurface[static_cast<size_t>(line.wrap(i))])]; }
    /// Grip of the road at point i (the surface table's factor).
    double gripAt(int i) const;
    /// Height of the land at a point off the road (the terrain, or 0 on a flat track).
    double groundAt(P2 p) const;
    /// Distance from the centre to the inner face of the left/right barrier at point i.
    double barrierLeft(int i) const;
    double barrierRight(int i) const;
    /// Pose on the route at distance `s` (m from the line), `lateral` m to the right.
    Pose poseAt(double s, double lateral = 0) const;
};

/// Run-off and banking for a centre line (point 0 anywhere).
void shapeCrossSection(TrackLayout& t);
/// Heights along the lap (the centre line's own, plus the description's rise and fall with the
/// grid kept level), the road surfaces per point and the land round the track; needs the
/// start line. False (with messages naming the place) when a slope is too steep to drive.
bool shapeElevation(TrackLayout& t, std::vector<std::string>& errors);
inline constexpr double kMaxGrade = 0.12;  // rise over run a truck can climb and brake on
/// Chooses the start line on the longest straight and rotates the loop to start there.
/// False (with a message) when no straight is long enough for the grid.
bool placeStartLine(TrackLayout& t, std::vector<std::string>& errors);
/// Waypoints, grid, timing, nitro, brake zones and scenery; needs placeStartLine first.
void placeObjects(TrackLayout& t);

/// The fastest speed (m/s) at each point for a truck that corners at `cornerAccel` and brakes
/// at `brakeAccel` (both on asphalt, scaled by each point's grip), never above `topSpeed`.
std::vector<double> speedProfile(const TrackLayout& t, double cornerAccel, double brakeAccel, double topSpeed);

/// Straight runs of the loop (radius above `minRadius`), longest first.
std::vector<Straight> findStraights(const Centreline& c, double minRadius, double minLength);

}  // namespace trackgen
