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
// Route limits a truck can drive (m).
inline constexpr double kMinRoadWidth = 14.0;
inline constexpr double kMinBendRadius = 25.0;
inline constexpr double kBrakeZoneRadius = 60.0;  // bends tighter than this get a brake zone
inline constexpr double kMinLength = 800.0, kMaxLength = 2000.0;
inline constexpr double kSampleSpacing = 2.5;
inline constexpr int kGridSlots = 8;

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
    Box box;
    double targetSpeed = 50;     ///< mph, the AI driver's speed unit
    double bendRadius = 0;       ///< m, for reports
};
struct Prop {
    std::string kind;            ///< template under Props/: "Tree", "Rock", "Grandstand", ...
    Pose pose;
    double scale = 1;
};
struct Straight {
    int first = 0, count = 0;    ///< sample indices
    double length = 0;           ///< m
};

struct TrackLayout {
    TrackDescription desc;
    Centreline line;             ///< point 0 lies on the start/finish line
    std::vector<double> bank;    ///< degrees per point; positive dips the right edge
    std::vector<double> height;  ///< m, centre of the road surface above the ground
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
    /// Distance from the centre to the inner face of the left/right barrier at point i.
    double barrierLeft(int i) const;
    double barrierRight(int i) const;
    /// Pose on the route at distance `s` (m from the line), `lateral` m to the right.
    Pose poseAt(double s, double lateral = 0) const;
};

/// Run-off, banking and heights for a centre line (point 0 anywhere).
void shapeCrossSection(TrackLayout& t);
/// Chooses the start line on the longest straight and rotates the loop to start there.
/// False (with a message) when no straight is long enough for the grid.
bool placeStartLine(TrackLayout& t, std::vector<std::string>& errors);
/// Waypoints, grid, timing, nitro, brake zones and scenery; needs placeStartLine first.
void placeObjects(TrackLayout& t);

/// Straight runs of the loop (radius above `minRadius`), longest first.
std::vector<Straight> findStraights(const Centreline& c, double minRadius, double minLength);

}  // namespace trackgen
