#pragma once
// The OpenGL back end. Uses only what OpenGL 3.3 core and OpenGL ES 3.0 share, so the same
// code and shaders (with a different #version line) run on desktop and Android.

#include <memory>
#include <string_view>

#include "engine/render/render_backend.h"

namespace eng::render {

class Window;

/// Null (with a log line) when the context lacks what the renderer needs or a shader fails.
std::unique_ptr<RenderBackend> createGlBackend(Window& window);

/// True for the GL_RENDERER string of a rasteriser that runs on the CPU: Mesa's llvmpipe,
/// softpipe or swrast (any case).
bool isSoftwareRenderer(std::string_view glRenderer);

}  // namespace eng::render
