// Nitro pickups (who may take them, the player's tank, re-arming after 3 s) and the player's
// direction arrow (hidden outside the race, turning only about the vertical).
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "tests/vehicles/ai_truck_fixture.h"
#include "vehicles/nitro_item_controller.h"
#include "vehicles/opponent_control.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"
#include "vehicles/waypoint_arrow.h"

namespace {

// Checks the nitro pickup and the race arrow in small scenes built from JSON. SetUp builds a
// pickup, a tagged player and opponent, and a camera whose static instance points at the player's
// truck, so the pickup's effect can be read from that truck's PowerShiftValue. Two tests hand
// objects straight to collect(), while a third drives a spawned truck through the trigger. The
// arrow test loads a scene of its own and steps it through the race flags.
class TrackPickups : public test::AiTruckTest {
protected:
    NitroItemController* pickup = nullptr;
    VehicleControl* truck = nullptr;
    eng::GameObject* player = nullptr;
    eng::GameObject* opponent = nullptr;

    void SetUp() override {
        AiTruckTest::SetUp();
        ASSERT_TRUE(loadScene(R"({"objects": [
            {"name": "Pickup", "components": [{"type": "NitroItemController", "NitroItem": {"ref": "can"},
                "NitroCollider": {"ref": "trigger"}}],
             "children": [{"id": "can", "name": "NitroCan"},
                          {"id": "trigger", "name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
            {"name": "Player", "tag": "Player", "children": [{"name": "Cab"}]},
            {"name": "Opponent", "tag": "Opponent"},
            {"name": "Camera"}]})"));
        pickup = eng::findObjectOfType<NitroItemController>();
        player = eng::findObject("Player");
        opponent = eng::findObject("Opponent");
        // The player's truck as the player camera knows it.
        truck = player->addComponent<VehicleControl>();
        truck->setEnabled(false);
        VehicleCamera* cam = eng::findObject("Camera")->addComponent<VehicleCamera>();
        cam->setEnabled(false);
        // Set by hand, together with carScript, so that the pickup test has a player's tank to
        // fill.
        VehicleCamera::instance = cam;
        cam->carScript = truck;
        frames(1);
    }
    // Both halves must be on, so a true result proves that can and trigger came back together,
    // while a false one needs just one of them off.
    bool available() const { return pickup->NitroItem->activeSelf() && pickup->NitroCollider->enabled(); }
};

TEST_F(TrackPickups, PlayerTankFillsBy40CappedAndThePickupReturnsAfter3s) {
    truck->PowerShiftValue = 30;
    // Going from the cab up to its root hands over the tagged Player object: 30 + 40 gives 70.
    pickup->collect(*player->transform().find("Cab")->gameObject().root());
    EXPECT_FLOAT_EQ(truck->PowerShiftValue, 70);
    EXPECT_FALSE(available());
    // 140 frames of 0.02 s are 2.8 s, just short of the return; the 15 after them make 3.1 s.
    frames(140, 0.02f);
    EXPECT_FALSE(available());
    frames(15, 0.02f);
    EXPECT_TRUE(available()) << "back after 3 s";
    // A second pickup inside 3 s: capped at 100.
    pickup->collect(*player);
    // 70 + 40 would be 110, so 100 shows the cap.
    EXPECT_FLOAT_EQ(truck->PowerShiftValue, 100);
}

TEST_F(TrackPickups, OpponentsTakeItWithoutFillingTheTankAndOthersAreIgnored) {
    truck->PowerShiftValue = 10;
    pickup->collect(*eng::createObject("Cone"));
    EXPECT_TRUE(available()) << "an untagged object leaves it in place";
    pickup->collect(*opponent);
    EXPECT_FALSE(available());
    // Still 10, where the player would have reached 50.
    EXPECT_FLOAT_EQ(truck->PowerShiftValue, 10);
}

// As the track scenes have it: the controller on the pickup, its trigger on a child.
TEST_F(TrackPickups, AnOpponentDrivingThroughTakesThePickup) {
    Car_Controller* car = spawn("Ranger", {0, 1.2f, 0}, 0, R"(, {"name": "Pickup", "position": [0, 1, 25],
        "components": [{"type": "NitroItemController", "NitroItem": {"ref": "can"}, "NitroCollider": {"ref": "trigger"}}],
        "children": [{"id": "can", "name": "NitroCan"},
                     {"id": "trigger", "name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true,
                                                                          "size": [3, 3, 3]}]}]})");
    ASSERT_NE(car, nullptr);
    // Looked up again so that the checks read the pickup placed at z = 25, not the one from SetUp.
    pickup = eng::findObjectOfType<NitroItemController>();
    // Keeps the AI driver from steering or overriding the motorInput set below.
    car->getComponent<OpponentControl>()->setEnabled(false);
    run(0.5f);
    car->motorInput = 1;
    run(1.0f);
    EXPECT_TRUE(available());
    // Just past it (the pickup comes back 3 s after it was taken).
    for (int i = 0; i < 250 && car->transform().position().z < 30.0f; ++i) run(0.02f);
    // The loop also ends after 250 steps (5 s), so this tells a truck that never got there from a
    // pickup that was not taken.
    ASSERT_GT(car->transform().position().z, 30.0f);
    EXPECT_FALSE(available()) << "taken on the way through";
}

TEST_F(TrackPickups, ArrowShowsOnlyDuringTheRaceAndTurnsAboutTheVertical) {
    ASSERT_TRUE(loadScene(R"({"objects": [
        {"id": "rm", "name": "RaceManager", "components": [{"type": "RaceManager"}]},
        {"id": "node", "name": "Node", "position": [20, 5, 0]},
        {"name": "Truck", "tag": "Player", "components": [{"type": "Statistics"}, {"type": "WaypointArrow"}],
         "children": [{"name": "WaypointArrow", "position": [0, 2, 0]}]}]})"));
    auto* stats = eng::findObjectOfType<Statistics>();
    auto* arrow = eng::findObjectOfType<WaypointArrow>();
    frames(1);
    // Keeps the path and node number written below as the test's own values.
    stats->setEnabled(false);
    stats->path = {&eng::findObject("Node")->transform()};
    stats->currentNodeNumber = 0;
    ASSERT_TRUE(arrow->waypointArrow);
    eng::GameObject& shown = arrow->waypointArrow->gameObject();
    frames(5);
    EXPECT_FALSE(shown.activeSelf()) << "nothing before the countdown ends";
    RaceManager::instance->raceStarted = true;
    // Leaves the arrow time to finish turning before its angles are read.
    frames(300);
    EXPECT_TRUE(shown.activeSelf());
    const eng::Vec3 e = shown.transform().eulerAngles();
    EXPECT_NEAR(e.y, 90, 1.0f) << "points at the node (to +x)";
    // The node is 20 m away and 3 m above the arrow, so aiming straight at it would pitch by about
    // 8.5 degrees.
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    // raceStarted stays true here, so completion alone has to hide the arrow.
    RaceManager::instance->raceCompleted = true;
    frames(1);
    EXPECT_FALSE(shown.activeSelf());
}

}  // namespace
