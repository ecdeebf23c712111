// Load time of each track scene: reading the scene file, creating its objects and building
// the track geometry from its track data (median of several loads).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/scene_runtime.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "race/register_race.h"
#include "race/track/track_components.h"
#include "vehicles/vehicles_registry.h"

int main() {
    using Clock = std::chrono::steady_clock;
    eng::log::setLevel(eng::log::Level::Warning);
    eng::Resources::setContentRoot(TRUCKRACE_CONTENT_DIR);
    // The runtime and all component types are set up before the first load, since scene objects
    // are built from registered components.
    eng::SceneRuntime::install();
    eng::SceneRuntime::setHeadless(true);
    eng::registerPhysicsComponents();
    registerRaceComponents();
    registerVehicleComponents();
    race::registerTrackComponents();
    int failed = 0;
    for (const char* name : {"Track01", "Track02", "Track03"}) {
        std::vector<double> ms;
        // An odd count, so the median is one real sample: index 4 of nine sorted times. A single
        // slow load, such as a cold first one, hardly moves it.
        for (int k = 0; k < 9; ++k) {
            // Unloading the previous scene happens before the clock starts, so only the load is
            // timed.
            eng::World::get().clearAll();
            auto t0 = Clock::now();
            bool ok = eng::SceneRuntime::loadNow(name);
            // Stored before the result is checked, so ms has at least one entry when the median is
            // read, even if the first load fails.
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            if (!ok) {
                std::printf("%s failed to load\n", name);
                ++failed;
                break;
            }
        }
        std::sort(ms.begin(), ms.end());
        double median = ms[ms.size() / 2];
        std::printf("Track scene %s loads in %.2f ms (median of %zu)\n", name, median, ms.size());
        std::printf("BENCH track_load_%s %.2f ms <= 50\n", name, median);
    }
    eng::World::get().clearAll();
    return failed ? 1 : 0;
}
