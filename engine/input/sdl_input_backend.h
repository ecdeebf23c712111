#pragma once
// Real devices through SDL: keyboard, mouse, touch, the Android back key, the accelerometer
// and game controllers (SDL's built-in mapping database, plus an extra mapping file when one
// is found; hot-plug by SDL's device events).
//
// Events: poll() pumps SDL and takes the input events off the queue, leaving window events to
// the window's owner. A loop that drains the whole queue itself hands input events over
// through handleEvent() instead.

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/input/input_system.h"

namespace eng::input {

class SdlInputBackend : public InputBackend {
public:
    /// `window` converts positions (y is flipped to bottom-left origin); may be null, then
    /// the window of the current GL context gives the screen size, or failing that the input
    /// system's screen size is kept. The screen is the drawable in pixels, as the UI draws it:
    /// on a high-DPI screen mouse positions (in window units) are scaled up to match.
    explicit SdlInputBackend(SDL_Window* window = nullptr, bool pumpEvents = true);
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    void poll(InputSystem& sink, float dt) override;
    /// Queues one SDL event for the next poll (non-input events are ignored).
    void handleEvent(const SDL_Event& e);
    /// false: poll() leaves SDL's queue alone and only applies what handleEvent() queued.
    void setPumpEvents(bool on) { pump_ = on; }

    /// SDL scancode to our key, None when we have no name for it.
    static Key keyFromScancode(SDL_Scancode sc);

private:
    void apply(InputSystem& sink, const SDL_Event& e);
    Vec2 toScreen(InputSystem& sink, float x, float y, bool normalised) const;
    void openPad(InputSystem& sink, int deviceIndex);
    void openSensor();

    SDL_Window* window_;
    bool pump_;
    float pixelScale_ = 1;  // drawable pixels per window unit
    bool ok_ = false;
    std::vector<SDL_Event> queued_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    SDL_Sensor* accel_ = nullptr;
};

}  // namespace eng::input
