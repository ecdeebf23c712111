/*
 * Follows a racer along the route by nudging progressDistance towards it each frame rather than
 * searching for the nearest point. The look-ahead point is placed from the distance of the
 * previous frame, then the distance is corrected and turned into a percentage.
 */
#include "race/progress_tracker.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"
#include "race/race_manager.h"
#include "race/statistics.h"

void ProgressTracker::reflect(eng::FieldList<ProgressTracker>& r) {
    r.field("lookAheadForTargetOffset", &ProgressTracker::lookAheadForTargetOffset);
    r.field("lookAheadForTargetFactor", &ProgressTracker::lookAheadForTargetFactor);
    r.field("lookAheadForSpeedOffset", &ProgressTracker::lookAheadForSpeedOffset);
    r.field("lookAheadForSpeedFactor", &ProgressTracker::lookAheadForSpeedFactor);
    r.field("progressDistance", &ProgressTracker::progressDistance);
    r.field("raceCompletion", &ProgressTracker::raceCompletion);
}

void ProgressTracker::onCreate() {
    // A copied racer (the ghost) gets a look-ahead point of its own.
    target = &eng::createObject("pt")->transform();
    circuit = eng::findObjectOfType<WaypointCircuit>();
    _statistics = getComponent<Statistics>();
    if (_statistics) _statistics->target = target;
    lastPosition = transform().position();
}

void ProgressTracker::onFirstFrame() {
    if (target) target->gameObject().setName(gameObject().name() + " Progress Tracker");
}

void ProgressTracker::onFrame() {
    RaceManager* rm = RaceManager::instance.get();
    WaypointCircuit* c = circuit.get();
    if (!rm || !c || !c->ready() || !target) return;
    const float dt = eng::Time::frameTime();
    const eng::Vec3 pos = transform().position();
    // Moves the speed a fraction dt towards the measured one, 2 % in a 0.02 s frame, which smooths
    // out jitter. With the clock stopped dt is 0 and the division is skipped.
    if (dt > 0) speed = eng::lerp(speed, (lastPosition - pos).magnitude() / dt, dt);

    target->setPosition(c->GetRoutePosition(progressDistance + lookAheadForTargetOffset + lookAheadForTargetFactor * speed));
    eng::Vec3 heading = c->GetRoutePoint(progressDistance + lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed).direction;
    target->setRotation(eng::Quat::lookRotation(heading));

    progressPoint_ = c->GetRoutePoint(progressDistance);
    const eng::Vec3 delta = progressPoint_.position - pos;
    // Negative when the racer has passed the progress point, which then advances by half the gap:
    // 4 m behind closes by 2 m, then 1 m. It moves back only when it is more than 5 m ahead; in
    // between it rests.
    const float d = eng::dot(delta, progressPoint_.direction);
    if (d < 0) progressDistance += delta.magnitude() * 0.5f;
    else if (d > 5) progressDistance -= delta.magnitude() * 0.5f;
    lastPosition = pos;

    Statistics* st = _statistics.get();
    if (st && st->finishedRace) raceCompletion = 100;
    else if (st && st->knockedOut) return;  // frozen
    else {
        const float laps = static_cast<float>(std::max(1, rm->totalLaps));
        // 1500 m into a race of 3 laps of 1000 m gives 50.
        raceCompletion = progressDistance / (c->Length() * laps) * 100.0f;
    }
    raceCompletion = static_cast<float>(eng::roundHalfEven(static_cast<double>(raceCompletion), 2));
}

void ProgressTracker::onDestroy() {
    // The look-ahead point is an object of its own, so it has to be removed along with the racer.
    if (target) eng::destroy(&target->gameObject());
}
