// UI benchmark: the race HUD of content/ui/hud_sample.scene.json (35 widgets: texts with
// outlines, sliced panels, radial and bar fills, icons, buttons, pedals, a toggle) on a
// 1280x720 offscreen canvas, with the labels, fills and gauge changed by code every frame as
// the race does. Measures the UI's own cost per frame: layout, input routing and recording
// (CPU), and drawing the canvas alone (GL, Mesa on the test machine).
//
//   ui_bench [--frames N] [--cores N] [--screenshot FILE]
//
// --cores (default 2) pins the process to the first N CPUs and gives Mesa's software
// rasteriser as many threads; 0 leaves both alone.

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json_value.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/world.h"
#include "engine/input/input_facility.h"
#include "engine/input/scripted_input.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"
#include "platform/resources.h"
#include "platform/ui.h"

using Clock = std::chrono::steady_clock;
using namespace eng;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <typename T>
T* in(const char* object) {
    GameObject* g = findObject(object);
    return g ? g->getComponent<T>() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, cores = 2;
    std::string shot;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--cores") cores = std::atoi(argv[i + 1]);
        else if (a == "--screenshot") shot = argv[i + 1];
    }
    if (cores > 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c = 0; c < cores; ++c) CPU_SET(c, &set);
        sched_setaffinity(0, sizeof set, &set);
        setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 0);
    }
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    const int w = 1280, h = 720;
    auto window = render::Window::create({.title = "ui_bench", .width = w, .height = h, .resizable = false,
                                          .highDpi = false, .vsync = false, .hidden = true});
    if (!window) return 1;
    auto renderer = render::Renderer::createGl(*window);
    if (!renderer) return 1;

    SceneRuntime::install();
    registerUiComponents();
    // A finger on the gas pedal for the whole run, so the event routing has work to do.
    input::InputSystem input(std::make_unique<input::ScriptedInputBackend>(
        input::parseScript("t=0 touch 0 down 1180 100\n", "bench.input")));
    input.setScreenSize({static_cast<float>(w), static_cast<float>(h)});
    input::InputSystem::setCurrent(&input);
    input::InputFrameSystem inputFrame;
    World::get().addSystem(&inputFrame);
    World::get().addSystem(&ui::UiSystem::get());
    ui::UiSystem::get().setRenderer(renderer.get());

    std::ifstream file(Resources::contentRoot() + "/ui/hud_sample.scene.json");
    std::stringstream text;
    text << file.rdbuf();
    std::string err;
    auto doc = parseJson(text.str(), err);
    if (!doc || !SceneRuntime::loadFromValue(*doc, "HudSample", "ui/hud_sample.scene.json")) {
        std::fprintf(stderr, "cannot load content/ui/hud_sample.scene.json %s\n", err.c_str());
        return 1;
    }
    Text* timer = in<Text>("Timer");
    Text* kmh = in<Text>("Kmh");
    Image* nitro = in<Image>("NitroFill");
    Image* gauge = in<Image>("Gauge");
    int widgets = static_cast<int>(findObjectsOfType<RectTransform>().size());

    const float dt = 1.0f / 60.0f;
    // One pass with the HUD, one with its canvas disabled: the difference is what the HUD
    // adds to drawing the frame.
    auto run = [&](int n, std::vector<double>& cpu, std::vector<double>& draw, int& calls) {
        for (int f = -10; f < n; ++f) {  // 10 warm-up frames: glyphs, sprites, shaders
            char buf[32];
            std::snprintf(buf, sizeof buf, "00:%02d:%02d", (f / 60) % 60, (f * 100 / 60) % 100);
            timer->text = buf;
            kmh->text = std::to_string(100 + (f + 80) % 80);
            nitro->fillAmount = static_cast<float>((f + 120) % 120) / 120.0f;
            gauge->fillAmount = 0.3f + 0.5f * static_cast<float>((f + 90) % 90) / 90.0f;
            auto t0 = Clock::now();
            World::get().frame(dt);  // input, UI events, every-frame calls, UI layout and recording
            auto t1 = Clock::now();
            renderer->render();
            renderer->finish();
            auto t2 = Clock::now();
            calls = renderer->stats().canvasDrawCalls;
            if (f == n - 1 && !shot.empty()) renderer->saveScreenshot(shot);
            renderer->present();
            if (f < 0) continue;
            cpu.push_back(ms(t1 - t0));
            draw.push_back(ms(t2 - t1));
        }
    };
    std::vector<double> cpu, draw, cpuEmpty, drawEmpty;
    int calls = 0, callsEmpty = 0;
    run(frames, cpu, draw, calls);
    shot.clear();
    in<Canvas>("HUD")->setEnabled(false);
    run(frames, cpuEmpty, drawEmpty, callsEmpty);
    double cpuMs = median(cpu), drawMs = median(draw) - median(drawEmpty);
    std::printf("UI HUD: %d widgets at %dx%d, %d canvas draw calls, %d frames on %d cores\n", widgets, w, h, calls,
                frames, cores);
    std::printf("  layout + events + recording: %.3f ms a frame (median)\n", cpuMs);
    std::printf("  drawing: %.3f ms a frame with the HUD, %.3f ms without (median)\n", median(draw), median(drawEmpty));
    std::printf("BENCH ui_hud_cpu_ms %.3f ms <= 1.0\n", cpuMs);
    std::printf("BENCH ui_hud_draw_ms %.3f ms <= 4.0\n", drawMs);
    std::printf("BENCH ui_hud_draw_calls %d calls <= 40\n", calls);
    World::get().clearAll();
    ui::UiSystem::get().setRenderer(nullptr);
    input::InputSystem::setCurrent(nullptr);
    return 0;
}
