/*
 * Moves a racer along the route without physics and hands it the triggers it passes. The first
 * frame projects the racer and the finish and checkpoint objects onto the route; later frames
 * advance the distance, deliver what lies between the old and new values, then place the
 * transform. Handlers therefore run before the racer is moved to its new position. The circuit
 * must be ready on the first frame, or no triggers are gathered.
 */
#include "support/race_test_driver.h"

#include <cmath>

#include "platform/time.h"
#include "race/checkpoint.h"
#include "race/race_manager.h"
#include "race/register_race.h"
#include "race/statistics.h"
#include "race/time_trial_config.h"
#include "race/waypoint_circuit.h"

namespace {

/// Route distance of the route point nearest to `p` (1 m samples).
double nearestDistance(WaypointCircuit& c, eng::Vec3 p) {
    double best = 0, bestD = 1e30;
    for (float d = 0; d < c.Length(); d += 1.0f) {
        // Ties keep the earlier sample, and the result is always a whole number of metres.
        const double dd = (c.GetRoutePosition(d) - p).sqrMagnitude();
        if (dd < bestD) {
            bestD = dd;
            best = d;
        }
    }
    return best;
}

}  // namespace

void RaceTestDriver::reflect(eng::FieldList<RaceTestDriver>& r) {
    r.field("speed", &RaceTestDriver::speed);
    r.field("speedSpread", &RaceTestDriver::speedSpread);
    r.field("laneOffset", &RaceTestDriver::laneOffset);
    r.field("roll", &RaceTestDriver::roll);
    r.field("waitForStart", &RaceTestDriver::waitForStart);
    r.field("drive", &RaceTestDriver::drive);
}

void RaceTestDriver::onFirstFrame() {
    WaypointCircuit* c = eng::findObjectOfType<WaypointCircuit>();
    if (!c || !c->ready()) return;
    // A speed of 20 with a spread of 0.1 ends up between 18 and 22.
    if (speedSpread > 0) speed *= eng::Random::range(1.0f - speedSpread, 1.0f + speedSpread);
    distance = nearestDistance(*c, transform().position());
    for (eng::GameObject* g : eng::allActiveObjects()) {
        if (g->compareTag("FinishLine") || g->compareTag("Finish") || g->compareTag("FinishPoint") || g->getComponent<Checkpoint>())
            triggers_.push_back({g, nearestDistance(*c, g->transform().position())});
    }
}

void RaceTestDriver::deliver(eng::GameObject& other) {
    if (Statistics* s = getComponent<Statistics>()) s->triggerEntered(other);
    if (TimeTrialConfig* t = getComponent<TimeTrialConfig>()) t->triggerEntered(other);
}

void RaceTestDriver::onFrame() {
    WaypointCircuit* c = eng::findObjectOfType<WaypointCircuit>();
    RaceManager* rm = RaceManager::instance.get();
    if (!c || !c->ready()) return;
    // A racer with a TimeTrialConfig does not wait for the race to start.
    const bool go = drive && (!waitForStart || (rm && rm->raceStarted) || getComponent<TimeTrialConfig>());
    const double prev = distance;
    if (go) distance += static_cast<double>(speed) * eng::Time::frameTime();
    const double len = c->Length();
    if (go && distance != prev) {
        const double lo = std::min(prev, distance), hi = std::max(prev, distance);
        for (const Trigger& t : triggers_) {
            if (!t.object) continue;
            // The floor counts laps past the trigger, so a change means it was crossed, in either
            // direction. With a 400 m route and a trigger at 0, going from 399.8 to 400.1 changes
            // 0 to 1 and delivers once.
            if (std::floor((hi - t.at) / len) != std::floor((lo - t.at) / len)) deliver(*t.object);
        }
    }
    if (go) {
        // fmod keeps the sign, so -5 on a 400 m route becomes 395.
        WaypointCircuit::RoutePoint p = c->GetRoutePoint(static_cast<float>(std::fmod(distance, len) + (distance < 0 ? len : 0)));
        const eng::Vec3 facing = speed < 0 ? -p.direction : p.direction;
        // Taken from the route direction, not from `facing`, so laneOffset keeps its side when
        // driving in reverse.
        const eng::Vec3 right = eng::cross(eng::Vec3::up(), p.direction).normalized();
        transform().setPosition(p.position + right * laneOffset);
        transform().setRotation(eng::Quat::lookRotation(facing) * eng::Quat::euler(0, 0, roll));
    }
}

void registerRaceTestComponents() {
    registerRaceComponents();
    eng::registerComponent<RaceTestDriver>();
}
