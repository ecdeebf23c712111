// The player's truck races three laps of a game track, driven by a recorded input file.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/input/scripted_input.h"
#include "race/statistics.h"
#include "tests/vehicles/player/autopilot.h"
#include "tests/vehicles/player/player_fixture.h"

namespace {

using test::PlayerTruckTest;

TEST_F(PlayerTruckTest, ExploreTrack) {
    auto pilot = std::make_unique<test::Autopilot>();
    test::Autopilot* ap = pilot.get();
    ap->trace = true;
    useBackend(std::move(pilot));
    VehicleControl* v = startTrackRace("Track01", "Ranger", 3, 2);
    ASSERT_TRUE(v);
    Statistics* st = v->getComponent<Statistics>();
    for (int s = 0; s < 240 && !st->finishedRace; ++s) {
        run(1);
        std::printf("t=%d speed=%.1f gear=%d lap=%d pos=(%.0f,%.0f) tank=%.0f\n", s, v->speed, v->currentGear, st->lap,
                    v->transform().position().x, v->transform().position().z, v->PowerShiftValue);
    }
    std::printf("%zu script bytes\n", ap->script.size());
}

}  // namespace
