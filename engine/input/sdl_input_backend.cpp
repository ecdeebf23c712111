/*
 * Turns SDL input events into calls on an InputSystem. Events from SDL's own queue and from
 * handleEvent() collect in queued_; poll() refreshes the screen size and pixelScale_, then runs
 * the queued events through apply() in arrival order and finally reads the accelerometer. That
 * order matters, since toScreen() converts positions with the size and scale set just before.
 * Controllers are opened and closed by device events in the same stream, and the destructor closes
 * those still open.
 */
#include "engine/input/sdl_input_backend.h"

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"
#include "platform/resources.h"

namespace eng::input {
namespace {

constexpr float kStandardGravity = 9.80665f;

// The negative side has one more step than the positive, so each has its own divisor: -32768 gives
// exactly -1 and 32767 exactly 1.
float stickValue(Sint16 v) { return v < 0 ? v / 32768.0f : v / 32767.0f; }

}  // namespace

SdlInputBackend::SdlInputBackend(SDL_Window* window, bool pumpEvents) : window_(window), pump_(pumpEvents) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        log::error("Input: SDL controllers unavailable (", SDL_GetError(), "); keyboard and mouse only");
    } else {
        ok_ = true;
    }
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) openSensor();
    // Mappings beyond SDL's own database: TRUCKRACE_CONTROLLER_DB, then the game's content.
    std::vector<std::string> files;
    if (const char* env = std::getenv("TRUCKRACE_CONTROLLER_DB")) files.emplace_back(env);
    files.emplace_back(Resources::contentRoot() + "/input/gamecontrollerdb.txt");
    for (const auto& f : files) {
        std::error_code ec;
        if (!std::filesystem::exists(f, ec)) continue;
        int n = SDL_GameControllerAddMappingsFromFile(f.c_str());
        if (n < 0) log::error(f, ": cannot read controller mappings (", SDL_GetError(), ")");
        else log::info("Input: ", n, " controller mappings from ", f);
    }
    SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
}

SdlInputBackend::~SdlInputBackend() {
    // Handles are closed before their subsystem is quit. SDL counts initialisations, so the quit
    // is made only if the constructor's init succeeded; otherwise it could take away another
    // user's count.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (accel_) SDL_SensorClose(accel_);
    if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void SdlInputBackend::openSensor() {
    // Takes the first accelerometer listed and stops there even if it fails to open; accel_ then
    // stays null and poll() sends no tilt.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            accel_ = SDL_SensorOpen(i);
            if (accel_) log::info("Input: accelerometer ", SDL_SensorGetName(accel_));
            return;
        }
    }
}

void SdlInputBackend::openPad(InputSystem& sink, int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        log::warning("Input: joystick ", SDL_JoystickNameForIndex(deviceIndex) ? SDL_JoystickNameForIndex(deviceIndex) : "?",
                     " has no controller mapping; ignored");
        return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        log::error("Input: cannot open controller ", deviceIndex, " (", SDL_GetError(), ")");
        return;
    }
    // Device indices shift as controllers come and go, while the instance id stays with one
    // connection. Later button, axis and removal events carry the instance id, so it keys pads_
    // and is what the sink gets.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // A controller already open can be announced again. SDL counts opens, so this close drops just
    // the extra one; the stored handle keeps working and the sink is not told twice.
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    sink.padConnected(id, name ? name : "Controller");
}

void SdlInputBackend::handleEvent(const SDL_Event& e) {
    // SDL numbers event types by group, so this one range takes in key, text, mouse, joystick,
    // controller and touch events and leaves out quit and window events. poll() pulls the same
    // range from SDL's queue.
    bool input = (e.type >= SDL_KEYDOWN && e.type <= SDL_MULTIGESTURE) || e.type == SDL_SENSORUPDATE;
    if (input) queued_.push_back(e);
}

void SdlInputBackend::poll(InputSystem& sink, float) {
    if (pump_) {
        SDL_PumpEvents();
        SDL_Event batch[64];
        int n;
        // Each call removes up to 64 events, so 150 waiting events come as 64, 64 and 22 before a
        // zero ends the loop. A negative result, SDL's error, ends it as well.
        while ((n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_KEYDOWN, SDL_MULTIGESTURE)) > 0)
            for (int i = 0; i < n; ++i) queued_.push_back(batch[i]);
        // apply() ignores these; they are removed so that they do not pile up in SDL's queue. The
        // reading itself is fetched below.
        while ((n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_SENSORUPDATE, SDL_SENSORUPDATE)) > 0)
            for (int i = 0; i < n; ++i) queued_.push_back(batch[i]);
    }
    // Without a window of its own the backend follows the window whose GL context is current.
    // The size comes first so this poll's positions use it.
    SDL_Window* win = window_ ? window_ : SDL_GL_GetCurrentWindow();
    if (win) {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(win, &w, &h);
        SDL_GL_GetDrawableSize(win, &pw, &ph);
        if (pw <= 0 || ph <= 0) pw = w, ph = h;  // no GL drawable: window units are pixels
        // Guards the division: with a zero window size the previous scale and screen size stay in
        // force. A window 1280 wide with a drawable 2560 wide gives a scale of 2.
        if (w > 0 && h > 0) {
            pixelScale_ = static_cast<float>(pw) / static_cast<float>(w);
            sink.setScreenSize({static_cast<float>(pw), static_cast<float>(ph)});
        }
    }
    for (const auto& e : queued_) apply(sink, e);
    queued_.clear();
    if (accel_) {
        float d[3] = {0, 0, 0};
        if (SDL_SensorGetData(accel_, d, 3) == 0)
            sink.tilt({d[0] / kStandardGravity, d[1] / kStandardGravity, d[2] / kStandardGravity});
    }
}

// SDL's y points down in both forms, so both are flipped. On a 1000 x 500 screen a finger at
// (0.25, 0.1) lands at (250, 450). With pixelScale_ 2 and a screen 1440 high, the mouse at (100,
// 50) lands at (200, 1340).
Vec2 SdlInputBackend::toScreen(InputSystem& sink, float x, float y, bool normalised) const {
    Vec2 size = sink.screenSize();
    if (normalised) return {x * size.x, (1.0f - y) * size.y};
    return {x * pixelScale_, size.y - y * pixelScale_};
}

void SdlInputBackend::apply(InputSystem& sink, const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            // Back goes out as its own event instead of a key, once per press; its repeats and
            // release are swallowed.
            if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                if (down && !e.key.repeat) sink.backEvent();
                break;
            }
            if (!e.key.repeat) sink.keyEvent(keyFromScancode(e.key.keysym.scancode), down);
            break;
        }
        case SDL_TEXTINPUT: sink.textEvent(e.text.text); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                sink.mouseMove(toScreen(sink, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers too
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            // Moving first makes the button act at the place of this click, even if no motion
            // event came before it.
            sink.mouseMove(toScreen(sink, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false));
            sink.mouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                          : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
            sink.touchEvent(static_cast<int>(e.tfinger.fingerId), ph, toScreen(sink, e.tfinger.x, e.tfinger.y, true));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: openPad(sink, e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            sink.padDisconnected(e.cdevice.which);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The casts here and for axes need PadButton and PadAxis to number their entries as
            // SDL does; values from Count up are dropped.
            if (e.cbutton.button < static_cast<int>(PadButton::Count))
                sink.padButton(e.cbutton.which, static_cast<PadButton>(e.cbutton.button),
                               e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            float v = stickValue(e.caxis.value);
            auto a = static_cast<PadAxis>(e.caxis.axis);
            if (a == PadAxis::LeftY || a == PadAxis::RightY) v = -v;  // SDL's y points down
            if (e.caxis.axis < static_cast<int>(PadAxis::Count)) sink.padAxis(e.caxis.which, a, v);
            break;
        }
        default: break;
    }
}

// Scancodes name the physical key, so the keyboard layout does not change the result. The ranges
// are mapped by offset, which needs Key to list A to Z, Alpha1 to Alpha9 and F1 to F12 without
// gaps: C is A + 2 on both sides. SDL places 0 after 9, so it is matched separately.
Key SdlInputBackend::keyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        default: return Key::None;
    }
}

}  // namespace eng::input
