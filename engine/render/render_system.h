#pragma once
// Draws the active scene after every frame: keeps the renderer's objects, cameras, lights and
// particle systems in step with the scene's components, renders, writes the screenshot asked
// for on the command line (--screenshot FILE --at-frame N) and presents.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/frame_report.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/render/window_events.h"

namespace eng {
struct AppConfig;
class Camera;
class ParticleSystem;
class Texture;
}

namespace eng::render {

class RenderSystem final : public System {
public:
    static RenderSystem& get();
    int order() const override { return 100; }  // after audio and UI bookkeeping
    void render() override;
    void sceneUnloading() override;

    /// Uses `renderer` (and `window`, may be null) from now on; the system owns both.
    void attach(std::unique_ptr<Window> window, std::unique_ptr<Renderer> renderer);
    void detach();
    Renderer* renderer() { return renderer_.get(); }
    Window* window() { return window_.get(); }
    /// A PNG at each of `frames`: one frame writes `path`, several write "<stem>-f<frame><ext>"
    /// beside it ("race.png" at frames 60 and 900: race-f60.png, race-f900.png).
    void requestScreenshot(std::string path, std::vector<long> frames);
    /// False in headless runs that show nothing: only particle systems are kept up (their
    /// state is part of the game), meshes, cameras and lights are not synced or drawn.
    void setDrawScene(bool on) { drawScene_ = on; }
    /// The window's event pump (see window_events.h), feeding input; true without a window.
    bool pumpEvents();
    /// Quality level asked for by the game (eng::Quality::set): applied at once with a
    /// renderer, else kept for the next attach(). -1: none asked for since the last attach.
    void requestQualityLevel(int level, bool applyExpensiveChanges);
    int requestedQualityLevel() const { return requestedQuality_; }
    /// The scene's look (from its Environment component), handed to the renderer every frame
    /// from now on; `clouds` is the cloud layer's texture (null: none). `owner` names who set
    /// it: clearSceneLook(owner) goes back to the renderer's defaults only if it still holds.
    void setSceneLook(const EnvironmentDef& look, std::shared_ptr<eng::Texture> clouds, const void* owner);
    void clearSceneLook(const void* owner);
    /// Keeps a FrameReport of every frame from now on, written to `path` by detach().
    void recordFrames(std::string path);

    struct State;

private:
    bool drawScene_ = true;
    int requestedQuality_ = -1;
    void syncScene(State& st, Renderer& r, long stamp);
    RenderSystem();
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<State> state_;
    std::string screenshot_;
    std::vector<long> screenshotFrames_;  // still to take, latest first
    bool screenshotNamed_ = false;        // several frames: each file named by its frame
    std::unique_ptr<FrameReport> report_;
    EnvironmentDef look_;
    std::shared_ptr<eng::Texture> lookClouds_;
    const void* lookOwner_ = nullptr;
    bool lookChanged_ = false;
    std::string reportPath_;
    WindowEvents events_;
};

/// The saved setting that picks the GL context: "OpenGL" (3.3 core, the default) or "OpenGLES"
/// (ES 3.0, as on a phone). --gles picks ES for one run.
inline constexpr const char* kGraphicsApiKey = "GraphicsApi";

/// Adds the "render" app hook: opens the window (or, headless, an offscreen GL context when a
/// screenshot is asked for, else the headless renderer) and registers the system. With a
/// window its pump drains SDL's events and feeds the input layer. --quality sets the level
/// for the run; without it the level the game set (its saved choice) or the one picked for
/// the GL renderer is used.
void addRenderAppHook();

/// Whether textures loaded from now on keep their pixels (default yes). The render hook says no
/// for a headless run that draws nothing: each file is still decoded, so a bad one is reported
/// as ever, but only its size is kept (Texture::pixelsLeftOut).
void setTexturePixelsKept(bool kept);
bool texturePixelsKept();

/// The level a GL renderer called `glRenderer` starts the game at when the game has set none,
/// and why, for the log: "Low" when it rasterises on the CPU, else the richest level.
struct StartQuality {
    int level = 0;
    std::string reason;
};
StartQuality startQuality(std::string_view glRenderer);

/// The camera settings of a camera component (used for look-ups outside the frame).
CameraDef cameraDef(const Camera& c);
/// The renderer's particle system behind a component, created on first use (null when no
/// renderer is attached).
ParticleSystem* systemFor(const eng::ParticleSystem& p);
/// Whether a particle system neither emits nor has anything alive: its pose is not read.
bool idleParticles(const ParticleSystem& ps);

}  // namespace eng::render
