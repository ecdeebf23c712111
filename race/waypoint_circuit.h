#pragma once
// The route of a track: a closed Catmull-Rom curve through the waypoints under the race
// manager's path container. Distances are metres along the route from the first waypoint.

#include <vector>

#include "platform/scene.h"

class WaypointCircuit;

/// The ordered waypoints of a circuit.
struct WaypointList {
    ENG_STRUCT(WaypointList)
    eng::Ref<WaypointCircuit> circuit;  // back reference, set on create
    std::vector<eng::Ref<eng::Transform>> items;
    static void reflect(eng::FieldList<WaypointList>& r) { r.field("items", &WaypointList::items); }
};

class WaypointCircuit : public eng::Component {
    ENG_COMPONENT(WaypointCircuit)
public:
    /// A point of the route and the unit direction the route runs there.
    struct RoutePoint {
        eng::Vec3 position;
        eng::Vec3 direction;
    };

    WaypointList waypointList;
    std::vector<float> distances;   // cumulative metres at each waypoint; numPoints + 1 entries
    int numPoints = 0;
    std::vector<eng::Vec3> points;  // cached positions; numPoints + 1 entries (the last repeats the first)
    int p0n = 0, p1n = 0, p2n = 0, p3n = 0;  // indices of the last interpolation
    float i = 0;                             // fraction of the last interpolation
    eng::Vec3 P0, P1, P2, P3;
    bool showPath = true;         // editor drawing only
    float pathSmoothness = 100;   // editor drawing steps per segment
    eng::Color pathColor{1, 0.92f, 0.016f, 1};

    static void reflect(eng::FieldList<WaypointCircuit>& r);

    /// Length of the closed route in metres; taken from the distance table on first use.
    float Length();
    /// Position and direction at `dist` metres (wrapped into one lap). Needs >= 2 waypoints.
    RoutePoint GetRoutePoint(float dist);
    eng::Vec3 GetRoutePosition(float dist);
    static eng::Vec3 CatmullRom(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float i);
    const std::vector<eng::Ref<eng::Transform>>& Waypoints() const { return waypointList.items; }
    /// Fills the waypoint list with this object's children sorted by name (editor tool).
    void AddWaypointsFromChildren();
    /// Rebuilds `points` and `distances` from the waypoints (on create; again after the
    /// race manager has ordered the route).
    void CachePositionsAndDistances();
    /// True when the route can answer queries (at least 2 waypoints cached).
    bool ready() const { return numPoints >= 2 && distances.size() == static_cast<size_t>(numPoints) + 1; }

    void onCreate() override;

private:
    float length_ = 0;
};
