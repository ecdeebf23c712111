#pragma once
// The objects of a track scene the content check measures, read from the scene file by their
// names and components as trackgen writes them.

#include <string>
#include <vector>

#include "platform/math.h"

namespace content_check {

struct SceneObject {
    std::string name;
    eng::Vec3 pos;
};
/// A trigger box: its BoxCollider's size (x across the route, z along it) turned by `yaw`.
struct SceneBox {
    std::string name;
    eng::Vec3 pos;
    double yaw = 0;  ///< degrees
    eng::Vec3 size;
    double targetSpeed = 0;      ///< brake zones: mph
    bool timeCheckpoint = true;  ///< checkpoints: false for a speed trap
};

struct SceneObjects {
    std::string trackFile;  ///< the TrackBuilder's
    std::vector<SceneObject> grid, waypoints, pickups;
    std::vector<SceneBox> checkpoints, triggers, brakeZones;
};

/// Reads the scene file `path` (under the content folder); "" on success, else the problem.
std::string readSceneObjects(const std::string& path, SceneObjects& out);

}  // namespace content_check
