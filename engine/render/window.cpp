/*
 * Opens an SDL window with a GL context, reports its size in screen units and in pixels, switches
 * it between windowed and fullscreen, and presents frames. create() fills a Window step by step
 * and returns null at the first failure, leaving the destructor to release whatever was made so
 * far. The GL context has to be current on the calling thread for swap() and describe(), since
 * they call GL directly. The windowed size and place are kept in the object so that leaving
 * fullscreen can restore them.
 */
#include "engine/render/window.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#ifdef TRUCKRACE_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "platform/log.h"

namespace eng::render {

namespace {

/// False on an X server that no window manager looks after (Xvfb on its own): there nothing
/// acts on a fullscreen request, and the window keeps its size while SDL reports the screen's.
bool windowManaged(SDL_Window* window) {
#ifdef TRUCKRACE_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // When SDL cannot tell, or the window is not an X11 one, it counts as managed and takes the
    // ordinary SDL fullscreen path.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    // True looks the atom up without creating it: if no client has named it on this server, no
    // window manager can have set the property.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A window manager that follows the EWMH convention stores the id of a window of its own in
    // this root property, so exactly one value of type WINDOW counts as found.
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                          &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    // Xlib allocates the data, so it is freed even when the type or count did not match.
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowDef& def) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("Window: SDL video start failed (", SDL_GetError(),
                   "); set SDL_VIDEODRIVER=offscreen to run without a display");
        return nullptr;
    }
    // SDL keeps these attributes globally and reads them when the window and context are made, so
    // they are reset first and set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        def.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, def.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (def.msaaSamples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, def.msaaSamples);
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // From here on an early return destroys w, and its destructor also stops the video subsystem
    // started above.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
    if (!w->window_) {
        log::error("Window: cannot open a ", def.width, "x", def.height, " window (",
                   SDL_GetError(), ")");
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        log::error("Window: cannot create an ", def.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
                   " context (", SDL_GetError(), ")");
        return nullptr;
    }
    // setVsync() and describe() below both act on the current context.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->fullscreen_ = def.fullscreen;
    // The requested size stands in until setFullscreen(true) records the real one, so a window
    // that starts fullscreen has a size to go back to.
    w->windowedW_ = def.width;
    w->windowedH_ = def.height;
    w->gles_ = def.gles;
    w->setVsync(def.vsync);
    log::info("Window: ", w->describe());
    return w;
}

Window::~Window() {
    // The fence belongs to the context, so it goes first, then the context, then the window. The
    // null checks cover an object that create() gave up on half-way.
    if (lastFrame_) glDeleteSync(static_cast<GLsync>(lastFrame_));
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

float Window::pixelScale() const {
    int w = width();
    // A 1280-unit window with a 2560-pixel drawable gives 2; a zero width gives 1 instead of a
    // division by zero.
    return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        // Recorded before anything changes, because afterwards SDL would report the fullscreen
        // size and place.
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    }
    if (!windowManaged(window_)) {
        // No window manager to make it fullscreen: the window itself goes borderless over the
        // whole display, and back to its place and size (the page is laid out for the size
        // the X server reports).
        SDL_Rect screen{0, 0, 0, 0};
        // A negative display index means SDL could not tell, and falls back to display 0. Leaving
        // fullscreen needs no bounds, only the saved values.
        if (on && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
            log::warning("Window: fullscreen switch failed (", SDL_GetError(), ")");
            return;
        }
        SDL_SetWindowBordered(window_, on ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowPosition(window_, on ? screen.x : windowedX_, on ? screen.y : windowedY_);
        SDL_SetWindowSize(window_, on ? screen.w : windowedW_, on ? screen.h : windowedH_);
        fullscreen_ = on;
        return;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warning("Window: fullscreen switch failed (", SDL_GetError(), ")");
        return;
    }
    // Set only after SDL accepted the switch, so a refused request leaves the old state and can be
    // tried again.
    fullscreen_ = on;
    // Back in a window: the size it had. Without a window manager (a bare X server) the
    // window would otherwise keep the screen's size while showing only its old area.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (!on && windowedW_ > 0 && (w != windowedW_ || h != windowedH_)) SDL_SetWindowSize(window_, windowedW_, windowedH_);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::setVsync(bool on) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
        log::info("Window: vsync not available (", SDL_GetError(), ")");
}

// Fence N is set behind frame N's swap and waited for in swap N+1; the first call finds no fence
// and does not wait.
void Window::swap() {
    SDL_GL_SwapWindow(window_);
    if (lastFrame_) {
        constexpr GLuint64 kSecond = 1000000000;  // a stuck driver does not hang the game
        // The timeout is in nanoseconds, so the wait ends after one second at the latest, whatever
        // the result. The flush bit makes sure the fence has been sent to the GPU, without which
        // it might never signal.
        glClientWaitSync(static_cast<GLsync>(lastFrame_), GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
        glDeleteSync(static_cast<GLsync>(lastFrame_));
    }
    lastFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

std::string Window::describe() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return log::concat(reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
                       reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", video driver ",
                       driver ? driver : "?", ", drawable ", drawableWidth(), "x",
                       drawableHeight());
}

}  // namespace eng::render
