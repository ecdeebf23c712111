// What the player sees: the recorded race on Track01 drawn by the GL renderer from the chase
// camera, with the gauges and the touch panel, and the time trial's ghost. Screenshots go to
// $PLAYER_SHOTS (default /tmp/player_shots); the test checks the gauges' values and a few
// pixels of the dashboard.

#include <cstdlib>
#include <filesystem>

#include "engine/input/scripted_input.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_data.h"
#include "platform/ui.h"
#include "race/statistics.h"
#include "tests/vehicles/player/autopilot.h"
#include "tests/support/render_fixture.h"
#include "tests/vehicles/player/player_fixture.h"

namespace {

using test::PlayerTruckTest;
using eng::render::RenderSystem;

class PlayerScreenshotTest : public PlayerTruckTest {
protected:
    void SetUp() override {
        PlayerTruckTest::SetUp();
        auto gl = eng::render::testing::OffscreenGl::open(1280, 720);
        if (!gl.renderer) GTEST_SKIP() << "no offscreen GL context";
        RenderSystem::get().attach(std::move(gl.window), std::move(gl.renderer));
        const char* dir = std::getenv("PLAYER_SHOTS");
        shots_ = dir ? dir : "/tmp/player_shots";
        std::filesystem::create_directories(shots_);
    }
    void TearDown() override {
        RenderSystem::get().detach();
        PlayerTruckTest::TearDown();
    }
    /// Draws the next frame and keeps its pixels (and a PNG named `name`). Only these frames
    /// are drawn, which keeps the test quick.
    eng::render::TextureData shoot(const std::string& name) {
        eng::World::get().addSystem(&RenderSystem::get());
        frames(3, kDt);
        eng::World::get().removeSystem(&RenderSystem::get());
        eng::render::TextureData px;
        eng::render::Renderer* r = RenderSystem::get().renderer();
        EXPECT_TRUE(r && r->readPixels(px));
        if (r) r->saveScreenshot(shots_ + "/" + name);
        return px;
    }
    /// The pixel at the centre of a UI object (screen pixels, row 0 at the top).
    static eng::render::Color32 pixelOf(const eng::render::TextureData& px, const char* object, eng::Vec2 offset = {}) {
        eng::RectTransform* rt = eng::findObject(object)->getComponent<eng::RectTransform>();
        const eng::Vec2 size = rt->rectSize();
        const eng::Vec2 pivot = rt->screenPosition();
        const float x = pivot.x + (0.5f - rt->pivot.x) * size.x + offset.x;
        const float y = pivot.y + (0.5f - rt->pivot.y) * size.y + offset.y;
        return px.at(static_cast<int>(x), px.height - 1 - static_cast<int>(y));
    }
    std::string shots_;
};

TEST_F(PlayerScreenshotTest, ChaseCameraMidRaceWithGaugesAndTouchPanel) {
    eng::input::Script script = eng::input::loadScript(std::string(PLAYER_INPUT_DIR) + "/ranger_track01_circuit.input");
    ASSERT_EQ(script.errors, 0);
    useBackend(std::make_unique<eng::input::ScriptedInputBackend>(std::move(script)));
    VehicleControl* v = startTrackRace("Track01", "Ranger", 3, 2);
    ASSERT_TRUE(v);
    run(2);
    shoot("grid_camera.png");
    run(24);  // into the first lap, on the back straight
    v->PowerShiftValue = 70;  // as after a nitro pickup, so the bar shows
    run(0.5f);
    eng::render::TextureData px = shoot("chase_midrace.png");
    VehicleCamera& cam = *VehicleCamera::instance;
    EXPECT_EQ(cam.CarUI.speedText->text, std::to_string(eng::truncToInt(v->speed)));
    EXPECT_EQ(cam.CarUI.GearText->text, std::to_string(v->currentGear));
    EXPECT_NEAR(cam.CarUI.barShiftGUI->fillAmount, v->powerShift / 100, 1e-4f);
    EXPECT_GT(v->speed, 60);
    // The green gas pedal and the red brake pedal are drawn over the track.
    const auto gas = pixelOf(px, "GasPedal", {-60, 60}), brake = pixelOf(px, "BrakePedal", {-60, 60});
    EXPECT_GT(gas.g, gas.r + 20) << int(gas.r) << "," << int(gas.g) << "," << int(gas.b);
    EXPECT_GT(brake.r, brake.g + 40) << int(brake.r) << "," << int(brake.g) << "," << int(brake.b);
    // The nitro bar under the dial: its blue part is as long as the tank is full.
    int widest = 0;
    for (int y = px.height - 40; y < px.height; ++y) {
        int run = 0;
        for (int x = px.width / 3; x < px.width * 2 / 3; ++x) {
            const auto c = px.at(x, y);
            if (c.b > 180 && c.b > c.r + 80) ++run;
        }
        widest = std::max(widest, run);
    }
    const float barPixels = 228 * eng::findObject("Gauges")->transform().localScale().x;  // at the gauges' scale
    EXPECT_NEAR(widest / barPixels, cam.CarUI.barShiftGUI->fillAmount, 0.08f) << widest;

    cam.CameraSwitch();
    run(0.6f);
    shoot("bonnet_view.png");
    cam.CameraSwitch();
    run(0.6f);
    shoot("high_view.png");
}

TEST_F(PlayerScreenshotTest, ATouchOnTheGasAndATiltDriveTheTruckAndTheGaugesShowThatMoment) {
    VehicleControl* v = startTrackRace("Track01", "Hornet", 1, 1);
    ASSERT_TRUE(v);
    run(0.1f);  // the touch panel shows once the race is on
    eng::GameObject* pedal = eng::findObject("GasPedal");
    ASSERT_TRUE(pedal);
    eng::RectTransform* gas = pedal->getComponent<eng::RectTransform>();
    const eng::Vec2 at = gas->screenPosition() + eng::Vec2{-70, 90};  // inside the pedal
    const std::string where = std::to_string(at.x) + " " + std::to_string(at.y);
    // The countdown ends about 7 s in; the pedal is held from then on and the tilt steers right.
    useBackend(std::make_unique<eng::input::ScriptedInputBackend>(eng::input::parseScript(
        "t=7.5 touch 0 down " + where + "\nt=10 tilt 0.3\n", "touch.input")));
    run(10.4f);
    EXPECT_EQ(v->accelFwd, 1) << "the pedal is held";
    EXPECT_GT(v->steer, 0.2f) << "the tilt steers";
    EXPECT_GT(v->wheels[0].collider->steerAngle, 0);
    v->PowerShiftValue = 45;
    run(0.4f);
    eng::render::TextureData px = shoot("touch_and_tilt.png");
    VehicleCamera& cam = *VehicleCamera::instance;
    EXPECT_GT(v->speed, 50);
    EXPECT_EQ(cam.CarUI.speedText->text, std::to_string(eng::truncToInt(v->speed)));
    EXPECT_EQ(cam.CarUI.GearText->text, std::to_string(v->currentGear));
    EXPECT_NEAR(cam.CarUI.barShiftGUI->fillAmount, v->powerShift / 100, 1e-4f);
    EXPECT_FALSE(px.empty());
}

TEST_F(PlayerScreenshotTest, TheTimeTrialGhostDrivesTheFirstLapBesideTheTruck) {
    useBackend(std::make_unique<test::Autopilot>());
    VehicleControl* v = startTrackRace("Track01", "Ranger", 3, 0, "TimeTrial");
    ASSERT_TRUE(v);
    // A time trial has no grid: the race camera is the player's from the first frame, which
    // the race start above put back on the grid.
    CameraManager::instance->ActivatePlayerCamera();
    Statistics* s = v->getComponent<Statistics>();
    ASSERT_TRUE(runUntil([&] { return s->lap == 2; }, 150));
    run(0.3f);
    ASSERT_TRUE(RaceManager::instance->activeGhostCar) << "the first lap races as the ghost";
    EXPECT_FALSE(shoot("ghost_lap_start.png").empty());  // the ghost sets off where the truck is
    run(3.5f);
    EXPECT_FALSE(shoot("ghost.png").empty());
}

}  // namespace
