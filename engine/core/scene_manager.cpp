/*
 * Carries out scene changes at a fixed point of the frame. The public calls only record a request
 * or preload a scene; processPending, hooked in before each frame, later reads the file, builds
 * the objects detached and passes them to swapIn, which unloads the old scene and activates the
 * new one. As the old scene is touched only after a successful build, a failed load leaves it
 * running. Requests, the preloaded scene, listeners and application flags share one State object.
 */
#include <filesystem>
#include <algorithm>
#include <map>

#include "engine/core/json_value.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/time_state.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace eng {

namespace {

// Progress record shared by the caller and State. Stage 0 means the file is still to be read;
// stage 1 means doc holds the parsed scene, waiting for the next frame to build it.
class AsyncLoadImpl final : public AsyncLoad {
public:
    float progress() const override { return progress_; }
    bool isDone() const override { return done_; }
    bool failed() const override { return failed_; }
    float progress_ = 0;
    bool done_ = false, failed_ = false;
    int stage = 0;
    std::string name;
    std::optional<Value> doc;
};

// At most one synchronous and one asynchronous request wait at a time. Of preloaded and prebuilt
// at most one is set, and preloadedName and preloadedTime mean something only while one of them
// is.
struct State {
    std::vector<std::string> build;
    std::string active;
    int activeIndex = -1;
    std::string pendingName;  // synchronous request
    bool hasPending = false;
    std::shared_ptr<AsyncLoadImpl> async;
    std::map<int, std::function<void(const std::string&)>> listeners;
    std::map<int, std::function<void(const std::string&)>> startListeners;
    int nextListener = 1;
    bool quit = false;
    bool headless = true;
    std::string identifier = "com.truckrace.game";
    bool installed = false;
    // SceneManager::preload's work: the scene, its file's time then, and its objects built
    // from the file (or the parsed file alone when they could not be built).
    std::string preloadedName;
    std::filesystem::file_time_type preloadedTime;
    std::optional<Value> preloaded;
    std::optional<std::vector<std::unique_ptr<GameObject>>> prebuilt;
};
State& st() {
    static State s;
    return s;
}

// "Race" becomes "scenes/Race.scene.json" before it is resolved. loadNow takes an empty result to
// mean that the name was refused.
std::string sceneFile(const std::string& name) { return Resources::resolve("scenes/" + name + ".scene.json"); }

// A scene outside the build list is accepted too if its name is safe and its file exists; once
// loaded, its active index is -1. A listed name is accepted without looking for the file, so a
// missing one shows up only when it is read.
bool known(const std::string& name) {
    return std::find(st().build.begin(), st().build.end(), name) != st().build.end() ||
           (Resources::isSafePath(name) && !sceneFile(name).empty() &&
            std::filesystem::exists(sceneFile(name)));
}

// Replaces the current scene with the given built roots.
void swapIn(std::vector<std::unique_ptr<GameObject>> roots, const std::string& name) {
    World& w = World::get();
    // Systems are told before the unload, while the old objects still exist.
    w.notifySystems(false);
    w.unloadScene();
    st().active = name;
    st().activeIndex = SceneManager::buildIndexOf(name);
    std::vector<GameObject*> placed;
    // All roots enter the world before the first is activated, so code run by an activation can
    // find objects from the other roots.
    for (auto& r : roots) placed.push_back(w.insertRoot(std::move(r), false));
    // Activating one root may destroy another, so each is checked again.
    for (GameObject* g : placed)
        if (g && !g->destroying()) w.activateInserted(*g);
    // Restarts Time::levelTime from zero.
    TimeState::get().levelStart = TimeState::get().gameTime;
    w.notifySystems(true);
    // Iterates over a copy, since a listener may add or remove listeners. One removed during this
    // round is still called in it.
    auto listeners = st().listeners;
    for (auto& [id, f] : listeners) f(name);
    for (GameObject* g : w.activeObjects())
        for (const auto& c : g->components())
            if (!c->destroying() && c->isActiveAndEnabled()) c->onSceneLoaded();
}

// Uses the error_code overload, so a missing file gives an empty result and no exception. Empty
// never equals a stored time, so a preloaded scene whose file has vanished counts as outdated.
std::optional<std::filesystem::file_time_type> fileTime(const std::string& file) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(file, ec);
    return ec ? std::nullopt : std::optional(t);
}

void dropPreloaded() {
    State& s = st();
    s.preloaded.reset();
    s.prebuilt.reset();
    s.preloadedName.clear();
}

/// The objects preloaded for `name` when they are still those of the file on disk (used up).
std::optional<std::vector<std::unique_ptr<GameObject>>> takePrebuilt(const std::string& name, const std::string& file) {
    State& s = st();
    // A mismatch leaves the preloaded data in place; readScene, which the load calls next,
    // discards it.
    if (!s.prebuilt || s.preloadedName != name || fileTime(file) != std::optional(s.preloadedTime)) return std::nullopt;
    // Moving from an optional leaves it engaged with an emptied vector, so dropPreloaded has to
    // reset it or the scene would still look preloaded.
    auto roots = std::move(s.prebuilt);
    dropPreloaded();
    return roots;
}

/// The scene file of `name`, parsed: the preloaded one when it is still the file on disk.
std::optional<Value> readScene(const std::string& name, const std::string& file, std::string& err) {
    State& s = st();
    std::optional<Value> kept = std::move(s.preloaded);
    // Must be worked out before dropPreloaded clears the name. Whatever the outcome, the preload
    // is used up: loading scene B discards what was preloaded for A.
    const bool same = kept && s.preloadedName == name && fileTime(file) == std::optional(s.preloadedTime);
    dropPreloaded();
    return same ? std::move(kept) : readJsonFile(file, err);
}

// Copied for the same reason as in swapIn: a callback may change the list.
void noteLoadStart(const std::string& name) {
    auto listeners = st().startListeners;
    for (auto& [id, f] : listeners) f(name);
}

bool buildScene(const Value& doc, const std::string& file, std::vector<std::unique_ptr<GameObject>>& roots) {
    return SceneLoader::build(doc, file, roots, "objects");
}

}  // namespace

void SceneRuntime::install() {
    if (st().installed) return;
    st().installed = true;
    World::get().beforeFrame = [] { processPending(); };
}

// Collects the names aside, so a bad file leaves the current list unchanged. An entry that is not
// a string is dropped, which moves later scenes down one index.
bool SceneRuntime::loadBuildList() {
    std::string file = Resources::resolve("build.json");
    std::string err;
    auto doc = readJsonFile(file, err);
    if (!doc) {
        log::error("\"", file, "\": ", err);
        return false;
    }
    const Value* scenes = doc->find("scenes");
    if (!scenes || !scenes->isArray()) {
        log::error("\"", file, "\": needs an array \"scenes\"");
        return false;
    }
    std::vector<std::string> names;
    for (const auto& v : scenes->asArray()) {
        if (v.isString()) names.push_back(v.asString());
        else log::error("\"", file, "\": scene names must be strings; one skipped");
    }
    st().build = std::move(names);
    return true;
}

void SceneRuntime::setBuildList(std::vector<std::string> names) { st().build = std::move(names); }
void SceneRuntime::setHeadless(bool h) { st().headless = h; }
void SceneRuntime::setIdentifier(std::string id) { st().identifier = std::move(id); }

bool SceneRuntime::loadFromValue(const Value& doc, const std::string& name, const std::string& file) {
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!buildScene(doc, file, roots)) return false;
    swapIn(std::move(roots), name);
    return true;
}

// Tries the cheapest source first: prebuilt objects, then the preloaded document, then the file on
// disk. Start listeners run before any of these, so they also hear of loads that go on to fail.
bool SceneRuntime::loadNow(const std::string& name) {
    std::string file = sceneFile(name);
    if (file.empty()) {
        log::error("scene name \"", name, "\" is not a safe name");
        return false;
    }
    noteLoadStart(name);
    if (auto roots = takePrebuilt(name, file)) {
        swapIn(std::move(*roots), name);
        return true;
    }
    std::string err;
    auto doc = readScene(name, file, err);
    if (!doc) {
        log::error("\"", file, "\": ", err, "; scene \"", name, "\" not loaded");
        return false;
    }
    return loadFromValue(*doc, name, file);
}

void SceneRuntime::processPending() {
    State& s = st();
    if (s.hasPending) {
        // The request is cleared before loading, because callbacks run by the swap may call
        // loadScene again, and that new request must survive until the next frame.
        s.hasPending = false;
        std::string name = std::move(s.pendingName);
        loadNow(name);
        // A waiting asynchronous load is not cancelled, only put off to a later frame, where it
        // replaces the scene just loaded.
        return;
    }
    // The local shared_ptr keeps the record alive after s.async is reset below.
    if (auto a = s.async) {
        // Spread over frames so the progress can be shown: read, build, swap; all at once
        // when the scene's objects were preloaded.
        if (a->stage == 0) {
            noteLoadStart(a->name);
            if (auto roots = takePrebuilt(a->name, sceneFile(a->name))) {
                // Released before the swap, so a loadSceneAsync call from a callback neither marks
                // this load as failed nor gets erased by it.
                s.async.reset();
                swapIn(std::move(*roots), a->name);
                a->progress_ = 1.0f;
                a->done_ = true;
                return;
            }
            std::string err;
            a->doc = readScene(a->name, sceneFile(a->name), err);
            if (!a->doc) {
                log::error("\"", sceneFile(a->name), "\": ", err, "; scene \"", a->name, "\" not loaded");
                a->failed_ = a->done_ = true;
                s.async.reset();
                return;
            }
            // The build waits for the next frame, so a progress display can show the halfway value
            // in between.
            a->progress_ = 0.5f;
            a->stage = 1;
        } else {
            std::vector<std::unique_ptr<GameObject>> roots;
            bool ok = buildScene(*a->doc, sceneFile(a->name), roots);
            a->doc.reset();
            s.async.reset();
            if (!ok) {
                a->failed_ = a->done_ = true;
                return;
            }
            swapIn(std::move(roots), a->name);
            a->progress_ = 1.0f;
            a->done_ = true;
        }
    }
}

// Marks the waiting asynchronous load as failed and done, so code polling its handle does not wait
// forever. Preloaded data goes too.
void SceneRuntime::dropPending() {
    State& s = st();
    dropPreloaded();
    s.hasPending = false;
    s.pendingName.clear();
    if (s.async) {
        s.async->failed_ = s.async->done_ = true;
        s.async.reset();
    }
}

// Only records the request, so the current scene stays intact for the rest of the caller's code.
// The last of several calls before the next processPending wins.
void SceneManager::loadScene(const std::string& name) {
    if (!known(name)) {
        log::error("scene \"", name, "\" is not in the build list; not loaded");
        return;
    }
    if (st().hasPending && st().pendingName != name)
        log::info("scene load \"", st().pendingName, "\" replaced by \"", name, "\" asked in the same frame");
    st().pendingName = name;
    st().hasPending = true;
}

void SceneManager::loadScene(int index) {
    if (index < 0 || index >= static_cast<int>(st().build.size())) {
        log::error("scene index ", index, " is outside the build list (", st().build.size(), " scenes)");
        return;
    }
    loadScene(st().build[static_cast<size_t>(index)]);
}

// Does nothing until a scene has been loaded.
void SceneManager::reloadActiveScene() {
    if (!st().active.empty()) loadScene(st().active);
}

// The handle is never null; for an unknown scene it comes back already failed and done. A second
// request takes over from a waiting one, whose handle is marked failed.
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& name) {
    auto a = std::make_shared<AsyncLoadImpl>();
    a->name = name;
    if (!known(name)) {
        log::error("scene \"", name, "\" is not in the build list; not loaded");
        a->failed_ = a->done_ = true;
        return a;
    }
    if (st().async) {
        st().async->failed_ = st().async->done_ = true;
        log::info("scene load \"", st().async->name, "\" replaced by \"", name, "\"");
    }
    st().async = a;
    return a;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int index) {
    if (index < 0 || index >= static_cast<int>(st().build.size())) {
        log::error("scene index ", index, " is outside the build list");
        auto a = std::make_shared<AsyncLoadImpl>();
        a->failed_ = a->done_ = true;
        return a;
    }
    return loadSceneAsync(st().build[static_cast<size_t>(index)]);
}

// Reads and builds a scene ahead of time, so that the later load only has to swap it in. Only one
// scene is kept, and preloading another drops it.
void SceneManager::preload(const std::string& name) {
    if (!known(name)) {
        log::error("scene \"", name, "\" is not in the build list; not preloaded");
        return;
    }
    State& s = st();
    const std::string file = sceneFile(name);
    // Taken before the file is read: if the file is written in between, the stored time is the
    // older one, and the load reads the file again.
    const auto time = fileTime(file);
    // A kept document counts as well, so a scene that failed to build is not tried again until its
    // file changes.
    if ((s.preloaded || s.prebuilt) && s.preloadedName == name && time == std::optional(s.preloadedTime)) return;
    dropPreloaded();
    std::string err;
    auto doc = readJsonFile(file, err);
    if (!doc || !time) {
        log::error("\"", file, "\": ", doc ? "cannot read its time" : err, "; scene \"", name, "\" not preloaded");
        return;
    }
    s.preloadedName = name;
    s.preloadedTime = *time;
    // Built now, detached: nothing of it is created or enabled until the load swaps it in.
    // A file that does not build keeps only its document, so the load reports it again.
    std::vector<std::unique_ptr<GameObject>> roots;
    if (buildScene(*doc, file, roots)) s.prebuilt = std::move(roots);
    else s.preloaded = std::move(doc);
}

// Refers to live state, so the text changes at the next swap; copy it to keep the old name.
const std::string& SceneManager::activeSceneName() { return st().active; }
int SceneManager::activeSceneIndex() { return st().activeIndex; }
const std::vector<std::string>& SceneManager::buildList() { return st().build; }
int SceneManager::buildIndexOf(const std::string& name) {
    auto it = std::find(st().build.begin(), st().build.end(), name);
    return it == st().build.end() ? -1 : static_cast<int>(it - st().build.begin());
}
// Both listener kinds draw ids from one counter, so an id passed to the wrong remove function
// matches nothing. The maps are ordered by id, so listeners run in the order they were added.
int SceneManager::addLoadedListener(std::function<void(const std::string&)> f) {
    int id = st().nextListener++;
    st().listeners[id] = std::move(f);
    return id;
}
void SceneManager::removeLoadedListener(int id) { st().listeners.erase(id); }
int SceneRuntime::addLoadStartListener(std::function<void(const std::string&)> f) {
    int id = st().nextListener++;
    st().startListeners[id] = std::move(f);
    return id;
}
void SceneRuntime::removeLoadStartListener(int id) { st().startListeners.erase(id); }

// Only raises a flag for quitRequested, so cancelQuit can still withdraw the request until
// something acts on it.
void Application::quit() { st().quit = true; }
bool Application::quitRequested() { return st().quit; }
void Application::cancelQuit() { st().quit = false; }
bool Application::headless() { return st().headless; }
std::string Application::identifier() { return st().identifier; }

}  // namespace eng
