// Feeds arbitrary bytes to the JSON reader and the scene and template builders: nothing may
// crash, leak or read out of bounds, whatever the file holds, and the reader refuses what the
// general JSON library refuses.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/json_value.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/world.h"
#include "engine/app/demo_components.h"
#include "platform/log.h"

namespace {
struct Setup {
    Setup() {
        eng::log::setLevel(eng::log::Level::Off);
        eng::registerDemoComponents();
        eng::SceneRuntime::install();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string err;
    auto doc = eng::parseJson(text, err);
    // The engine's reader takes exactly what the general JSON library takes (but for nesting
    // deeper than it allows).
    const bool library = !nlohmann::ordered_json::parse(text, nullptr, false).is_discarded();
    if (library != doc.has_value() && err.find("nesting") == std::string::npos) {
        std::fprintf(stderr, "the JSON reader %s what the library %s: %s\n", doc ? "takes" : "refuses",
                     library ? "takes" : "refuses", err.c_str());
        std::abort();
    }
    if (!doc) return 0;
    if (eng::SceneRuntime::loadFromValue(*doc, "Fuzz", "fuzz.scene.json")) {
        eng::World::get().frame(1.0f / 60);
        eng::World::get().frame(1.0f / 60);
    }
    eng::SceneLoader::buildTemplate(*doc, "fuzz.template.json", "Fuzz/Template");
    eng::World::get().clearAll();
    return 0;
}
