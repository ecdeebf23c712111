// The starting grid camera's flight during the countdown on a game track: it keeps the grid
// in view, keeps clear of every truck, and hands over to the player camera at its very pose.

#include <algorithm>
#include <cmath>

#include "platform/render.h"
#include "tests/vehicles/player/player_fixture.h"
#include "vehicles/camera_manager.h"
#include "vehicles/grid_sweep.h"

namespace {

using test::PlayerTruckTest;

TEST_F(PlayerTruckTest, GridSweepCirclesTheGridAndEndsOnThePlayerCamerasPose) {
    VehicleControl* truck = startTrackRace("Track01", "Ranger", 1, 4);
    ASSERT_NE(truck, nullptr);
    CameraManager* cm = CameraManager::instance.get();
    ASSERT_NE(cm, nullptr);
    eng::Camera* grid = cm->startingGridCamera.get();
    eng::Camera* chase = cm->playerCamera.get();
    ASSERT_TRUE(grid && chase);
    GridSweep* sweep = grid->getComponent<GridSweep>();
    ASSERT_NE(sweep, nullptr);
    std::vector<eng::GameObject*> trucks = eng::findObjectsWithTag("Opponent");
    ASSERT_EQ(trucks.size(), 4u);
    trucks.push_back(&truck->gameObject());

    float closest = 1e9f, outside = -90;
    eng::Vec3 lastPos{};
    eng::Quat lastRot{};
    float lastFov = 0, lastElapsed = -1;
    int frames = 0;
    bool handedOver = runUntil([&] {
        if (cm->activeCamera() == chase) return true;
        const eng::Transform& cam = grid->transform();
        for (eng::GameObject* t : trucks) closest = std::min(closest, (t->transform().position() - cam.position()).magnitude());
        // The player's truck stays inside the picture, even on a 4:3 screen: degrees past
        // the nearer edge (negative inside).
        const eng::Vec3 v = cam.rotation().inverse() * (truck->transform().position() - cam.position());
        const float halfV = grid->fieldOfView * 0.5f;
        const float halfH = std::atan(std::tan(halfV / 57.2958f) * 4.0f / 3.0f) * 57.2958f;
        const float h = std::abs(std::atan2(v.x, v.z)) * 57.2958f, up = std::abs(std::atan2(v.y, v.z)) * 57.2958f;
        outside = std::max({outside, h - halfH, up - halfV, v.z > 0 ? -90.0f : 90.0f});
        lastPos = cam.position();
        lastRot = cam.rotation();
        lastFov = grid->fieldOfView;
        lastElapsed = sweep->elapsed();
        ++frames;
        return false;
    }, 12.0f);
    ASSERT_TRUE(handedOver) << "the countdown never ended";
    EXPECT_GT(frames, 300);
    EXPECT_GT(lastElapsed, sweep->duration) << "the sweep had not settled when the race started";
    EXPECT_GT(closest, 3.0f) << "the camera flew into a truck";
    EXPECT_LT(outside, -3.0f) << "the player's truck left the picture";
    // The frame before the cut shows what the player camera shows.
    EXPECT_LT((lastPos - chase->transform().position()).magnitude(), 0.05f);
    EXPECT_GT(std::abs(eng::dot(lastRot, chase->transform().rotation())), 0.9999f);
    EXPECT_NEAR(lastFov, chase->fieldOfView, 0.01f);
}

}  // namespace
