#pragma once
// The game window and its GL context (SDL2; GL functions through libepoxy). Desktop asks for
// OpenGL 3.3 core; `gles` asks for OpenGL ES 3.0 (Android, and a check that the shared GL
// subset holds). Works under SDL's "offscreen" video driver and under Xvfb for tests.

#include <memory>
#include <string>

struct SDL_Window;

namespace eng::render {

struct WindowDef {
    std::string title = "Truck Race";
    int width = 1280;   // window size in screen units (pixels on a normal-DPI screen)
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;  // desktop fullscreen
    bool highDpi = true;      // drawable may be larger than the window on high-DPI screens
    bool vsync = true;        // false for benchmarks
    bool hidden = false;
    bool gles = false;        // OpenGL ES 3.0 instead of OpenGL 3.3 core
    int msaaSamples = 0;
};

class Window {
public:
    /// Opens the window and makes its context current; null (and a log line) on failure.
    static std::unique_ptr<Window> create(const WindowDef& def);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size of the GL drawable in pixels (window size x DPI scale).
    int drawableWidth() const;
    int drawableHeight() const;
    /// Window size in screen units.
    int width() const;
    int height() const;
    /// Drawable pixels per screen unit (1 on normal screens, 2 on a "retina" one).
    float pixelScale() const;

    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen()); }
    bool fullscreen() const { return fullscreen_; }
    void setTitle(const std::string& title);
    void setVsync(bool on);

    /// Shows the back buffer, then waits until the frame before it is drawn: at most one frame
    /// is in flight. A swap that presents nothing (the offscreen driver's) never waits, and a
    /// software rasteriser would queue frames without bound, to be drawn at the next read-back.
    void swap();
    bool gles() const { return gles_; }
    /// GL version, renderer and SDL video driver, for the log.
    std::string describe() const;
    /// The SDL window, for the engine's input layer only.
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    int windowedW_ = 0, windowedH_ = 0;  // the size and place before going fullscreen
    int windowedX_ = 0, windowedY_ = 0;
    bool gles_ = false;
    void* lastFrame_ = nullptr;  // the GL fence put after the last frame's swap
};

}  // namespace eng::render
