// Feeds arbitrary bytes to the JSON reader and the scene and template builders: nothing may
// crash, leak or read out of bounds, whatever the file holds.

#include <cstddef>
#include <cstdint>
#include <string>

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
    if (!doc) return 0;
    if (eng::SceneRuntime::loadFromValue(*doc, "Fuzz", "fuzz.scene.json")) {
        eng::World::get().frame(1.0f / 60);
        eng::World::get().frame(1.0f / 60);
    }
    eng::SceneLoader::buildTemplate(*doc, "fuzz.template.json", "Fuzz/Template");
    eng::World::get().clearAll();
    return 0;
}
