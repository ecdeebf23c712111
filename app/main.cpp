// truckrace: the game in a window, or headless with --headless.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/flag_checks.h"
#include "app/game_registry.h"
#include "engine/app/app_config.h"
#include "engine/app/app_hooks.h"
#include "engine/core/scene_dump.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/time.h"

namespace {

// An empty variable counts as unset, so DISPLAY="" is no display. SDL's offscreen driver needs no
// display server and therefore passes. A false result makes main fall back to a headless run.
bool displayAvailable() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return (d && *d) || (w && *w) || (v && std::string(v) == "offscreen");
}

}  // namespace

int main(int argc, char** argv) {
    eng::AppConfig cfg;
    bool listScenes = false, version = false;
    CLI::App cli{"truckrace: an arcade truck racing game"};
    cli.add_flag("--headless", cfg.headless, "Run without a window or sound device");
    cli.add_option("--scene", cfg.scene, "Scene to start in (name from the build list; default: index 0)");
    cli.add_option("--seconds", cfg.seconds, "Stop after this many seconds of game time")->check(truckrace::positiveNumber());
    cli.add_option("--frames", cfg.frames, "Stop after this many frames")->check(truckrace::countFromZero());
    cli.add_option("--seed", cfg.seed, "Random seed");
    // The option is kept because the loop later asks whether the flag was given; the value in
    // cfg.fixedDt cannot tell a default from the same number typed by the user.
    CLI::Option* fixedDt = cli.add_option("--fixed-dt", cfg.fixedDt,
                                          "Frame step in seconds (headless runs; a windowed run steps by it when it is given, "
                                          "so screenshots of scripted input come out the same every time)")
                               ->check(truckrace::finiteNumber())
                               ->check(CLI::Range(0.001f, 0.25f));
    cli.add_option("--data-dir", cfg.dataDir, "Folder of the saved game (default: the user's data folder; :memory: keeps nothing)");
    cli.add_option("--content-dir", cfg.contentDir, "Folder of the game's content");
    cli.add_option("--log-level", cfg.logLevel, "debug, info, warning, error or off");
    cli.add_option("--dump-scene", cfg.dumpScene, "Write a JSON dump of the scene here when the run ends");
    cli.add_option("--input", cfg.inputScript, "Scripted input file that replaces the devices");
    cli.add_option("--screenshot", cfg.screenshot, "Write a PNG screenshot to this file");
    cli.add_option("--at-frame", cfg.screenshotFrames,
                   "Frame of the screenshot; several (--at-frame 60,900) write FILE's name with -f<frame> added")
        ->delimiter(',')
        ->check(truckrace::countFromZero());
    cli.add_option("--ui-map", cfg.uiMap, "Keep a JSON map of the visible widgets in this file (for test drivers)");
    cli.add_option("--width", cfg.width, "Window width");
    cli.add_option("--height", cfg.height, "Window height");
    cli.add_flag("--fullscreen", cfg.fullscreen, "Start fullscreen");
    cli.add_option("--quality", cfg.quality, "Quality level for this run (Low, Medium, High or 0-2); the saved choice is left alone");
    cli.add_flag("--gles", cfg.gles, "Draw through an OpenGL ES 3.0 context (also the saved \"GraphicsApi\" = \"OpenGLES\")");
    cli.add_option("--frame-report", cfg.frameReport, "Write every frame's time, CPU time and renderer cost to this JSON file at the end");
    cli.add_flag("--list-scenes", listScenes, "Print the build list, one scene a line with its index");
    cli.add_flag("--version", version, "Print the version");
    truckrace::addGameOptions(cli);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help prints and succeeds; every refused flag exits with 2 after CLI11's message.
        return cli.exit(e) == 0 ? 0 : 2;
    }

    if (version) {
        std::printf("truckrace %s\n", TRUCKRACE_VERSION);
        return 0;
    }
    eng::log::Level level;
    if (!eng::log::parseLevel(cfg.logLevel, level)) {
        std::fprintf(stderr, "unknown --log-level \"%s\" (use debug, info, warning, error or off)\n", cfg.logLevel.c_str());
        return 2;
    }
    eng::log::setLevel(level);
    // An empty --content-dir leaves the content root as it was. The root has to be in place before
    // the build list and the first scene are loaded.
    if (!cfg.contentDir.empty()) eng::Resources::setContentRoot(cfg.contentDir);
    if (!eng::SceneRuntime::loadBuildList()) return 1;
    // Listing ends the run before the store is opened, so it leaves the saved game untouched.
    if (listScenes) {
        const auto& list = eng::SceneManager::buildList();
        for (size_t i = 0; i < list.size(); ++i) std::printf("%zu %s\n", i, list[i].c_str());
        return 0;
    }
    if (!cfg.headless && !displayAvailable()) {
        eng::log::info("no display found (DISPLAY is not set): running headless, printing what happens");
        cfg.headless = true;
        // Negative means no limit. The 60 seconds apply only when neither limit was given: with
        // --frames 100 the run still ends by frames alone.
        if (cfg.seconds < 0 && cfg.frames < 0) cfg.seconds = 60;
    }

    // The store must be open before registerGame, which writes the --pref keys and reads the saved
    // quality level.
    if (cfg.dataDir == ":memory:") eng::Store::openInMemory();
    else eng::Store::open(cfg.dataDir.empty() ? eng::Store::defaultDataDir() : cfg.dataDir);

    eng::Random::seed(cfg.seed);
    eng::SceneRuntime::setHeadless(cfg.headless);
    eng::SceneRuntime::install();
    // Registration comes before the loop over the start hooks because it adds hooks itself, and
    // before the first scene load because that scene needs the component types.
    truckrace::registerGame(cfg);
    for (auto& h : eng::AppHooks::all())
        if (h.start && !h.start(cfg)) {
            eng::log::error("start-up of ", h.name, " failed");
            return 1;
        }

    // --scene wins over index 0 of the build list. An empty list gives an empty name, which the
    // next check turns into an error and exit code 1.
    std::string first = cfg.scene.empty() ? (eng::SceneManager::buildList().empty() ? "" : eng::SceneManager::buildList()[0])
                                          : cfg.scene;
    if (first.empty() || !eng::SceneRuntime::loadNow(first)) {
        eng::log::error("cannot start: scene \"", first, "\" did not load (see --list-scenes)");
        return 1;
    }
    eng::log::info("scene \"", first, "\" loaded");

    // Worked out after the display check, so a run that fell back to headless also uses fixed
    // steps.
    const bool fixedSteps = cfg.headless || fixedDt->count() > 0;
    auto& world = eng::World::get();
    auto last = std::chrono::steady_clock::now();
    int code = 0;
    for (;;) {
        float dt = cfg.fixedDt;
        if (!fixedSteps) {
            auto now = std::chrono::steady_clock::now();
            // Caps a windowed step at 0.1 s: after a stall of 2 s the game advances by 0.1 s, not
            // by the whole gap.
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        // A pump that returns false does not cut the round short: the remaining hooks are still
        // pumped, then the loop ends without another world frame.
        bool open = true;
        for (auto& h : eng::AppHooks::all())
            if (h.pump && !h.pump()) open = false;
        if (!open) break;
        world.frame(dt);
        // Runs after the world's frame, so a race report watches the state that frame produced,
        // and finished() below can end the run in the same pass.
        truckrace::afterFrame(cfg);
        if (eng::Application::quitRequested() || truckrace::finished()) break;
        // The limits are tested after the frame, so --frames 0 still runs one frame if the pumps
        // stay open.
        if (cfg.frames >= 0 && eng::Time::frameCount() >= cfg.frames) break;
        // The small margin absorbs rounding in the summed steps: at 0.9999995 s a limit of 1 s
        // counts as reached, where a bare comparison would run one more frame.
        if (cfg.seconds >= 0 && eng::Time::gameTime() + 1e-6 >= cfg.seconds) break;
    }
    // The finish hooks, the scene dump and the report all come before clearAll, while the scene's
    // objects still exist.
    for (auto& h : eng::AppHooks::all())
        if (h.finish) h.finish();
    if (!cfg.dumpScene.empty() && !eng::writeSceneDump(cfg.dumpScene)) code = 1;
    // The worse result wins: a failed dump (1) together with a failed race report (2) exits with
    // 2.
    code = std::max(code, truckrace::report(cfg));
    // Objects go first, while the store is open and the hooks are not yet shut down, so their
    // teardown can still use both.
    world.clearAll();
    eng::Store::close();
    // Reverse order of registration, so a hook that builds on an earlier one is shut down before
    // it.
    for (auto it = eng::AppHooks::all().rbegin(); it != eng::AppHooks::all().rend(); ++it)
        if (it->shutdown) it->shutdown();
    eng::log::info("stopped after ", eng::Time::frameCount(), " frames, ", eng::Time::gameTime(), " s of game time");
    return code;
}
