// The window's event pump: quit and close end the run, focus changes pause the components
// once per change, F11 and Alt+Enter toggle fullscreen, a resize restarts the canvas, and
// every event goes on to the feed (the input layer).

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/window_events.h"
#include "platform/scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/render_fixture.h"

namespace {

using eng::render::WindowEvents;

// Feeds hand-made SDL events to the window's event pump, against a real window and GL context
// opened offscreen. Tests push events onto SDL's queue, call pump(), then check its return value,
// the event types passed to the feed, and the effect on the window, the canvas or a component that
// records its pause calls. SDL's queue is global, so the fixture empties it before a test starts.
class PauseProbe : public eng::Component {
    ENG_COMPONENT(PauseProbe)
public:
    std::vector<bool> calls;
    static void reflect(eng::FieldList<PauseProbe>&) {}
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
};

class WindowEventsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::registerComponent<PauseProbe>();
        gl = eng::render::testing::OffscreenGl::open(320, 240);
        ASSERT_TRUE(gl.renderer) << "no offscreen GL (SDL_VIDEODRIVER=offscreen with Mesa)";
        // Pumping first moves pending system events into the queue so the flush can drop them.
        // Left there, they would show up in the exact list of fed events.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    }
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // Only the scancode and modifiers are filled in and keysym.sym stays 0, so the pump has to
    // recognise the fullscreen keys by scancode.
    static SDL_Event key(SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        return e;
    }
    bool pump() {
        return events.pump(gl.window.get(), gl.renderer.get(),
                           [&](const SDL_Event& e) { fed.push_back(e.type); });
    }

    eng::render::testing::OffscreenGl gl;
    WindowEvents events;
    // Event types in feeding order, collected over all of a test's pumps and not cleared between
    // them.
    std::vector<Uint32> fed;
};

TEST_F(WindowEventsTest, FocusPausesOncePerChangeAndEveryEventIsFed) {
    auto* probe = eng::createObject("probe")->addComponent<PauseProbe>();
    // Two losses in a row are one change: the probe gets a single true, then false on the gain,
    // while the feed still receives both.
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    push(click);
    EXPECT_TRUE(pump());
    EXPECT_TRUE(events.paused());
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(pump());
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(fed, (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_WINDOWEVENT, SDL_MOUSEBUTTONDOWN,
                                        SDL_WINDOWEVENT}));
    // A disabled component is not told.
    probe->setEnabled(false);
    // Focus was regained above, so this loss is a real change and an enabled probe would record a
    // third call.
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    pump();
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(WindowEventsTest, FullscreenKeysToggleAndOtherKeysDoNot) {
    struct Case {
        SDL_Scancode sc;
        Uint16 mod;
        bool toggles;
    };
    const Case cases[] = {{SDL_SCANCODE_F11, KMOD_NONE, true},
                          {SDL_SCANCODE_RETURN, KMOD_LALT, true},
                          {SDL_SCANCODE_RETURN, KMOD_NONE, false},
                          {SDL_SCANCODE_F10, KMOD_NONE, false}};
    for (const Case& c : cases) {
        // Read afresh for each case because the state carries over: F11 turns fullscreen on,
        // Alt+Enter turns it off again.
        bool before = gl.window->fullscreen();
        push(key(c.sc, c.mod));
        EXPECT_TRUE(pump());
        EXPECT_EQ(gl.window->fullscreen() != before, c.toggles) << SDL_GetScancodeName(c.sc);
    }
}

TEST_F(WindowEventsTest, ResizeRestartsTheCanvasAndCloseOrQuitEndTheRun) {
    // Something must be on the canvas first, or finding it empty after the resize would prove
    // nothing.
    gl.renderer->canvas().drawRect({0, 0, 10, 10}, eng::Color::white());
    push(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_TRUE(pump());
    EXPECT_TRUE(gl.renderer->canvas().empty());
    EXPECT_EQ(gl.renderer->canvas().width(), gl.renderer->width());

    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(pump());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // One pump reports the end of the run once; the next, with an empty queue, returns true again.
    EXPECT_FALSE(pump());
    EXPECT_TRUE(pump()) << "nothing left in the queue";
}

}  // namespace
