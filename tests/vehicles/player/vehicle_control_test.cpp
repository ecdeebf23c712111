#include <cstdio>

#include "tests/vehicles/player/player_fixture.h"

namespace {

using test::PlayerTruckTest;

TEST_F(PlayerTruckTest, Explore) {
    for (const char* name : test::kPlayerTrucks) {
        VehicleControl* v = spawn(name);
        ASSERT_TRUE(v);
        run(0.5f);
        VehicleCamera::instance->CarAccelForward(1);
        for (int s = 0; s < 40; ++s) {
            run(1);
            std::printf("%s t=%d speed=%.1f gear=%d rpm=%.0f slip=%.2f y=%.2f fwd=%.1f\n", name, s, v->speed, v->currentGear, v->motorRPM,
                        v->slip, v->transform().position().y, forwardSpeed(*v));
        }
    }
}

}  // namespace
