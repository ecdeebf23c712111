#pragma once
// The seam between the app's main loop and the facilities (physics, render, audio, input,
// UI, store, ads). Each facility registers what it needs to do at start-up, before and after
// each frame, and at shutdown; the app runs them in registration order.

#include <functional>
#include <string>
#include <vector>

#include "engine/app/app_config.h"

namespace eng {

struct AppHook {
    std::string name;
    /// False stops the start-up with an error already logged.
    std::function<bool(const AppConfig&)> start;
    std::function<void()> shutdown;
    /// Real frame pacing and window events; returns false when the user closed the window.
    std::function<bool()> pump;
    /// The run has ended, the scene is still there (last words about it); before shutdown.
    std::function<void()> finish;
};

class AppHooks {
public:
    static void add(AppHook hook);
    static std::vector<AppHook>& all();
};

}  // namespace eng
