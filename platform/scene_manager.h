#pragma once
// Scenes: loading by name or build index, asynchronously with progress, and the active scene.
// A load asked for during a frame takes effect at the start of the next frame; code after
// the request still runs. Objects kept with dontDestroyOnLoad survive.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// Progress of an asynchronous load, polled once a frame.
class AsyncLoad {
public:
    virtual ~AsyncLoad() = default;
    /// 0..1; 1 once the new scene has replaced the old one.
    virtual float progress() const = 0;
    virtual bool isDone() const = 0;
    /// The load failed (unknown scene, bad file); isDone() is true too.
    virtual bool failed() const = 0;
};

class SceneManager {
public:
    /// Loads a scene of the build list by name at the start of the next frame. Unknown
    /// names are logged and change nothing.
    static void loadScene(const std::string& name);
    static void loadScene(int buildIndex);
    static void reloadActiveScene();
    static std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    /// Reads the file of a scene of the build list now and builds its objects (the templates,
    /// meshes, textures and sounds they name loaded), detached: nothing of it is created or
    /// enabled until a load swaps it in, so the next load of it (either kind) is only that
    /// swap, an asynchronous one done in its first frame. One scene is kept; preloading another
    /// replaces it, a load uses it up, and a file changed since is read afresh. Unknown or
    /// unreadable scenes are logged and keep nothing.
    static void preload(const std::string& name);
    /// Name of the scene now running ("" before the first load).
    static const std::string& activeSceneName();
    static int activeSceneIndex();
    /// The build list, in order.
    static const std::vector<std::string>& buildList();
    static int buildIndexOf(const std::string& name);
    /// Called after each scene load, once the new scene's objects are created.
    static int addLoadedListener(std::function<void(const std::string&)> f);
    static void removeLoadedListener(int id);
};

/// Process-level calls.
class Application {
public:
    /// Ends the main loop after the current frame.
    static void quit();
    static bool quitRequested();
    /// Takes a quit request back, so a test that presses a quit button carries on in the
    /// same process (the test fixtures call it before every test).
    static void cancelQuit();
    /// True in windowless runs.
    static bool headless();
    /// The package or application identifier (store links).
    static std::string identifier();
};

}  // namespace eng
