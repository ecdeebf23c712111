// The nitro pickups of the game's tracks: the player's truck driving through one gains 40 of
// its 100 of nitro once per visit, the can goes for 3 s and is taken again after that.

#include <gtest/gtest.h>

#include "tests/vehicles/player/player_fixture.h"
#include "vehicles/nitro_item_controller.h"

namespace {

class NitroPickupOnTrack : public test::PlayerTruckTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Puts the truck 15 m before the pickup on its heading at 15 m/s, throttle held (the
    // on-screen pedal), and drives it through.
    static void driveThrough(VehicleControl& v, const NitroItemController& p) {
        const eng::Transform& at = p.transform();
        eng::Rigidbody& b = body(v);
        b.setPosition(at.position() - at.forward() * 15.0f + eng::Vec3{0, 0.6f, 0});
        b.setRotation(at.rotation());
        b.setVelocity(at.forward() * 15.0f);
        v.accelFwd = 1;
        b.setAngularVelocity({});
        run(2.0f);
        v.accelFwd = 0;
    }
};

TEST_P(NitroPickupOnTrack, DrivingThroughAddsFortyOncePerVisit) {
    VehicleControl* v = startTrackRace(GetParam(), "Ranger", 1, 0);
    ASSERT_TRUE(v);
    auto pickups = eng::findObjectsOfType<NitroItemController>();
    ASSERT_FALSE(pickups.empty()) << "the track places its nitro pickups";
    NitroItemController& p = *pickups.front();
    v->PowerShiftValue = 10;
    driveThrough(*v, p);
    EXPECT_NEAR(v->PowerShiftValue, 50, 0.5f) << "one visit, one refill of 40";
    EXPECT_FALSE(p.NitroItem->activeSelf()) << "the can is gone";
    // Through again before it is back: nothing.
    driveThrough(*v, p);
    EXPECT_NEAR(v->PowerShiftValue, 50, 0.5f);
    run(3.0f);
    EXPECT_TRUE(p.NitroItem->activeSelf()) << "back 3 s after it was taken";
    driveThrough(*v, p);
    EXPECT_NEAR(v->PowerShiftValue, 90, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Tracks, NitroPickupOnTrack, ::testing::Values("Track01", "Track02", "Track03"));

}  // namespace
