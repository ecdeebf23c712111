#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_renderer.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace eng::ui {

UiSystem& UiSystem::get() {
    // Never destroyed: canvases in cached templates and kept objects are freed during static
    // destruction at exit and still tell the system they are gone.
    static UiSystem* s = new UiSystem;
    return *s;
}

UiSystem::~UiSystem() = default;

void UiSystem::setRenderer(render::Renderer* r) {
    explicitRenderer_ = r != nullptr;
    use(r);
}

void UiSystem::use(render::Renderer* r) {
    if (r == renderer_) return;
    renderer_ = r;
    sprites_.reset();
    drawer_.reset();
    if (r) {
        sprites_ = std::make_unique<SpriteLibrary>(*r);
        drawer_ = std::make_unique<UiRenderer>(*r);
    }
}

Vec2 UiSystem::screenSize() const { return input::InputSystem::current().screenSize(); }

void UiSystem::addCanvas(eng::Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
    events_.addCanvas(c.engineCanvas());
}

void UiSystem::removeCanvas(eng::Canvas& c) {
    std::erase(canvases_, &c);
    events_.removeCanvas(c.engineCanvas());
}

void UiSystem::update(bool draw) {
    if (!explicitRenderer_) use(render::RenderSystem::get().renderer());
    // With no display (the headless renderer) nothing is drawn unless a test or benchmark set
    // the renderer itself; layout still runs, for input and for code that reads positions.
    bool drawing = draw && renderer_ && (explicitRenderer_ || !renderer_->headless());
    stale_ = draw && !drawing;
    if (stale_) return;
    Vec2 screen = drawing ? Vec2{static_cast<float>(renderer_->width()), static_cast<float>(renderer_->height())}
                          : screenSize();
    layoutSize_ = screen;
    layoutEpoch_ = World::structureEpoch();
    SyncContext ctx{sprites_.get()};
    std::vector<eng::Canvas*> list = canvases_;  // a widget may show or hide a canvas while syncing
    for (eng::Canvas* c : list)
        if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) c->sync(screen, ctx);
    if (!drawing) return;
    std::vector<ui::Canvas*> drawn;
    drawn.reserve(canvases_.size());
    for (eng::Canvas* c : canvases_) drawn.push_back(&c->engineCanvas());
    const FocusNavigator& nav = events_.navigation();
    drawer_->draw(drawn, nav.visible() ? nav.focused() : nullptr);
}

void UiSystem::beginFrame() {
    // The layout of the last frame's end still holds unless the scene's structure or the
    // screen changed since; otherwise only input (hit tests, the focus) needs it anew, for what
    // code changed between frames. A frame without input skips it. With no display the last
    // frame's end left it stale and it stays so: whatever reads positions lays it out first
    // (layOutIfStale), so a headless race lays out its HUD only when something looks.
    const input::InputSystem& in = input::InputSystem::current();
    if (layoutEpoch_ != World::structureEpoch() || in.screenSize() != layoutSize_ || in.anyActivity() ||
        events_.navigation().visible())
        update(false);
    events_.process(in, Time::unscaledFrameTime());
}

void UiSystem::render() { update(true); }

}  // namespace eng::ui
