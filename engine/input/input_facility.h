#pragma once
// Input in the app: the system that takes each frame's snapshot, and the "input" app hook
// that picks the source of the events for the run:
//   --input <file>   the scripted input file (tests, benchmarks, replays), windowed or not
//   windowed         SDL devices: keyboard, mouse, touch, controllers, accelerometer
//   headless         nothing (every query reads neutral)
// The screen is cfg.width x cfg.height until a window reports its size; with a window (the
// devices, or --input without --headless) it follows the window's drawable, so a resize or a
// fullscreen switch (F11, Alt+Enter) lays the UI out again in the next frame.
//
// SDL events: by default the device backend takes the input events off SDL's queue itself
// and the hook's pump takes SDL's quit request (window closed) and ends the run. Once a window
// loop drains the whole queue (setWindowFeedsEvents(true), the render hook's pump), neither
// touches the queue and the loop hands every event to feedSdlEvent().

#include <memory>

#include "engine/app/app_config.h"
#include "engine/core/system.h"
#include "engine/input/input_system.h"

union SDL_Event;

namespace eng::input {

/// Takes the input snapshot first in the frame's input and UI step.
class InputFrameSystem : public System {
public:
    static constexpr int kOrder = -100;
    int order() const override { return kOrder; }
    void beginFrame() override;
};

/// The backend for a run (see the header comment); `ok` is false when the script given cannot
/// be read (logged).
std::unique_ptr<InputBackend> makeBackend(const AppConfig& cfg, bool& ok);

/// Adds the "input" app hook; once per process.
void addInputAppHook();

/// Hands one SDL event to the device backend; ignored when the devices are not in use.
void feedSdlEvent(const SDL_Event& e);

/// true: a window loop drains SDL's queue and feeds the events (see the header comment);
/// holds for devices opened before or after the call.
void setWindowFeedsEvents(bool on);

}  // namespace eng::input
