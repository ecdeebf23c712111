#pragma once
// For the race benches: a fresh world for each race, and for a race that went wrong, where
// each racer still on the road is and what its driver is doing.

#include <cstdio>

#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "platform/math.h"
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

}  // namespace benchgame
