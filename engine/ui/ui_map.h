#pragma once
// The UI map: the widgets and texts a player sees now, where they are on the screen, for test
// drivers outside the game (`truckrace --ui-map FILE`, clicking with xdotool or a scripted
// input file) and inside it (tests read captureUiMap()).
//
// What is listed: every widget (Button, Toggle, Slider, Dropdown, InputField) and every text
// with something written in it, on an enabled canvas, active, not faded out (alpha < 1 %) and
// at least partly on the screen; canvases back to front, each in hierarchy order.
//
// The file (JSON), rewritten whole (a temporary file renamed over it) when what it lists
// changed, at most five times a second, and once more when the run ends:
//   {"scene": "MainMenu", "frame": 812, "window": {"width": 1280, "height": 720},
//    "focusVisible": false,
//    "widgets": [{"name": "PlayButton", "path": "Canvas/MainPage/PlayButton", "kind": "Button",
//                 "text": "PLAY", "interactable": true, "clickable": true, "focused": false,
//                 "canvas": "Canvas", "sortOrder": 0,
//                 "rect": {"x": 490, "y": 500, "width": 300, "height": 120},
//                 "center": {"x": 640, "y": 560},
//                 "rectBottomLeft": {"x": 490, "y": 100, "width": 300, "height": 120},
//                 "centerBottomLeft": {"x": 640, "y": 160}}, ...]}
// Rectangles are in pixels of the window's drawable (window units unless on a high-DPI
// screen): "rect"/"center" with the origin at the top-left (xdotool), "rectBottomLeft"/
// "centerBottomLeft" at the bottom-left, y up (the engine's input and scripted input). They
// are the axis-aligned bounds of the element. "text" is a text's string, or for a widget the
// texts inside it joined by a space (a button's label, a dropdown's caption). "clickable":
// a click at "center" would reach this widget (nothing covers it). "focused": it has the
// keyboard / controller focus. "value": a slider's value, a toggle's 1 or 0, a dropdown's
// index (widgets of those kinds only).

#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

struct UiMapEntry {
    std::string name;
    std::string path;  // scene object path ("Canvas/Page/Play"); built elements add their names
    std::string kind;  // "Button", "Toggle", "Slider", "Dropdown", "InputField" or "Text"
    std::string text;
    Box rect;          // pixels, bottom-left origin
    bool interactable = false;
    bool clickable = false;
    bool focused = false;
    bool hasValue = false;
    float value = 0;
    std::string canvas;
    int sortOrder = 0;
};

struct UiMap {
    std::string scene;
    long frame = 0;
    Vec2 window;
    bool focusVisible = false;
    std::vector<UiMapEntry> widgets;

    /// The entry of the first object named `name` (or whose path ends with "/" + name), or null.
    const UiMapEntry* find(const std::string& name) const;
};

/// The map of the UI as laid out now (the UI system's canvases).
UiMap captureUiMap();
/// The map as the file holds it; without `withFrame` the frame counter is left out (so two
/// maps of the same picture compare equal).
std::string uiMapJson(const UiMap& map, bool withFrame = true);

/// Writes the map file of `--ui-map` after the UI is laid out each frame (see the header).
class UiMapWriter : public System {
public:
    /// `interval`: least wall-clock seconds between two looks at the UI.
    explicit UiMapWriter(std::string path, double interval = 0.2) : path_(std::move(path)), interval_(interval) {}
    int order() const override { return -80; }  // after the UI system's layout
    void render() override;
    /// Writes the map if it changed since the last write, whatever the time.
    void flush();
    int writes() const { return writes_; }

private:
    void write(const UiMap& map);
    std::string path_;
    double interval_;
    std::string last_;  // the map last written, without the frame counter
    double lastCapture_ = -1e9;
    int writes_ = 0;
    bool failed_ = false;
};

}  // namespace eng::ui
