// Arbitrary script text: the parser must report bad lines and never crash, and a parsed
// script must play into the input system without tripping anything.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        eng::log::setLevel(eng::log::Level::Off);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::input::Script script = eng::input::parseScript(text, "fuzz.input");
    eng::input::InputSystem sink(std::make_unique<eng::input::ScriptedInputBackend>(std::move(script)));
    for (int i = 0; i < 8; ++i) sink.update(0.5f);
    return 0;
}
