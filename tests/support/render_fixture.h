#pragma once
// A small offscreen GL renderer for tests and benchmarks (SDL's offscreen driver or Xvfb),
// plus pixel helpers for checking screenshots.

#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace eng::render::testing {

struct OffscreenGl {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    /// Opens a hidden `width` x `height` window without vsync, its renderer at quality
    /// `level` (default "Medium", where the game starts on a software rasteriser); both
    /// members are null on failure.
    static OffscreenGl open(int width, int height, bool gles = false, int level = 1) {
        OffscreenGl o;
        o.window = Window::create({.title = "test", .width = width, .height = height,
                                   .resizable = false, .highDpi = false, .vsync = false,
                                   .hidden = true, .gles = gles});
        if (o.window) o.renderer = Renderer::createGl(*o.window);
        if (o.renderer) o.renderer->setQualityLevel(level);
        return o;
    }
};

/// Largest difference of any channel between a pixel and an expected colour, in bytes.
inline int colourDistance(Color32 a, Color32 b) {
    auto d = [](uint8_t x, uint8_t y) { return x > y ? x - y : y - x; };
    return std::max({d(a.r, b.r), d(a.g, b.g), d(a.b, b.b)});
}

}  // namespace eng::render::testing
