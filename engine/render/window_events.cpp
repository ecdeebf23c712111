/*
 * Empties SDL's event queue on each call, acts on quit, resize, pause and fullscreen keys, and
 * passes the events on to the feed. pump() holds the loop, and setPaused() turns focus and
 * app-lifecycle events, which can overlap, into one round of component calls per change of state.
 */
#include "engine/render/window_events.h"

#include <SDL.h>

#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "platform/scene.h"

namespace eng::render {

bool WindowEvents::pump(Window* window, Renderer* renderer, const Feed& feed) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // The loop goes on after a quit, so events queued behind it still reach the feed.
            case SDL_QUIT: open = false; break;
            case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: open = false; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The UI of this frame lays out at the new size, not the last frame's.
                        if (renderer) renderer->canvas().begin(renderer->width(), renderer->height());
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: setPaused(true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: setPaused(false); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN: {
                SDL_Scancode sc = e.key.keysym.scancode;
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                // Key repeats are ignored, or holding the key down would flip the mode back and
                // forth.
                if (window && !e.key.repeat &&
                    (sc == SDL_SCANCODE_F11 || (alt && sc == SDL_SCANCODE_RETURN)))
                    window->toggleFullscreen();
                break;
            }
            default: break;
        }
        if (feed) feed(e);
    }
    return open;
}

void WindowEvents::setPaused(bool on) {
    // An app that loses focus and then goes to the background sends two pause events; the second
    // stops here.
    if (on == paused_) return;
    paused_ = on;
    for (GameObject* g : allActiveObjects())
        for (Component* c : g->getComponents<Component>())
            if (c->isActiveAndEnabled()) c->onApplicationPause(on);
}

}  // namespace eng::render
