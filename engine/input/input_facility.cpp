/*
 * Ties the input system to the app's life cycle. The start hook picks a backend, wraps it in an
 * InputSystem, makes that current and adds a frame system that updates it in beginFrame();
 * shutdown undoes this. One Facility holds the state shared by the hook, feedSdlEvent() and
 * setWindowFeedsEvents(), which switch the reading of SDL's queue between the device backend with
 * the pump and a window loop.
 */
#include "engine/input/input_facility.h"

#include <filesystem>

#include "engine/app/app_hooks.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/input/sdl_input_backend.h"
#include "platform/log.h"
#include "platform/time.h"

namespace eng::input {
namespace {

struct Facility {
    std::unique_ptr<InputSystem> system;
    SdlInputBackend* devices = nullptr;  // owned by `system` when in use
    InputFrameSystem frame;
    // Kept apart from the backend so that a choice made before start still reaches the devices
    // when they are opened.
    bool windowFeeds = false;
};

Facility& facility() {
    static Facility f;
    return f;
}

}  // namespace

void InputFrameSystem::beginFrame() { InputSystem::current().update(Time::unscaledFrameTime()); }

std::unique_ptr<InputBackend> makeBackend(const AppConfig& cfg, bool& ok) {
    ok = true;
    if (!cfg.inputScript.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(cfg.inputScript, ec)) {
            log::error("--input ", cfg.inputScript, ": no such file");
            ok = false;
            return nullptr;
        }
        Script s = loadScript(cfg.inputScript);
        log::info("Input: ", s.events.size(), " scripted events from ", cfg.inputScript,
                  s.errors ? " (bad lines skipped, see above)" : "", s.live ? ", read on as it grows (live)" : "");
        const bool live = s.live;
        const size_t offset = s.consumed;
        auto backend = std::make_unique<ScriptedInputBackend>(std::move(s));
        if (live) backend->followFile(cfg.inputScript, offset);
        backend->followWindow(!cfg.headless);
        return backend;
    }
    // Null with `ok` still true is a valid result: the run goes on with a system that receives no
    // events.
    if (cfg.headless) return nullptr;
    return std::make_unique<SdlInputBackend>(nullptr, true);
}

void addInputAppHook() {
    static bool added = false;
    if (added) return;
    added = true;
    AppHooks::add({.name = "input",
                   .start =
                       [](const AppConfig& cfg) {
                           bool ok = true;
                           auto backend = makeBackend(cfg, ok);
                           if (!ok) return false;
                           Facility& f = facility();
                           // The cast comes before the move, which empties `backend`. It gives
                           // null for a script or a headless run, and that null makes
                           // feedSdlEvent() and the pump do nothing.
                           f.devices = dynamic_cast<SdlInputBackend*>(backend.get());
                           if (f.devices) f.devices->setPumpEvents(!f.windowFeeds);
                           f.system = std::make_unique<InputSystem>(std::move(backend));
                           f.system->setScreenSize({static_cast<float>(cfg.width), static_cast<float>(cfg.height)});
                           InputSystem::setCurrent(f.system.get());
                           World::get().addSystem(&f.frame);
                           return true;
                       },
                   .shutdown =
                       [] {
                           Facility& f = facility();
                           // The frame system and the current pointer go first, so neither leads
                           // to the InputSystem while it and its backend are destroyed.
                           World::get().removeSystem(&f.frame);
                           InputSystem::setCurrent(nullptr);
                           f.devices = nullptr;
                           f.system.reset();
                       },
                   .pump = [] {
                       // Unless a window loop drains the queue, no other loop takes SDL's quit
                       // request: with the devices open, this one does.
                       if (!facility().devices || facility().windowFeeds) return true;
                       SDL_PumpEvents();
                       SDL_Event e;
                       // Takes at most one quit event off the queue: a count of 1 returns false
                       // and ends the run, while 0 or a negative error result lets it go on.
                       return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) <= 0;
                   }});
}

void feedSdlEvent(const SDL_Event& e) {
    if (SdlInputBackend* d = facility().devices) d->handleEvent(e);
}

void setWindowFeedsEvents(bool on) {
    Facility& f = facility();
    f.windowFeeds = on;
    if (f.devices) f.devices->setPumpEvents(!on);
}

}  // namespace eng::input
