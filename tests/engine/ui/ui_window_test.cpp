// A UI page in a real (offscreen) window that is resized: the 3D view, the 2D layer, the
// input's screen and the canvas all take the new size in the next frame, corner widgets stay
// in their corners and a click lands where the widget now is.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/ui/ui_map.h"
#include "tests/engine/ui/ui_scene_fixture.h"

namespace eng::uitest {
namespace {

const char* kCorner = R"({"objects": [
  {"id": "log", "name": "Log", "components": [{"type": "CallLog"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
   "children": [
    {"name": "Settings", "components": [
        {"type": "RectTransform", "anchors": "top-right", "pivot": [1, 1], "anchoredPosition": [-20, -20],
         "sizeDelta": [120, 120]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"ref": "log"}, "method": "Pause"}]}]},
    {"name": "Bar", "components": [
        {"type": "RectTransform", "anchors": "bottom-stretch", "pivot": [0.5, 0], "sizeDelta": [0, 100]},
        {"type": "Image"}]}]}]})";

class UiWindowTest : public UiSceneTest {
protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        auto window = render::Window::create({.title = "resize", .width = 1280, .height = 720, .resizable = true,
                                              .highDpi = false, .vsync = false, .hidden = true});
        if (!window) GTEST_SKIP() << "no offscreen GL window";
        sdl_ = window->sdlWindow();
        auto renderer = render::Renderer::createGl(*window);
        ASSERT_TRUE(renderer);
        render::RenderSystem::get().attach(std::move(window), std::move(renderer));
        World::get().addSystem(&render::RenderSystem::get());
        // As the app's --input does in a window: the screen follows the window.
        auto backend = std::make_unique<input::ScriptedInputBackend>(
            input::parseScript("t=0.5 click 1710 1130\n", "resize.input"));
        backend->followWindow(true);
        input_ = std::make_unique<input::InputSystem>(std::move(backend));
        input::InputSystem::setCurrent(input_.get());
    }
    void TearDown() override {
        World::get().removeSystem(&render::RenderSystem::get());
        render::RenderSystem::get().detach();
        UiSceneTest::TearDown();
    }
    void frame() {
        ASSERT_TRUE(render::RenderSystem::get().pumpEvents());
        frames(1);
    }
    SDL_Window* sdl_ = nullptr;
    std::unique_ptr<input::InputSystem> input_;
};

TEST_F(UiWindowTest, AResizeLaysThePageOutForTheNewSizeInTheNextFrame) {
    ASSERT_TRUE(loadScene(kCorner));
    for (int i = 0; i < 3; ++i) frame();
    ui::UiMap before = ui::captureUiMap();
    const ui::UiMapEntry* settings = before.find("Settings");
    ASSERT_TRUE(settings);
    EXPECT_FLOAT_EQ(settings->rect.max.x, 1260);

    SDL_SetWindowSize(sdl_, 1800, 1200);
    frame();
    render::Renderer& r = *render::RenderSystem::get().renderer();
    EXPECT_EQ(r.width(), 1800);
    EXPECT_EQ(r.height(), 1200);
    EXPECT_EQ(Input::screenSize(), (Vec2{1800, 1200}));
    EXPECT_EQ(ui::UiSystem::get().layoutSize(), (Vec2{1800, 1200}));
    ui::UiMap map = ui::captureUiMap();
    settings = map.find("Settings");
    ASSERT_TRUE(settings);
    // Scale 1200 / 720: 200 px square, 33 px in from the new top-right corner.
    EXPECT_NEAR(settings->rect.max.x, 1800 - 20 * 1200.0f / 720, 0.01f);
    EXPECT_NEAR(settings->rect.max.y, 1200 - 20 * 1200.0f / 720, 0.01f);
    EXPECT_NEAR(settings->rect.size().x, 200, 0.01f);
    EXPECT_EQ(r.canvas().width(), 1800);
    // The click at 0.5 s lands on the button where it is now.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(CallLog::calls, std::vector<std::string>{"Pause"});
}

// F11 as the player presses it (an SDL key event): fullscreen at the display's size, the page
// laid out there, and F11 again gives the window its own size and the page back.
TEST_F(UiWindowTest, F11GoesFullscreenAndBackWithThePageLaidOutEachTime) {
    SDL_ShowWindow(sdl_);  // SDL makes only a shown window fullscreen
    ASSERT_TRUE(loadScene(kCorner));
    for (int i = 0; i < 3; ++i) frame();
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    auto f11 = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
    };
    auto settingsRight = [] {
        ui::UiMap map = ui::captureUiMap();
        const ui::UiMapEntry* s = map.find("Settings");
        return s ? s->rect.max.x : -1.0f;
    };
    const struct {
        int width, height;
    } steps[] = {{desktop.w, desktop.h}, {1280, 720}, {desktop.w, desktop.h}, {1280, 720}};
    for (const auto& step : steps) {
        f11();
        frame();
        frame();
        render::Renderer& r = *render::RenderSystem::get().renderer();
        SCOPED_TRACE(testing::Message() << step.width << "x" << step.height);
        EXPECT_EQ(r.width(), step.width);
        EXPECT_EQ(r.height(), step.height);
        EXPECT_EQ(ui::UiSystem::get().layoutSize(), (Vec2{static_cast<float>(step.width), static_cast<float>(step.height)}));
        EXPECT_NEAR(settingsRight(), step.width - 20 * step.height / 720.0f, 0.01f) << "the corner button in its corner";
    }
}

TEST_F(UiSceneTest, WithoutADisplayNothingIsDrawnButThePageIsLaidOutAndTakesClicks) {
    play({1280, 720}, "t=0.1 click 1200 640\n");
    // The headless renderer of a run without a display; left out of the frame, so that what
    // the UI records stays to be seen.
    render::RenderSystem::get().attach(nullptr, render::Renderer::createHeadless(1280, 720));
    ASSERT_TRUE(loadScene(kCorner));
    find<RectTransform>("Settings")->anchoredPosition = {-40, -20};  // moved by code: laid out again
    frames(12);
    EXPECT_TRUE(render::RenderSystem::get().renderer()->canvas().empty());
    EXPECT_EQ(find<RectTransform>("Settings")->screenPosition(), (Vec2{1240, 700}));
    EXPECT_EQ(CallLog::calls, std::vector<std::string>{"Pause"});
    render::RenderSystem::get().detach();
}

}  // namespace
}  // namespace eng::uitest
