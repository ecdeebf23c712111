#pragma once
// For the race benches: a fresh world for each race; for a race that went wrong, where each
// racer still on the road is and what its driver is doing; and a tracer of respawns and spins.

#include <cstdio>
#include <cmath>
#include <deque>
#include <map>
#include <string>

#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "race/progress_tracker.h"
#include "race/racer_body.h"
#include "race/statistics.h"
#include "vehicles/car_controller.h"
#include "vehicles/opponent_control.h"

namespace benchgame {

/// No objects, time at zero, random numbers seeded with `seed`, saved state in memory.
inline void freshWorld(uint64_t seed) {
    eng::World::get().clearAll();
    eng::TimeState::get().reset();
    eng::Random::seed(seed);
    eng::SceneRuntime::install();
    eng::Store::openInMemory();
}

inline void describeUnfinished() {
    for (Statistics* s : eng::findObjectsOfType<Statistics>()) {
        if (s->finishedRace || s->knockedOut) continue;
        const eng::Vec3 p = s->transform().position();
        const auto* t = s->getComponent<ProgressTracker>();
        const auto* car = s->getComponent<Car_Controller>();
        const auto* ai = s->getComponent<OpponentControl>();
        std::printf("  %s at (%.1f, %.1f, %.1f) roll %.0f: lap %d, next node %d/%zu, route %.1f m, %.1f m/s, "
                    "controllable %d, driver %s, stuck %.1f s\n",
                    s->racerDetails.racerName.c_str(), p.x, p.y, p.z, s->transform().eulerAngles().z, s->lap, s->currentNodeNumber,
                    s->path.size(), t ? t->progressDistance : 0.0f, racer_body::speed(s->gameObject()), car ? car->controllable : 0,
                    ai ? (ai->enabled() ? "on" : "off") : "none", ai ? ai->stuckTimer : 0.0f);
    }
}

/// One quarter-second look at a racer, for the respawn and spin tracer.
struct RacerSample {
    eng::Vec3 where;
    float speed = 0;
    float up = 1;         // the body's up axis, vertical part: 1 upright, 0 on its side
    std::string driving;  // heading off the look-ahead point, throttle, brake, steer
};

/// What the tracer keeps of a racer: its respawns so far, whether it is spinning, and the
/// last six seconds of samples.
struct RacerTrace {
    int respawns = 0;
    bool spinning = false;
    std::deque<RacerSample> recent;
};

inline void printSamples(const std::deque<RacerSample>& samples, size_t last) {
    for (size_t k = samples.size() > last ? samples.size() - last : 0; k < samples.size(); ++k) {
        const RacerSample& x = samples[k];
        std::printf("    (%.0f,%.0f,%.0f) %.0f m/s up %.2f %s\n", x.where.x, x.where.y, x.where.z, x.speed, x.up, x.driving.c_str());
    }
}

/// Each respawn and each spin (moving fast with the body turned well away from where it goes)
/// since the last call: who, when, where, and what the racer did over the seconds before. Call
/// once a frame.
inline void describeRespawnsAndSpins(std::map<const Statistics*, RacerTrace>& seen) {
    const float now = eng::Time::gameTime();
    const bool sampleNow = static_cast<int>(now * 60.0f + 0.5f) % 15 == 0;
    for (Statistics* s : eng::findObjectsOfType<Statistics>()) {
        RacerTrace& r = seen[s];
        const auto* tracker = s->getComponent<ProgressTracker>();
        const auto* car = s->getComponent<Car_Controller>();
        const eng::Vec3 p = s->transform().position();
        const float route = tracker ? tracker->progressDistance : 0.0f;
        if (s->respawnCount != r.respawns) {
            r.respawns = s->respawnCount;
            std::printf("  t=%.1f respawn %d of %s (%s): lap %d, back at node %d (%.1f, %.1f, %.1f), route %.1f m; before:\n", now,
                        s->respawnCount, s->racerDetails.racerName.c_str(), s->racerDetails.vehicleName.c_str(), s->lap,
                        s->currentNodeNumber, p.x, p.y, p.z, route);
            printSamples(r.recent, r.recent.size());
            r.recent.clear();
        }
        if (const eng::Rigidbody* body = s->getComponent<eng::Rigidbody>(); body && car) {
            const eng::Vec3 v = body->velocity();
            const float speed = v.magnitude();
            const float slip = speed > 0.1f ? eng::angleBetween(s->transform().forward(), v) : 0.0f;
            if (!r.spinning && speed > 12 && slip > 60) {
                std::printf("  t=%.1f spin of %s (%s) at (%.0f, %.0f, %.0f), route %.0f m, %.0f m/s, throttle %.2f brake %.2f steer %.2f\n",
                            now, s->racerDetails.racerName.c_str(), s->racerDetails.vehicleName.c_str(), p.x, p.y, p.z, route, speed,
                            car->motorInput, car->brakeInput, car->steerInput);
                printSamples(r.recent, 8);
                r.spinning = true;
            } else if (r.spinning && slip < 20) {
                r.spinning = false;
            }
        }
        if (sampleNow) {
            RacerSample x{p, racer_body::speed(s->gameObject()), s->transform().up().y, ""};
            if (const eng::Transform* t = s->target.get(); t && car) {
                const eng::Vec3 local = s->transform().inverseTransformPoint(t->position());
                char line[160];
                std::snprintf(line, sizeof line, "heading off %.0f deg, throttle %.2f brake %.2f steer %.2f",
                              std::atan2(local.x, local.z) * eng::kRad2Deg, car->motorInput, car->brakeInput, car->steerInput);
                x.driving = line;
            }
            r.recent.push_back(std::move(x));
            if (r.recent.size() > 24) r.recent.pop_front();
        }
    }
}

}  // namespace benchgame
