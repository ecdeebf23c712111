// The input hook's choice of event source for a run, and the snapshot system in the frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <SDL.h>

#include "engine/input/input_facility.h"
#include "engine/input/scripted_input.h"
#include "engine/input/sdl_input_backend.h"

namespace eng::input {
namespace {

TEST(InputFacility, PicksTheScriptThenTheDevicesThenNothing) {
    auto script = std::filesystem::temp_directory_path() / "input_facility_test.input";
    std::ofstream(script) << "t=0 key down Space\n";
    bool ok = false;

    AppConfig scripted{.headless = true, .inputScript = script.string()};
    auto b = makeBackend(scripted, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dynamic_cast<ScriptedInputBackend*>(b.get()));
    InputSystem sys(std::move(b));
    sys.update(1.0f / 60);
    EXPECT_TRUE(sys.keyDown(Key::Space));

    EXPECT_FALSE(makeBackend(AppConfig{.headless = true}, ok));
    EXPECT_TRUE(ok);

    AppConfig missing{.headless = false, .inputScript = (script.string() + ".missing")};
    EXPECT_FALSE(makeBackend(missing, ok));
    EXPECT_FALSE(ok);  // the run does not start

    auto devices = makeBackend(AppConfig{.headless = false}, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dynamic_cast<SdlInputBackend*>(devices.get()));
    std::filesystem::remove(script);
}

}  // namespace
}  // namespace eng::input

namespace eng::input {
namespace {

// Events pushed into SDL's queue reach the input state with positions flipped to a
// bottom-left origin; window events stay on the queue for the window's owner.
TEST(SdlDevices, QueuedEventsBecomeTheFramesInput) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        auto backend = std::make_unique<SdlInputBackend>(nullptr, true);
        InputSystem sys(std::move(backend));
        sys.setScreenSize({1280, 720});
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 20;
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 2;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.25f;
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&e);
        sys.update(1.0f / 60);
        EXPECT_TRUE(sys.keyDown(Key::Space));
        EXPECT_TRUE(sys.mouseDown(0));
        EXPECT_EQ(sys.mousePosition(), (Vec2{100, 700}));
        ASSERT_EQ(sys.touches().size(), 1u);
        EXPECT_EQ(sys.touches()[0].position, (Vec2{640, 540}));
        EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace eng::input
