// The player truck's camera: gauges, views, the reset, the chase in the pause, the line of
// sight, the scene reload key; and the touch pedals and tilt steering through the UI.

#include <cmath>

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "race/race_manager.h"
#include "tests/vehicles/player/player_fixture.h"

namespace {

using test::PlayerTruckTest;

// Fixture that gives each test a spawned Ranger which has already run for 0.2 s, so camera and
// truck have met before the test body starts. A failed ASSERT in SetUp makes GoogleTest skip the
// body, so the tests use truck without checking it again.
class VehicleCameraTest : public PlayerTruckTest {
protected:
    VehicleControl* truck = nullptr;
    void SetUp() override {
        PlayerTruckTest::SetUp();
        truck = spawn("Ranger");
        ASSERT_TRUE(truck);
        run(0.2f);
    }
    VehicleCamera& cam() { return *VehicleCamera::instance; }
    eng::Text& text(eng::Ref<eng::Text>& t) { return *t; }
};

// One row of truck state fed to the gauges, then the texts, colour and needle angle expected from
// it.
struct GaugeCase {
    bool automatic, neutral;
    int gear;
    float speed, rpm, powerShift;
    const char* speedText;
    const char* gearText;
    eng::Color gearColour;
    float needleZ;  // degrees, read back in [0, 360)
};

TEST_F(VehicleCameraTest, GaugesShowSpeedGearRevsAndNitro) {
    // The needle angles follow 175 - rpm / 20: 2500 rpm gives 50, and 5200 gives -85, which reads
    // back as 275. At 9000 the formula would give -275, so the stop at -90 (270) applies. Speeds
    // are cut, not rounded: 99.9 shows "99". An automatic box shows N when the truck barely moves
    // (0.5) even in gear 3, while a manual box in gear 0 depends on NeutralGear.
    const GaugeCase cases[] = {
        {true, false, 2, 99.9f, 0, 40, "99", "2", eng::Color::green(), 175},
        {true, false, 0, 5, 5200, 100, "5", "R", eng::Color::red(), 275},
        {true, false, 3, 0.5f, 2500, 0, "0", "N", eng::Color::white(), 50},
        {false, true, 0, 30, 1000, 10, "30", "N", eng::Color::white(), 125},
        {false, false, 0, 30, 1000, 10, "30", "R", eng::Color::red(), 125},
        {false, false, 4, 150, 9000, 10, "150", "4", eng::Color::green(), 270},  // needle stops at 90
    };
    VehicleCamera& c = cam();
    for (const GaugeCase& g : cases) {
        SCOPED_TRACE(g.speedText);
        truck->carSetting.automaticGear = g.automatic;
        truck->NeutralGear = g.neutral;
        truck->currentGear = g.gear;
        truck->speed = g.speed;
        truck->motorRPM = g.rpm;
        truck->powerShift = g.powerShift;
        // Called directly with no frame in between, so the truck's own update cannot overwrite the
        // values just set.
        c.ShowCarUI();
        EXPECT_EQ(c.CarUI.speedText->text, g.speedText);
        EXPECT_EQ(c.CarUI.GearText->text, g.gearText);
        EXPECT_EQ(c.CarUI.GearText->color, g.gearColour);
        EXPECT_NEAR(c.CarUI.tachometerNeedle->transform().localEulerAngles().z, g.needleZ, 0.01f);
        EXPECT_FLOAT_EQ(c.CarUI.barShiftGUI->fillAmount, g.powerShift / 100);
    }
}

TEST_F(VehicleCameraTest, AFinishedTruckCoastingOnReadsNeutralNotReverse) {
    // At the finish the truck's box goes to gear 0 (reverse) with the engine off while it
    // still rolls forwards at racing speed.
    VehicleCamera::raceCompleted = true;
    // No frame runs between this call and the checks, so the speed written next is what the gauge
    // sees. The completed flag is static and would leak into later tests, so it is put back as
    // soon as the gauges are drawn.
    truck->stopMovement();
    truck->speed = 122;
    cam().ShowCarUI();
    VehicleCamera::raceCompleted = false;
    EXPECT_EQ(truck->currentGear, 0);
    EXPECT_EQ(cam().CarUI.GearText->text, "N");
    EXPECT_EQ(cam().CarUI.GearText->color, eng::Color::white());
    EXPECT_EQ(cam().CarUI.speedText->text, "122");
}

TEST_F(VehicleCameraTest, TheBlurIsOnWhileNitroBurnsAbove100) {
    eng::RadialBlur* blur = cam().CameraBlurEffect.get();
    ASSERT_TRUE(blur);
    // The first row meets all three conditions; each of the others breaks just one: an empty tank,
    // a speed of 90, or no nitro button.
    for (const auto& [shift, tank, speed, on] : {std::tuple{true, 50.0f, 120.0f, true}, std::tuple{true, 0.0f, 120.0f, false},
                                                 std::tuple{true, 50.0f, 90.0f, false}, std::tuple{false, 50.0f, 120.0f, false}}) {
        truck->shift = shift;
        truck->PowerShiftValue = tank;
        truck->speed = speed;
        cam().ShowCarUI();
        EXPECT_EQ(blur->enabled(), on) << shift << " " << tank << " " << speed;
    }
}

TEST_F(VehicleCameraTest, KeyCCyclesChaseThenEachViewThenChase) {
    ASSERT_EQ(cam().cameraSwitchView.size(), 2u);
    // The three taps fall within the 15 steps below (0.3 s at 0.02 s a step).
    play("t=0.01 key tap C\nt=0.1 key tap C\nt=0.2 key tap C");
    std::vector<int> seen;
    for (int i = 0; i < 15; ++i) {
        frames(1, kDt);
        // Records changes only, so a view held for several steps appears once.
        if (seen.empty() || seen.back() != cam().Switch) seen.push_back(cam().Switch);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    // Moves on from the chase (0) to view 1, which is entry 0 of cameraSwitchView: the list does
    // not hold the chase.
    cam().CameraSwitch();
    run(1);
    EXPECT_LT(eng::distance(cam().transform().position(), cam().cameraSwitchView[0]->position()), 0.01f) << "sits on view 1";
}

TEST_F(VehicleCameraTest, TheResetWorksOncePerTwoSeconds) {
    eng::Rigidbody& rb = body(*truck);
    // Force / mass x time: a 1500 kg body would gain about 6.7 m/s. The 25% tolerance below leaves
    // room for gravity and the springs but not for a second push, which would double it.
    const float kick = 500000.0f / rb.mass() * kDt;  // m/s of one reset's push in one step
    cam().RestCar();
    cam().RestCar();
    frames(1, kDt);
    EXPECT_NEAR(rb.velocity().y, kick, kick * 0.25f) << "pushed once, not twice";
    // The next reset comes about 1 s after the first, inside the two seconds, and must do nothing.
    run(1);
    cam().RestCar();
    frames(1, kDt);
    EXPECT_LT(rb.velocity().y, kick * 0.5f) << "still cooling down";
    // About 2.2 s after the first reset. Had the refused one restarted the wait, restTime would
    // not be back at 0 yet.
    run(1.2f);
    EXPECT_EQ(cam().restTime, 0);
}

TEST_F(VehicleCameraTest, InThePauseTheChaseKeepsItsRotationButFollowsTheTruck) {
    eng::GameObject* g = eng::createObject("RaceManager");
    RaceManager* rm = g->addComponent<RaceManager>();
    run(0.5f);
    rm->_raceState = RaceState::Paused;
    const eng::Quat before = cam().transform().rotation();
    // Both the place and the heading change, so the checks can tell following from turning.
    body(*truck).setPosition(truck->transform().position() + eng::Vec3{0, 0, 30});
    body(*truck).setRotation(eng::Quat::euler(0, 40, 0));
    run(0.5f);
    EXPECT_LT(eng::angleBetween(before, cam().transform().rotation()), 0.5f);
    // The chase orbits a point cam().height above the truck, not the truck's origin.
    const eng::Vec3 pivot = truck->transform().position() + eng::Vec3{0, cam().height, 0};
    EXPECT_NEAR(eng::distance(cam().transform().position(), pivot), cam().distance, 0.2f) << "still on the truck";
    rm->_raceState = RaceState::Racing;
    // Two seconds are enough for the camera to make up more than half of the 40 degree turn.
    run(2);
    EXPECT_GT(eng::angleBetween(before, cam().transform().rotation()), 20) << "turns with the truck again";
}

TEST_F(VehicleCameraTest, AWallOnTheLineOfSightPullsTheCameraIn) {
    const int wallLayer = 8;
    // Only the wall's layer is in the mask, so neither the truck nor the ground can shorten the
    // view.
    cam().lineOfSightMask = eng::layerBit(wallLayer);
    run(1);
    const eng::Vec3 pivot = truck->transform().position() + eng::Vec3{0, cam().height, 0};
    const eng::Vec3 dir = (cam().transform().position() - pivot).normalized();
    eng::GameObject* wall = eng::createObject("Wall");
    wall->setLayer(wallLayer);
    wall->transform().setPosition(pivot + dir * 4.0f);
    // Turns the wall's thin z axis along the line of sight. It is 0.2 thick and centred 4 m from
    // the pivot, so its near face is at 3.9 m, where the camera should end up.
    wall->transform().setRotation(eng::Quat::lookRotation(dir));
    wall->addComponent<eng::BoxCollider>()->setSize({6, 6, 0.2f});
    run(0.2f);
    EXPECT_NEAR(eng::distance(cam().transform().position(), pivot), 3.9f, 0.15f);
}

TEST_F(VehicleCameraTest, ReloadingFromThePauseDoesNotStartFrozen) {
    // The time scale is global, so a reload that left it at 0 would start the new scene with time
    // standing still.
    eng::Time::setScale(0);
    play("t=0.01 key tap R");
    frames(3, kDt);
    EXPECT_EQ(eng::Time::scale(), 1.0f);
}

TEST_F(VehicleCameraTest, TouchOnTheGasPedalAndATiltDriveTheTruckAndTheGaugesFollow) {
    eng::GameObject* gas = eng::findObject("GasPedal");
    ASSERT_TRUE(gas);
    const eng::Vec2 at = gas->getComponent<eng::RectTransform>()->screenPosition();
    const eng::Vec3 start = truck->transform().position();
    const float yaw0 = truck->transform().eulerAngles().y;
    // Enough nitro for the bar, drawn as powerShift / 100, to read above 0.5 at the end.
    truck->PowerShiftValue = 60;
    cam().startRace();  // the pedals drive once the race is on
    // The pedal's pivot is its bottom-right corner: press a little inside it.
    const std::string where = std::to_string(at.x - 60) + " " + std::to_string(at.y + 80);
    // The finger lifts at 4.1 s, after the 4 s run, so the first checks see the pedal still held.
    play("t=0.02 touch 0 down " + where + "\nt=2 tilt 0.5\nt=4.1 touch 0 up " + where);
    run(4);
    EXPECT_GT(truck->accelFwd, 0);
    EXPECT_GT(eng::distance(truck->transform().position(), start), 40);
    // deltaAngle takes the short way round, so a heading that crosses 360 still compares
    // correctly.
    EXPECT_GT(eng::deltaAngle(yaw0, truck->transform().eulerAngles().y), 15) << "the tilt steers right";
    VehicleCamera& c = cam();
    EXPECT_EQ(c.CarUI.speedText->text, std::to_string(eng::truncToInt(truck->speed)));
    EXPECT_EQ(c.CarUI.GearText->text, std::to_string(truck->currentGear));
    EXPECT_FLOAT_EQ(c.CarUI.barShiftGUI->fillAmount, truck->powerShift / 100);
    EXPECT_GT(c.CarUI.barShiftGUI->fillAmount, 0.5f);
    // The on-screen pedal rises and falls at 1.5 a second.
    run(0.8f);
    // Falling from 1 to 0 at 1.5 a second takes 0.67 s; the release at 4.1 s is checked at 4.8 s.
    EXPECT_EQ(truck->accelFwd, 0) << "releasing the pedal closes the throttle";
}

}  // namespace
