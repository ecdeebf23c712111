#pragma once
// The window's event pump: the one place that drains SDL's event queue each frame.
//   window closed or quit request  -> returns false (the run ends)
//   resized                        -> the renderer's canvas restarts at the new drawable size
//   F11, Alt+Enter                 -> fullscreen toggle
//   focus lost / gained, app sent to the background / brought back
//                                  -> onApplicationPause(true / false) on every enabled
//                                     component of the active objects, once per change
// Every event is then handed to `feed` (the input layer takes the input events from it).

#include <functional>

union SDL_Event;

namespace eng::render {

class Window;
class Renderer;

class WindowEvents {
public:
    using Feed = std::function<void(const SDL_Event&)>;
    /// `window` and `renderer` may be null (then only quit and pause are handled).
    bool pump(Window* window, Renderer* renderer, const Feed& feed);
    bool paused() const { return paused_; }

private:
    void setPaused(bool on);
    bool paused_ = false;
};

}  // namespace eng::render
