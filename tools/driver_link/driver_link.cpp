/*
 * Runs two engine systems through which an outside process can follow the game in a shared folder.
 * Link takes commands from a file there and, at a limited rate, rewrites a state file, plus a
 * route file when the active scene's name changes. Timeline appends a stamped line at the stages
 * of a scene load. Parsing the command line puts the folder straight into Link, so the hook must
 * be added after parsing; with no folder given, neither system is registered. The start hook hands
 * the same folder on to Timeline.
 */
#include "tools/driver_link/driver_link.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/app_hooks.h"
#include "engine/core/appended_lines.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_map.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "race/waypoint_circuit.h"
#include "state/race_types.h"
#include "vehicles/vehicle_control.h"

namespace truckrace {
namespace {

struct Link : eng::System {
    std::string dir;
    // Kept between calls and handed to readAppendedLines, so each read carries on where the last
    // one stopped.
    size_t commandsRead = 0;
    // The scene route.json was last written for.
    std::string routeScene;
    std::chrono::steady_clock::time_point lastWrite{};

    int order() const override { return -70; }
    // Commands are taken on every call, ahead of the rate limit, so a screenshot request never
    // waits for the next state write.
    void afterSequences() override {
        commands();
        const auto now = std::chrono::steady_clock::now();
        // At 144 frames a second, about 6.9 ms each, every fifth frame writes, some 29 times a
        // second.
        if (now - lastWrite < std::chrono::milliseconds(33)) return;
        lastWrite = now;
        // The route goes out before the state, so a reader that sees a new scene name in
        // state.json can already look for its route.
        if (routeScene != eng::SceneManager::activeSceneName()) route();
        state();
    }

    // The text goes to a temporary file in the same folder, which then takes the real name in one
    // step, so a reader polling the file meets the old text or the new, not a mixture.
    void writeAtomically(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(dir) / name;
        const std::filesystem::path tmp = file.string() + ".tmp";
        {
            // The inner block closes the stream, and so flushes it, before the rename; otherwise
            // the file could be put in place with its end still in the buffer.
            std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
            f << text;
        }
        std::error_code ec;
        // With an error code the rename does not throw: a failure is logged and the game runs on.
        std::filesystem::rename(tmp, file, ec);
        if (ec) eng::log::error("driver link: cannot write ", file.string(), ": ", ec.message());
    }

    // A scene without a usable circuit still gets a file, with an empty point list, so the
    // previous scene's route does not linger.
    void route() {
        routeScene = eng::SceneManager::activeSceneName();
        std::ostringstream o;
        o << "{\"scene\": \"" << routeScene << "\", \"points\": [";
        WaypointCircuit* c = eng::findObjectOfType<WaypointCircuit>();
        if (c && c->Waypoints().size() >= 2 && c->Length() > 0) {
            const float len = c->Length();
            // The end of the route is not written: a 10 m route gives points at 0, 4 and 8 m, and
            // the reader closes the last, shorter gap itself.
            for (float d = 0; d < len; d += 4.0f) {
                const eng::Vec3 p = c->GetRoutePosition(d);
                o << (d > 0 ? ", " : "") << "[" << p.x << ", " << p.y << ", " << p.z << "]";
            }
        }
        o << "]}\n";
        writeAtomically("route.json", o.str());
    }

    // "race" and "player" are left out while there is no race manager or no object tagged
    // "Player", and the gear and lap fields while their component is absent, so a reader must test
    // for each key.
    void state() {
        std::ostringstream o;
        o << "{\"scene\": \"" << eng::SceneManager::activeSceneName() << "\", \"frame\": " << eng::Time::frameCount()
          << ", \"time\": " << eng::Time::gameTime();
        if (RaceManager* rm = RaceManager::instance.get())
            o << ", \"race\": {\"state\": \"" << toString(rm->_raceState) << "\", \"started\": " << (rm->raceStarted ? "true" : "false")
              << ", \"laps\": " << rm->totalLaps << "}";
        if (eng::GameObject* p = eng::findWithTag("Player")) {
            const eng::Transform& t = p->transform();
            // Just the ground-plane part of the forward vector is sent, so on a slope (fx, fz) is
            // shorter than 1.
            const eng::Vec3 at = t.position(), f = t.forward();
            float speed = 0;
            if (auto* body = p->getComponent<eng::Rigidbody>()) speed = body->velocity().magnitude();
            o << ", \"player\": {\"x\": " << at.x << ", \"y\": " << at.y << ", \"z\": " << at.z << ", \"fx\": " << f.x
              << ", \"fz\": " << f.z << ", \"speed\": " << speed;
            // What the dial shows a player: the gear and the engine's revs.
            if (auto* v = p->getComponent<VehicleControl>()) o << ", \"gear\": " << v->currentGear << ", \"rpm\": " << v->motorRPM;
            if (auto* s = p->getComponent<Statistics>())
                o << ", \"lap\": " << s->lap << ", \"rank\": " << s->rank << ", \"finished\": " << (s->finishedRace ? "true" : "false")
                  << ", \"knockedOut\": " << (s->knockedOut ? "true" : "false");
            o << "}";
        }
        o << "}\n";
        writeAtomically("state.json", o.str());
    }

    // One read may bring several lines; they are carried out in the order they were appended.
    void commands() {
        const std::string more = eng::readAppendedLines((std::filesystem::path(dir) / "commands").string(), commandsRead);
        if (more.empty()) return;
        std::istringstream lines(more);
        for (std::string line; std::getline(lines, line);) {
            // The prefix with its space is 11 characters, and all that follows is the path, spaces
            // included: "screenshot /tmp/a b.png" asks for "/tmp/a b.png".
            if (line.rfind("screenshot ", 0) == 0) {
                eng::render::RenderSystem::get().requestScreenshot(line.substr(11), {eng::Time::frameCount()});
            } else if (!line.empty()) {
                eng::log::error("driver link: unknown command \"", line, "\"");
            }
        }
    }
};

/// Notes in DIR/timeline when a scene load begins and, after the frame is drawn, when the
/// scene first showed and when a player could first press one of its buttons.
struct Timeline : eng::System {
    std::string dir;
    // The scene each note was last written for, which keeps "drawn" and "interactive" to one line
    // per load.
    std::string drawnScene, interactiveScene;
    // The handle the shutdown hook needs to remove the listener; -1 until the start hook has run.
    int startListener = -1;

    void loading(const std::string& scene) {
        note("loading", scene);
        drawnScene.clear();  // a reload of the same scene is drawn anew
        interactiveScene.clear();
    }

    int order() const override { return 110; }  // after the render system's frame
    // Once a scene's "interactive" note is written this returns at once, so the UI map is captured
    // only while no usable button has been found. Both notes can fall in the same frame, "drawn"
    // first.
    void render() override {
        const std::string& scene = eng::SceneManager::activeSceneName();
        if (scene == interactiveScene) return;
        if (scene != drawnScene) {
            drawnScene = scene;
            note("drawn", scene);
        }
        // The first button that qualifies ends the search, so its path is the one noted.
        for (const eng::ui::UiMapEntry& w : eng::ui::captureUiMap().widgets)
            if (w.kind == "Button" && w.clickable && w.interactable) {
                interactiveScene = scene;
                note("interactive", scene + " " + w.path);
                return;
            }
    }
    // The file is opened and closed for each note, so a line can be read right after the event
    // instead of waiting in a buffer.
    void note(const char* what, const std::string& detail) const {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
        std::ofstream f(std::filesystem::path(dir) / "timeline", std::ios::app);
        f << ns.count() << " " << what << " " << eng::Time::frameCount() << " " << detail << "\n";
        if (!f) eng::log::error("driver link: cannot write ", dir, "/timeline");
    }
};

Timeline& timeline() {
    static Timeline& t = *new Timeline;  // the world may still hold it at exit
    return t;
}

Link& link() {
    static Link& l = *new Link;  // the world may still hold it at exit
    return l;
}

}  // namespace

// The parser keeps a reference to Link's folder and fills it in later, which works because link()
// is never destroyed.
void addDriverLinkOptions(CLI::App& cli) {
    cli.add_option("--driver-link", link().dir, "Test drivers: state, route and screenshots through this folder")
        ->group("");  // hidden
}

void addDriverLinkHook() {
    if (link().dir.empty()) return;
    eng::AppHooks::add({.name = "driver link",
                        .start =
                            [](const eng::AppConfig&) {
                                std::error_code ec;
                                // A folder that already exists is no error here, so one can be
                                // used again; its old timeline is then appended to.
                                std::filesystem::create_directories(link().dir, ec);
                                if (ec) {
                                    eng::log::error("--driver-link ", link().dir, ": ", ec.message());
                                    return false;
                                }
                                eng::World::get().addSystem(&link());
                                // Set before the system and the listener are registered, since
                                // note() builds its path from it.
                                timeline().dir = link().dir;
                                eng::World::get().addSystem(&timeline());
                                timeline().startListener = eng::SceneRuntime::addLoadStartListener(
                                    [](const std::string& scene) { timeline().loading(scene); });
                                eng::log::info("driver link: ", link().dir);
                                return true;
                            },
                        .shutdown =
                            [] {
                                // Undoes the start in reverse: the listener goes first, so no load
                                // is noted once the systems are being removed.
                                eng::SceneRuntime::removeLoadStartListener(timeline().startListener);
                                eng::World::get().removeSystem(&timeline());
                                eng::World::get().removeSystem(&link());
                            }});
}

}  // namespace truckrace
