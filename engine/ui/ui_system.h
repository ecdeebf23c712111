#pragma once
// The UI of the scene in the frame loop (platform/ui.h): before the every-frame calls it lays
// out the canvases (when there is input, or the scene or the screen changed) and routes this
// frame's input to them (clicks, pointer events, value changes); in the render hook it lays
// them out again (code and tweens have moved things) and, with a display, records them into
// the renderer's 2D layer, which the renderer draws over the 3D view.
//
// Order: after the input system (which takes the snapshot in its beginFrame) and before the
// render facility's render hook, which must have an order above kOrder.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/sprite_library.h"
#include "platform/math.h"

namespace eng {
class Canvas;
}
namespace eng::render {
class Renderer;
}

namespace eng::ui {

class UiRenderer;

/// What the components need while copying themselves into their elements.
struct SyncContext {
    SpriteLibrary* sprites = nullptr;  // null without a renderer: sprites stay unresolved
};

class UiSystem : public System {
public:
    static constexpr int kOrder = -90;
    static UiSystem& get();
    ~UiSystem() override;

    int order() const override { return kOrder; }
    void beginFrame() override;
    void render() override;
    void sceneUnloading() override { events_.reset(); }

    /// The renderer the UI draws into. By default the render system's (engine/render), looked
    /// up every frame; a renderer set here (tests, benchmarks) is used instead until
    /// setRenderer(nullptr). Without one, or with the render system's headless renderer (no
    /// display), nothing is drawn; the UI still lays out and takes input.
    void setRenderer(render::Renderer* renderer);
    render::Renderer* renderer() const { return renderer_; }

    /// Screen size in pixels: the input system's.
    Vec2 screenSize() const;
    /// The screen size of the last layout in pixels (the renderer's when drawing).
    Vec2 layoutSize() const { return layoutSize_; }
    EventSystem& events() { return events_; }

    /// Lays out every canvas now; with `draw` (and a renderer) records them too. With `draw`
    /// and nothing to draw into (no display) the layout is only marked stale: it is done
    /// when something reads it (layOutIfStale), or at a frame's start that has input or a
    /// changed scene structure or screen, so a headless race without input lays its UI out
    /// only when something reads it.
    void update(bool draw);
    /// Lays out now if the last frame's end left the layout stale. Every reader of element
    /// positions, sizes or hits outside the UI's own passes calls this first.
    void layOutIfStale() {
        if (stale_) update(false);
    }
    /// Forgets presses and keyboard focus (scene changes, tests).
    void reset() { events_.reset(); }

    // ---- called by the Canvas component ----
    void addCanvas(eng::Canvas& c);
    void removeCanvas(eng::Canvas& c);
    const std::vector<eng::Canvas*>& canvases() const { return canvases_; }

private:
    UiSystem() = default;
    void use(render::Renderer* r);
    bool explicitRenderer_ = false;
    std::vector<eng::Canvas*> canvases_;  // enabled canvases, in the order they were enabled
    EventSystem events_;
    render::Renderer* renderer_ = nullptr;
    Vec2 layoutSize_{1280, 720};
    bool stale_ = false;
    uint64_t layoutEpoch_ = 0;  // the scene structure the last layout saw
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<UiRenderer> drawer_;
};

}  // namespace eng::ui
