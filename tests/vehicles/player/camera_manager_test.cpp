// Race cameras: one audio listener on the active camera, camera switching, and the chase
// camera's field of view, look-back and views.

#include <cmath>

#include "platform/audio.h"
#include "platform/render.h"
#include "tests/vehicles/player/player_fixture.h"
#include "vehicles/camera_manager.h"
#include "vehicles/opponent_chase_camera.h"
#include "vehicles/player_chase_camera.h"

namespace {

using test::PlayerTruckTest;

// Loads small JSON scenes in which a CameraManager is wired to its cameras by id, then switches
// cameras through the manager's instance and checks which are enabled and where the listener
// hangs. The chase camera tests further down use a spawned truck instead, setting its speed or
// velocity and letting frames run before they read the camera.
class CameraManagerTest : public PlayerTruckTest {
protected:
    // Returns a fragment that starts with a comma, because it follows the ground object in the
    // scene's list; the caller closes that list. Without the player, both the object and the
    // manager's reference to it are left out. Grid and Cine each bring a listener, so the scene
    // starts with one too many.
    static std::string cameras(bool withPlayer) {
        std::string s = R"(, {"id": "grid", "name": "Grid", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
            {"id": "cine", "name": "Cine", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
            {"id": "dummy", "name": "Dummy", "components": [{"type": "Camera"}]})";
        if (withPlayer) s += R"(, {"id": "player", "name": "Player", "components": [{"type": "Camera"}]})";
        s += R"(, {"name": "Cameras", "components": [{"type": "CameraManager", "startingGridCamera": {"ref": "grid"},
            "cinematicCamera": {"ref": "cine"}, "DummyCamera": {"ref": "dummy"})";
        if (withPlayer) s += R"(, "playerCamera": {"ref": "player"})";
        return s + "}]}";
    }
    // The name must exist in the loaded scene, as the result of the lookup is used unchecked;
    // "Player" is only there with cameras(true).
    static eng::Camera* camera(const char* name) { return eng::findObject(name)->getComponent<eng::Camera>(); }
};

TEST_F(CameraManagerTest, TheSceneEndsUpWithOneListenerWhichFollowsTheActiveCamera) {
    ASSERT_TRUE(loadScene(R"({"objects": [)" + groundJson() + cameras(true) + "]}"));
    run(0.1f);
    std::vector<eng::AudioListener*> listeners = eng::findObjectsOfType<eng::AudioListener>();
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_EQ(listeners[0], CameraManager::instance->audioListener.get());
    // Grid, Cine, Dummy and Player.
    EXPECT_EQ(CameraManager::instance->cameraList.size(), 4u);
    CameraManager::instance->ActivatePlayerCamera();
    EXPECT_TRUE(camera("Player")->enabled());
    for (const char* other : {"Grid", "Cine", "Dummy"}) EXPECT_FALSE(camera(other)->enabled()) << other;
    EXPECT_EQ(listeners[0]->transform().parent(), &eng::findObject("Player")->transform());
    EXPECT_EQ(listeners[0]->transform().localPosition(), eng::Vec3{});
    // Leaving the player camera hands the picture to the dummy camera, but the listener remains a
    // child of the player camera.
    CameraManager::instance->DeActivatePlayerCamera();
    EXPECT_TRUE(camera("Dummy")->enabled());
    EXPECT_FALSE(camera("Player")->enabled());
    EXPECT_EQ(listeners[0]->transform().parent(), &eng::findObject("Player")->transform()) << "the listener stays";
}

TEST_F(CameraManagerTest, ActivatingAnUnsetPlayerCameraChangesNothing) {
    ASSERT_TRUE(loadScene(R"({"objects": [)" + groundJson() + cameras(false) + "]}"));
    run(0.1f);
    // Puts a known camera in charge first, so the call that follows has something it could wrongly
    // switch off.
    CameraManager::instance->ActivateStartingGridCamera();
    CameraManager::instance->ActivatePlayerCamera();
    EXPECT_TRUE(camera("Grid")->enabled());
    EXPECT_FALSE(camera("Cine")->enabled());
    EXPECT_FALSE(camera("Dummy")->enabled());
}

class ChaseCameraTest : public PlayerTruckTest {
protected:
    VehicleControl* truck = nullptr;
    PlayerCamera* chase = nullptr;
    void SetUp() override {
        PlayerTruckTest::SetUp();
        truck = spawn("Ranger");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // truck without checking it.
        ASSERT_TRUE(truck);
        // The chase component sits on the player camera, next to the gauges.
        chase = eng::findObject("PlayerCamera")->addComponent<PlayerCamera>();
        // The camera needs some frames to pick up the truck and its views before a test reads
        // them.
        run(0.2f);
    }
};

// One steady driving state and the field of view, in degrees, that the camera should settle at.
struct FovCase {
    float speed;
    bool nitro;
    float tank;
    float settles;
};

TEST_F(ChaseCameraTest, FieldOfViewWidensWithSpeedAndWithBurningNitro) {
    // The last two rows differ only in the tank: at speed 120 with nitro held, an empty tank stays
    // at 75 and a charge of 40 widens to 90.
    const FovCase cases[] = {{50, false, 0, 70}, {120, false, 0, 75}, {160, false, 0, 80}, {210, false, 0, 85},
                             {120, true, 0, 75}, {120, true, 40, 90}};
    eng::Camera* c = chase->getComponent<eng::Camera>();
    truck->setEnabled(false);  // holds the speed the camera reads
    for (const FovCase& k : cases) {
        SCOPED_TRACE(k.speed);
        // Every case starts from the same narrow view, below all expected values, so none can pass
        // on the previous case's result.
        c->fieldOfView = 60;
        // The inputs are written again before every frame, and 300 frames leave the gradual change
        // time to settle within the 0.5 tolerance.
        for (int i = 0; i < 300; ++i) {
            truck->speed = k.speed;
            truck->shift = k.nitro;
            truck->PowerShiftValue = k.tank;
            eng::World::get().frame(kDt);
        }
        EXPECT_NEAR(c->fieldOfView, k.settles, 0.5f);
    }
}

TEST_F(ChaseCameraTest, ReversingLooksBackOnlyWhenTheReverseViewIsAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        chase->IsReversFrontView = allowed;
        body(*truck).setVelocity(truck->transform().forward() * -5.0f);
        run(0.1f);
        // Pushed again because the truck may lose speed during the first run, and it must still be
        // reversing when the camera is read.
        body(*truck).setVelocity(truck->transform().forward() * -5.0f);
        run(0.1f);
        // Reversing is noticed in both cases; the permission only decides whether the wanted angle
        // turns round.
        EXPECT_TRUE(chase->lookBack);
        const float yaw = truck->transform().eulerAngles().y;
        // The difference is taken around the circle: with a yaw of 10, wanted angles of 190 and
        // -170 both count as 180.
        EXPECT_NEAR(std::fabs(eng::deltaAngle(chase->wantedRotationAngle, yaw)), allowed ? 180.0f : 0.0f, 1.0f);
    }
}

TEST_F(ChaseCameraTest, ViewsStepThroughTheTrucksCameraPositionsThenBackToTheChase) {
    // Fatal, because view 1 is read by index below.
    ASSERT_EQ(chase->fixedCamPosition.size(), 2u) << "the template's two views";
    chase->SwitchCameras();
    EXPECT_EQ(chase->cameraMode, CameraMode::Fixed);
    chase->SwitchCameras();
    EXPECT_EQ(chase->index, 1);
    // Switching only selects the view; the camera's position is checked after it has had frames to
    // move there.
    run(0.1f);
    EXPECT_LT(eng::distance(chase->transform().position(), chase->fixedCamPosition[1]->position()), 0.01f);
    chase->SwitchCameras();
    EXPECT_EQ(chase->cameraMode, CameraMode::Chase);
    EXPECT_EQ(chase->index, -1);
    // A truck without views goes straight back to the chase.
    chase->fixedCamPosition.clear();
    chase->SwitchCameras();
    EXPECT_EQ(chase->cameraMode, CameraMode::Chase);
    EXPECT_EQ(chase->index, -1);
}

TEST_F(ChaseCameraTest, TheOpponentCameraFollowsTheFirstOpponent) {
    eng::GameObject* ai = eng::createObject("AITruck");
    // The test never assigns a target, so the camera has to find this object itself; the tag marks
    // it as an opponent.
    ai->setTag("Opponent");
    ai->transform().setPosition({30, 0.5f, 50});
    // The race rig's cinematic camera is the replay's trackside camera; the opponent chase
    // camera is a camera of its own.
    eng::GameObject* camObject = eng::createObject("OpponentCamera");
    camObject->addComponent<eng::Camera>();
    PlayerCameraNew* cam = camObject->addComponent<PlayerCameraNew>();
    run(3);
    EXPECT_EQ(cam->target.get(), &ai->transform());
    EXPECT_EQ(cam->index, -1);
    // A camera set back by distance and raised by height is never further off than their sum: 3
    // back and 4 up is 5 away, under 7. The extra 1 is slack.
    EXPECT_LT(eng::distance(cam->transform().position(), ai->transform().position()), cam->distance + cam->height + 1);
}

}  // namespace
