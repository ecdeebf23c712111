// The walls of the game's tracks hold every truck: the player's truck at its top speed with
// nitro (each of the ten on every tenth track), and the heaviest AI truck at its own, driven
// into each barrier at several angles along the lap, never get their centre past the wall's
// inner face.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/physics.h"
#include "race/track/track_builder.h"
#include "tests/content/levels.h"
#include "tests/vehicles/player/player_fixture.h"
#include "race/statistics.h"
#include "vehicles/car_controller.h"
#include "vehicles/opponent_control.h"

namespace {

class BarrierTest : public test::PlayerTruckTest, public ::testing::WithParamInterface<std::string> {
protected:
    struct Outcome {
        bool inside = true;
        std::string where;
        float closest = -1e9f;  // m past the wall's face at the closest approach (negative: short of it)
        std::string closestAt;
    };

    // Drives `truck` from the road at point `i` into the barrier on `side` (-1 left, +1 right) at
    // `angle` degrees to the road and `speed` m/s, and watches it for 1.5 s. Then parks it high
    // above the track, out of the next truck's way.
    static void ram(eng::GameObject& truck, const race::TrackData& t, int i, float side, float angle, float speed,
                    Outcome& out) {
        eng::Rigidbody* b = truck.getComponent<eng::Rigidbody>();
        const eng::Vec3 fwd = t.direction(i), right = t.right(i);
        const float wall = side < 0 ? t.barrierLeft(i) : t.barrierRight(i);
        // Start far enough from the wall for the angle, on the road, and aim at it.
        const float a = angle * eng::kDeg2Rad;
        const float off = std::min(t.roadWidth * 0.5f - 2.0f, wall - 2.0f) * -side;
        const eng::Vec3 dir = (fwd * std::cos(a) + right * (side * std::sin(a))).normalized();
        const eng::Vec3 start = t.points[static_cast<size_t>(i)] + right * off + eng::Vec3{0, 0.8f, 0};
        b->setPosition(start);
        b->setRotation(eng::Quat::lookRotation(dir));
        b->setVelocity(dir * speed);
        b->setAngularVelocity({});
        const std::string what = truck.name() + " at point " + std::to_string(i) + (side < 0 ? " left" : " right") + ", " +
                                 std::to_string(static_cast<int>(angle)) + " degrees, " +
                                 std::to_string(static_cast<int>(speed)) + " m/s";
        for (int f = 0; f < 75; ++f) {
            frames(1, kDt);
            float lateral = 0;
            const int n = t.nearest(b->position(), &lateral);
            const float beyond = side * lateral - (side < 0 ? t.barrierLeft(n) : t.barrierRight(n));
            if (beyond > out.closest) out.closest = beyond, out.closestAt = what;
            if (beyond > 0) {
                out.inside = false;
                out.where = what + ": " + std::to_string(beyond) + " m past the wall";
                return;
            }
        }
        b->setPosition({0, 2000, 0});
        b->setVelocity({});
        b->setAngularVelocity({});
    }
};

TEST_P(BarrierTest, WallsHoldTrucksAtTopSpeed) {
    // Each of the ten player trucks on every tenth track.
    static const char* const kTrucks[] = {"Ranger", "Hornet", "Titan", "Courier", "Hook", "Quarry", "Blaze", "Sentinel", "Mammoth", "Dune"};
    const int number = std::atoi(GetParam().c_str() + std::string("Track").size());
    VehicleControl* v = startTrackRace(GetParam(), kTrucks[(number + 9) % 10], 1, 0);
    ASSERT_TRUE(v);
    auto* builder = eng::findObjectOfType<race::TrackBuilder>();
    ASSERT_TRUE(builder && builder->data());
    const race::TrackData& t = *builder->data();
    // The player's truck flat out with nitro burning.
    v->PowerShiftValue = v->powerShift = 100;
    v->shift = true;
    v->accelFwd = 1;
    const float playerTop = (v->carSetting.LimitForwardSpeed + 50) / 2.7f;
    eng::GameObject* ai = eng::instantiate(eng::Resources::loadTemplate("AITrucks/Mammoth"), {0, -50, 0}, {});
    ASSERT_TRUE(ai);
    Car_Controller* car = ai->getComponent<Car_Controller>();
    ASSERT_TRUE(car);
    const float aiTop = (car->topSpeed + car->nitroAddedSpeed) / Car_Controller::SpeedFactor(car->_speedUnit);
    // Only the walls act on the trucks: no race rule puts one back on the route mid-ram (the
    // truck parked between rams stands outside the barriers) and no AI driver steers.
    for (eng::GameObject* g : {&v->gameObject(), ai}) {
        if (auto* s = g->getComponent<Statistics>()) s->setEnabled(false);
        if (auto* o = g->getComponent<OpponentControl>()) o->setEnabled(false);
    }
    Outcome out;
    for (int k = 0; k < 6 && out.inside; ++k) {
        const int i = k * t.size() / 6;
        for (float side : {-1.0f, 1.0f})
            for (float angle : {10.0f, 30.0f, 60.0f, 90.0f})
                for (float share : {1.0f, 0.6f}) {
                    if (!out.inside) break;
                    ram(v->gameObject(), t, i, side, angle, playerTop * share, out);
                    if (out.inside) ram(*ai, t, i, side, angle, aiTop * share, out);
                }
    }
    EXPECT_TRUE(out.inside) << out.where;
    // How close the walls came to letting one through, for whoever changes walls or trucks.
    std::printf("closest approach: %.2f m from the wall's face (%s)\n", -out.closest, out.closestAt.c_str());
}

// Every track scene of the level catalogue (half a second each); every tenth in the sanitizer
// build, or every one there too with BARRIER_ALL_TRACKS=1 (before changing walls or trucks).
std::vector<std::string> trackScenes() {
    std::vector<std::string> out;
    const int every = test::kSanitized && !std::getenv("BARRIER_ALL_TRACKS") ? 10 : 1;
    for (const test::Level& l : test::catalogueLevels())
        if ((l.number - 1) % every == 0 && std::find(out.begin(), out.end(), l.scene) == out.end()) out.push_back(l.scene);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Tracks, BarrierTest, ::testing::ValuesIn(trackScenes()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
