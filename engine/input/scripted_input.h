#pragma once
// Scripted input: a text file of time-stamped events that replaces the devices in headless
// runs, so tests and benchmarks can play the game.
//
// One event a line; blank lines and text after '#' are ignored. Times are seconds of
// unscaled time since the script started ("t=" is optional); lines may come in any order,
// events at the same time keep their file order. Positions are pixels, origin bottom-left.
//
//   t=0.5  key down Space          key up <Key> | key tap <Key> (down now, up next frame)
//   t=1.0  axis Horizontal 0.6     holds a named axis as a stick would; 0 releases it
//   t=1.0  button down A           controller button (A B X Y Back Start LeftShoulder DpadUp ...)
//   t=1.0  button tap DpadDown     down now, up next frame
//   t=1.0  stick LeftY 0.8         a controller stick or trigger (LeftX LeftY RightX RightY
//                                  TriggerLeft TriggerRight), y up; held until the next one
//   t=2.0  mouse move 640 360      mouse down 0 | mouse up 0   (0 left, 1 right, 2 middle)
//   t=2.0  click 640 360           mouse move + down now, up on the next frame
//   t=3.0  touch 0 down 640 360    touch <finger> down|move|up <x> <y>
//   t=4.0  tilt 0.3                tilt <x> [<y> <z>] in g (y, z default 0, -1)
//   t=5.0  back                    the back key
//   t=6.0  text Player One         typed text (rest of the line)
//   t=7.0  pad add 0 Test Pad      pad add <id> <name> | pad remove <id> (hot-plug)
//
// A line "live" (anywhere) makes the file a live stream: the game goes on reading lines
// appended to it while it runs, so a driver outside the game can play it event by event
// ("t=0 click 640 360" appended now is applied at the next frame; an event whose time has
// passed is applied at once).
//
// The "button" and "stick" events act on controller 0, which the script connects on first use.
// Bad lines are logged with their line number and skipped; nothing in a script can crash.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_system.h"

namespace eng::input {

struct ScriptEvent {
    enum class Kind { Key, KeyTap, Axis, PadButton, PadTap, PadStick, MouseMove, MouseButton, Click, Touch, Tilt,
                      Back, Text, PadAdd, PadRemove };
    double time = 0;
    Kind kind = Kind::Back;
    bool down = false;
    Key key = Key::None;
    int index = 0;  // mouse button, finger, pad id, PadButton, PadAxis
    TouchPhase phase = TouchPhase::Began;
    Vec3 value;     // positions (x, y), tilt (x, y, z), axis value (x)
    std::string text;  // axis name, typed text, pad name
    int line = 0;
};

struct Script {
    std::vector<ScriptEvent> events;  // sorted by time
    int errors = 0;
    bool live = false;    // a "live" line: the file is read on as it grows
    size_t consumed = 0;  // bytes of the file read (whole lines), where a live read goes on
};

/// Parses script text; `source` names it in error lines ("file:line: ...").
Script parseScript(std::string_view text, const std::string& source);
/// Reads and parses a file; a missing file is one error and an empty script.
Script loadScript(const std::string& path);

class ScriptedInputBackend : public InputBackend {
public:
    explicit ScriptedInputBackend(Script script) : script_(std::move(script)) {}
    void poll(InputSystem& sink, float dt) override;
    /// With `on`, the screen size follows the drawable of the window whose GL context is
    /// current, as the device backend's does (the app's --input in a window, which may be
    /// resized or made fullscreen); off by default, so tests keep the size they set.
    void followWindow(bool on) { followWindow_ = on; }
    /// Reads on lines appended to `path` after its first `offset` bytes, each poll (a live
    /// script).
    void followFile(std::string path, size_t offset);
    /// Seconds of script time played so far.
    double time() const { return clock_; }
    bool finished() const { return livePath_.empty() && next_ >= script_.events.size() && deferred_.empty(); }

private:
    void apply(InputSystem& sink, const ScriptEvent& e);
    void openPad(InputSystem& sink);
    Script script_;
    size_t next_ = 0;
    double clock_ = 0;
    bool padOpen_ = false;
    bool followWindow_ = false;
    std::vector<ScriptEvent> deferred_;  // releases of taps and clicks, due next frame
    void readLive();
    std::string livePath_;  // a live script's file; empty otherwise
    size_t liveOffset_ = 0;
};

}  // namespace eng::input
