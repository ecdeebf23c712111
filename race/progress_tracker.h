#pragma once
// Keeps one racer's distance along the route, moves its look-ahead point ahead of it (read
// by its Statistics and by the AI driver) and turns the distance into a race completion.

#include "platform/scene.h"
#include "race/waypoint_circuit.h"

class Statistics;

class ProgressTracker : public eng::Component {
    ENG_COMPONENT(ProgressTracker)
public:
    eng::Ref<WaypointCircuit> circuit;      // found on create
    float lookAheadForTargetOffset = 20;    // metres ahead of the progress point
    float lookAheadForTargetFactor = 0.1f;  // extra metres per m/s of speed
    float lookAheadForSpeedOffset = 20;     // metres ahead for the heading sample
    float lookAheadForSpeedFactor = 0.5f;   // extra metres per m/s of speed
    eng::Ref<eng::Transform> target;        // the look-ahead point ("pt"), created on create
    eng::Ref<Statistics> _statistics;       // found on create
    float progressDistance = 0;             // metres along the route, across laps
    float raceCompletion = 0;               // percent of the race, 2 decimals
    eng::Vec3 lastPosition;
    float speed = 0;                        // smoothed m/s

    static void reflect(eng::FieldList<ProgressTracker>& r);

    /// Route point at progressDistance (zero when there is no usable route).
    WaypointCircuit::RoutePoint progressPoint() const { return progressPoint_; }

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

private:
    WaypointCircuit::RoutePoint progressPoint_{};
};
