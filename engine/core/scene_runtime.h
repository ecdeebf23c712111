#pragma once
// Scene loading behind eng::SceneManager: the build list, pending requests and the swap.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene_manager.h"
#include "platform/value.h"

namespace eng {

class SceneRuntime {
public:
    /// Hooks the pending-load step into the frame loop (idempotent).
    static void install();
    /// Reads "build.json" from the content folder. False (logged) when missing or bad.
    static bool loadBuildList();
    static void setBuildList(std::vector<std::string> names);
    /// Loads a scene right now (start-up, tests). False when it failed; the old scene stays.
    static bool loadNow(const std::string& name);
    /// Loads scene data directly (tests, tools); `file` names it in messages.
    static bool loadFromValue(const Value& doc, const std::string& name, const std::string& file);
    /// Runs a pending load request, if any (frame step 1).
    static void processPending();
    /// Drops a pending or async load request without running it (a fresh start in tests).
    static void dropPending();
    /// Called as a load begins, before its scene file is read (an asynchronous load: at its
    /// first step). For timing loads: the driver link notes it in its timeline.
    static int addLoadStartListener(std::function<void(const std::string&)> f);
    static void removeLoadStartListener(int id);
    static void setHeadless(bool headless);
    /// Application::identifier() value.
    static void setIdentifier(std::string id);
};

}  // namespace eng
