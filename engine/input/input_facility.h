#pragma once
// Input in the app: the system that takes each frame's snapshot, and the "input" app hook
// that picks the source of the events for the run:
//   --input <file>   the scripted input file (tests, benchmarks, replays), windowed or not
//   windowed         SDL devices: keyboard, mouse, touch, controllers, accelerometer
//   headless         nothing (every query reads neutral)
// The screen is cfg.width x cfg.height until a window reports its size.
//
// SDL events: the device backend takes the input events off SDL's queue itself and leaves
// the window events to the window's owner; the hook's pump takes SDL's quit request (window
// closed) and ends the run. A window loop that drains the whole queue instead hands every
// event to feedSdlEvent().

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

}  // namespace eng::input
