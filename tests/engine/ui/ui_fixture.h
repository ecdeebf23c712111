#pragma once
// A canvas, an event system and scripted input stepped a frame at a time.
#include <memory>
#include <string_view>

#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace eng::ui::test {

struct UiRig {
    explicit UiRig(Vec2 screen, std::string_view script = "")
        : input(std::make_unique<input::ScriptedInputBackend>(input::parseScript(script, "ui.input"))) {
        input.setScreenSize(screen);
        canvas.setScreenSize(screen);
        events.addCanvas(canvas);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            input.update(0.05f);
            events.process(input);
            canvas.update(0.05f);
        }
    }
    /// An element with an image under `parent`, centred on `pos` (canvas units) with `size`.
    static Node& panel(Node& parent, const char* name, Vec2 pos, Vec2 size) {
        Node& n = parent.addChild(name);
        n.rect.anchoredPosition = pos;
        n.rect.sizeDelta = size;
        n.image = std::make_unique<Image>();
        return n;
    }
    static Button& button(Node& parent, const char* name, Vec2 pos, Vec2 size, int& clicks) {
        Node& n = panel(parent, name, pos, size);
        auto b = std::make_unique<Button>();
        b->onClick.addListener([&clicks] { ++clicks; });
        Button& ref = *b;
        n.widget = std::move(b);
        return ref;
    }
    input::InputSystem input;
    Canvas canvas;
    EventSystem events;
};

}  // namespace eng::ui::test
