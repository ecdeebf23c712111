#pragma once
// A track's centre line and cross-section as the generator wrote it
// (content/tracks/<Name>.track.json): uniformly spaced points round the closed loop, point 0
// on the start/finish line, with per-point banking, run-off, ground height and road surface,
// the grip of each surface, and the land round the track. Metres and degrees.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace race {

struct TrackData {
    std::string name;
    std::string file;              ///< where it was read from, for messages
    float length = 0;              ///< m round the loop
    float spacing = 0;             ///< m between points
    float roadWidth = 17;          ///< asphalt, m
    float kerbWidth = 1, vergeWidth = 4;
    float barrierHeight = 1.2f, barrierThickness = 0.6f;
    /// m of the barriers' collider: a wall as low as it looks lets a fast truck ride up over
    /// it on its wheels and body, so the collider stands taller than the drawn wall.
    float barrierWallHeight = 5.0f;
    std::string setting = "hills";  ///< the look: "hills", "desert" or "snow"
    std::string roadTag = "asphalt", vergeTag = "grass", runoffTag = "gravel";
    std::vector<eng::Vec3> points;  ///< centre of the road surface
    std::vector<float> base;        ///< the ground beside the road (verge foot, run-off, barrier foot)
    std::vector<float> bank;        ///< degrees; positive dips the right edge
    std::vector<std::string> roadSurfaces;  ///< surfaces of the road; [0] is roadTag
    std::vector<int> roadSurface;   ///< per point, index into roadSurfaces
    std::map<std::string, float> grip;  ///< wheel grip by surface (1 when not listed)
    struct Terrain {
        float x0 = 0, z0 = 0, cell = 10;
        int cols = 0, rows = 0;
        std::vector<float> heights;  ///< cols * rows, row z0 first; empty: flat ground
    } terrain;
    std::vector<float> runoffLeft, runoffRight;  ///< m beyond the verge
    std::vector<int> waypoints;     ///< point indices of the route waypoints

    int size() const { return static_cast<int>(points.size()); }
    int wrap(int i) const { return ((i % size()) + size()) % size(); }
    /// Unit direction of the route at point i (horizontal).
    eng::Vec3 direction(int i) const;
    /// Unit vector across the road to the right at point i (horizontal).
    eng::Vec3 right(int i) const;
    /// Distance from the centre to the inner face of each barrier at point i (m).
    float barrierLeft(int i) const { return roadWidth * 0.5f + kerbWidth + vergeWidth + runoffLeft[static_cast<size_t>(wrap(i))]; }
    float barrierRight(int i) const { return roadWidth * 0.5f + kerbWidth + vergeWidth + runoffRight[static_cast<size_t>(wrap(i))]; }
    /// The nearest point index to `p` (ground plane) and the signed lateral offset (m, + right).
    int nearest(eng::Vec3 p, float* lateral = nullptr) const;
    float gripOf(const std::string& surface) const;
};

/// Reads a track file by its path under the content folder ("tracks/Track01.track.json"). Bad data
/// is logged naming the file and field; the result is then empty.
std::optional<TrackData> loadTrackData(const std::string& path);

}  // namespace race
