// What the player sees of "CarMenu", drawn by the GL renderer at 1280x720 and 2400x1080: every
// page and popup, the showroom truck on its turntable, a colour and rims previewed on it. PNGs
// go to $MENU_SHOTS; the test runs only when it is set (drawing 26 frames on a software
// renderer takes half a minute), and frames between the shots are not drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/render_system.h"
#include "platform/render.h"
#include "platform/store.h"
#include "tests/frontend/car_menu_fixture.h"
#include "tests/support/render_fixture.h"

namespace fetest {
namespace {

using eng::render::RenderSystem;

class CarMenuScreenshots : public CarMenuTest, public ::testing::WithParamInterface<eng::Vec2> {
protected:
    void SetUp() override {
        CarMenuTest::SetUp();
        const char* dir = std::getenv("MENU_SHOTS");
        if (!dir) GTEST_SKIP() << "set MENU_SHOTS to a folder to take the menu's screenshots";
        shots_ = dir;
        const eng::Vec2 s = GetParam();
        auto gl = eng::render::testing::OffscreenGl::open(static_cast<int>(s.x), static_cast<int>(s.y));
        if (!gl.renderer) GTEST_SKIP() << "no offscreen GL context";
        RenderSystem::get().attach(std::move(gl.window), std::move(gl.renderer));
        useScreen(s);
        std::filesystem::create_directories(shots_);
    }
    void TearDown() override {
        if (RenderSystem::get().renderer()) {
            eng::World::get().removeSystem(&RenderSystem::get());
            RenderSystem::get().detach();
        }
        CarMenuTest::TearDown();
    }
    void shoot(const std::string& name) {
        settle(1.5f);
        eng::World::get().addSystem(&RenderSystem::get());
        frames(2, kDt);
        eng::World::get().removeSystem(&RenderSystem::get());
        const std::string file = shots_ + "/" + std::to_string(int(screen_.x)) + "x" + std::to_string(int(screen_.y)) + "_" + name;
        ASSERT_TRUE(RenderSystem::get().renderer()->saveScreenshot(file)) << file;
    }
    std::string shots_;
};

TEST_P(CarMenuScreenshots, EveryPageAndPopup) {
    eng::Quality::set(eng::Quality::levelCount() - 1, true);
    StoreManager::AddCoins(3000);
    int n = 0;
    visitEveryPage([&](const std::string& page) {
        ++n;
        shoot((n < 10 ? "0" : "") + std::to_string(n) + "_" + page + ".png");
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, CarMenuScreenshots, ::testing::Values(eng::Vec2{1280, 720}, eng::Vec2{2400, 1080}),
                         [](const auto& p) { return std::to_string(int(p.param.x)) + "x" + std::to_string(int(p.param.y)); });

}  // namespace
}  // namespace fetest
