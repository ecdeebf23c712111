// Render benchmark: a five-truck race scene on a 20,000-triangle track with particles, shadows,
// fog, sky and a HUD canvas, drawn offscreen at 1280x720 for 600 frames.
//
//   render_bench [--frames N] [--width W] [--height H] [--cores N] [--screenshot FILE]
//                [--render-scale S] [--shadow-map TEXELS] [--no-shadows] [--no-particles]
//                [--no-lights] [--no-hud] [--quality LEVEL]
//
// --quality (default 0, "Low": what a software renderer or a phone-class GPU runs) picks the
// renderer's quality level by index or name; the figures are for that level.
// --cores (default 2) pins the process to the first N CPUs and gives Mesa's software
// rasteriser as many threads, so the figure matches the two-core target; 0 leaves both alone.

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/support/render_race_scene.h"

using namespace eng::render;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    int frames = 600, width = 1280, height = 720, cores = 2;
    std::string shot;
    float renderScale = 1;
    int shadowMap = 0;
    std::string quality = "0";
    bool gles = false;
    int anisotropy = 0;
    testing::RaceSceneDef sd;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "0";
        if (a == "--no-shadows") sd.shadows = false;
        else if (a == "--no-particles") sd.particles = false;
        else if (a == "--no-lights") sd.brakeLights = false;
        else if (a == "--no-hud") sd.hud = false;
        else if (a == "--gles") gles = true;
        else if (a == "--anisotropy") anisotropy = std::atoi(v), ++i;
        else if (a == "--frames") frames = std::atoi(v), ++i;
        else if (a == "--width") width = std::atoi(v), ++i;
        else if (a == "--height") height = std::atoi(v), ++i;
        else if (a == "--cores") cores = std::atoi(v), ++i;
        else if (a == "--screenshot") shot = v, ++i;
        else if (a == "--render-scale") renderScale = static_cast<float>(std::atof(v)), ++i;
        else if (a == "--shadow-map") shadowMap = std::atoi(v), ++i;
        else if (a == "--quality") quality = v, ++i;
    }
    if (cores > 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c = 0; c < cores; ++c) CPU_SET(c, &set);
        sched_setaffinity(0, sizeof set, &set);
        std::string n = std::to_string(cores);
        setenv("LP_NUM_THREADS", n.c_str(), 0);
    }
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    auto window = Window::create({.title = "render_bench", .width = width, .height = height,
                                  .resizable = false, .highDpi = false, .vsync = false, .hidden = true,
                                  .gles = gles});
    if (!window) return 1;
    auto renderer = Renderer::createGl(*window);
    if (!renderer) return 1;
    int level = std::atoi(quality.c_str());
    for (size_t l = 0; l < qualityLevels().size(); ++l)
        if (qualityLevels()[l].name == quality) level = static_cast<int>(l);
    renderer->setQualityLevel(level);
    testing::RaceScene scene(*renderer, sd);
    renderer->setRenderScale(renderScale);
    if (anisotropy > 0) renderer->backend().setAnisotropy(anisotropy);
    if (shadowMap > 0) renderer->environment().shadows.mapSize = shadowMap;

    const float dt = 1.0f / 60.0f;
    // Warm-up: shader compilation and first uploads are not part of the figure.
    for (int i = 0; i < 10; ++i) {
        scene.update(i * dt, dt);
        scene.drawHud();
        renderer->render();
        renderer->present();
    }
    renderer->finish();

    double cpuSeconds = 0, waitSeconds = 0;
    long drawCalls = 0, triangles = 0, particles = 0, blobs = 0;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        auto c0 = Clock::now();
        scene.update((i + 10) * dt, dt);
        scene.drawHud();
        renderer->render();
        cpuSeconds += std::chrono::duration<double>(Clock::now() - c0).count();
        auto c1 = Clock::now();
        renderer->present();
        renderer->finish();
        waitSeconds += std::chrono::duration<double>(Clock::now() - c1).count();
        drawCalls += renderer->stats().drawCalls;
        triangles += renderer->stats().triangles;
        particles += renderer->stats().particles;
        blobs += renderer->stats().blobShadows;
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (!shot.empty()) {
        scene.update(0, 0);
        scene.drawHud();
        renderer->render();
        renderer->saveScreenshot(shot);
    }

    double fps = frames / wall;
    double cpuMs = cpuSeconds * 1000.0 / frames;
    double calls = static_cast<double>(drawCalls) / frames;
    std::printf("render: quality \"%s\", %dx%d (3D at %.2f scale), %d frames, %d cores, %s\n",
                renderer->quality().name.c_str(), width, height,
                renderer->renderScale() * renderer->quality().renderScale, frames, cores,
                window->describe().c_str());
    std::printf("  track triangles %ld, scene triangles/frame %.0f, particles/frame %.0f, "
                "blob shadows/frame %.0f\n",
                scene.trackTriangleCount(), static_cast<double>(triangles) / frames,
                static_cast<double>(particles) / frames, static_cast<double>(blobs) / frames);
    std::printf("  %.1f frames per second, %.2f ms CPU per frame (scene update, culling, "
                "batching and GL submission), %.0f draw calls per frame\n", fps, cpuMs, calls);
    std::printf("  %.2f ms per frame waiting for the rasteriser after submission\n",
                waitSeconds * 1000.0 / frames);
    std::printf("BENCH render_fps %.1f fps >= 120\n", fps);
    std::printf("BENCH render_cpu_ms_per_frame %.2f ms <= 4\n", cpuMs);
    std::printf("BENCH render_draw_calls %.0f calls <= 250\n", calls);
    return 0;
}
