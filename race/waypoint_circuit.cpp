/*
 * Turns an ordered list of waypoints into a closed curve that answers where the route is, and
 * which way it runs, at a given distance. Creation caches the waypoints' positions and running
 * distances, and queries read only those caches, so a moved waypoint or reordered list counts only
 * once CachePositionsAndDistances has run again. Position queries also overwrite the index,
 * fraction and P0..P3 members.
 */
#include "race/waypoint_circuit.h"

#include <algorithm>

#include "platform/log.h"
#include "race/hierarchy.h"

void WaypointCircuit::reflect(eng::FieldList<WaypointCircuit>& r) {
    r.field("waypointList", &WaypointCircuit::waypointList);
    r.field("showPath", &WaypointCircuit::showPath);
    r.field("pathSmoothness", &WaypointCircuit::pathSmoothness);
    r.field("pathColor", &WaypointCircuit::pathColor);
}

void WaypointCircuit::onCreate() {
    waypointList.circuit = this;
    if (waypointList.items.empty() && transform().childCount() > 0) {
        // No authored list: the route runs through the children in hierarchy order.
        for (eng::Transform* t : descendantsOf(&transform())) waypointList.items.emplace_back(t);
        eng::log::info("WaypointCircuit \"", name(), "\": no waypointList.items, using its ",
                       waypointList.items.size(), " children in hierarchy order");
    }
    if (waypointList.items.size() > 1) CachePositionsAndDistances();
    // With a single waypoint nothing was cached, so ready() stays false and GetRoutePosition
    // returns a zero vector.
    numPoints = static_cast<int>(waypointList.items.size());
}

void WaypointCircuit::CachePositionsAndDistances() {
    const auto& items = waypointList.items;
    const size_t n = items.size();
    points.assign(n + 1, eng::Vec3{});
    distances.assign(n + 1, 0.0f);
    numPoints = static_cast<int>(n);
    // Zero means "not taken yet": it makes Length() read the new table rather than keep the
    // previous lap's length.
    length_ = 0;
    if (n == 0) return;
    float accumulated = 0;
    // The extra step k == n wraps to the first waypoint and stores the full lap. Legs of 30, 40
    // and 50 m give distances 0, 30, 70, 120.
    for (size_t k = 0; k <= n; ++k) {
        eng::Transform* a = items[k % n].get();
        eng::Transform* b = items[(k + 1) % n].get();
        if (!a || !b) continue;  // missing waypoints keep zero entries
        points[k] = a->position();
        distances[k] = accumulated;
        accumulated += (a->position() - b->position()).magnitude();
    }
}

float WaypointCircuit::Length() {
    if (length_ == 0 && !distances.empty()) length_ = distances.back();
    return length_;
}

eng::Vec3 WaypointCircuit::GetRoutePosition(float dist) {
    const float len = Length();
    if (!ready() || !(len > 0)) return points.empty() ? eng::Vec3{} : points[0];
    dist = eng::repeat(dist, len);
    const int n = numPoints;
    // The first point at or past `dist` (distances rise along the route).
    const auto first = distances.begin();
    // Only the first n entries are searched, so a distance on the closing leg gives n. At 0 the
    // result is 0, which selects the closing leg at its far end, the first waypoint.
    int point = static_cast<int>(std::lower_bound(first, first + n, dist) - first);
    p1n = ((point - 1) + n) % n;
    p2n = point;
    // Must come before p2n is wrapped: on the closing leg distances[n] holds the lap length, while
    // distances[0] is 0. With distances 0, 30, 70, 120, a dist of 100 gives (100 - 70) / (120 -
    // 70) = 0.6.
    i = eng::inverseLerp(distances[p1n], distances[p2n], dist);
    p0n = ((point - 2) + n) % n;
    p3n = (point + 1) % n;
    p2n = p2n % n;
    P0 = points[p0n];
    P1 = points[p1n];
    P2 = points[p2n];
    P3 = points[p3n];
    return CatmullRom(P0, P1, P2, P3, i);
}

WaypointCircuit::RoutePoint WaypointCircuit::GetRoutePoint(float dist) {
    eng::Vec3 p = GetRoutePosition(dist);
    // The heading is the chord to a point 0.1 m further on, which wraps past the end of the lap
    // like any other distance.
    eng::Vec3 q = GetRoutePosition(dist + 0.1f);
    return {p, (q - p).normalized()};
}

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only bend the curve between them.
eng::Vec3 WaypointCircuit::CatmullRom(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t) {
    return ((p1 * 2.0f) + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (t * t) +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (t * t * t)) *
           0.5f;
}

void WaypointCircuit::AddWaypointsFromChildren() {
    std::vector<eng::Transform*> children;
    for (int k = 0; k < transform().childCount(); ++k) children.push_back(transform().child(k));
    // Names compare as text, so "P10" comes before "P2"; children with equal names keep their
    // hierarchy order.
    std::stable_sort(children.begin(), children.end(),
                     [](eng::Transform* a, eng::Transform* b) { return a->gameObject().name() < b->gameObject().name(); });
    waypointList.items.clear();
    for (eng::Transform* c : children) waypointList.items.emplace_back(c);
}
