// registerUiComponents(): the UI components, and the input and UI facilities of the app.
#include <memory>

#include "engine/app/app_hooks.h"
#include "engine/core/world.h"
#include "engine/input/input_facility.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_map.h"
#include "engine/ui/ui_system.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace eng {

void registerUiComponents() {
    // Component registration runs on each call; only the hooks further down are limited to the
    // first one.
    registerComponent<Canvas>();
    registerComponent<CanvasScaler>();
    registerComponent<RectTransform>();
    registerComponent<Text>();
    registerComponent<Image>();
    registerComponent<Button>();
    registerComponent<Slider>();
    registerComponent<Toggle>();
    registerComponent<Dropdown>();
    registerComponent<InputField>();
    registerComponent<PointerTrigger>();
    registerComponent<Animator>();
    registerComponent<EventSystem>();

    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    input::addInputAppHook();
    // Static because the World is handed plain pointers to these, and because the hooks below
    // capture nothing and must still reach them.
    static tween::TweenSystem tweens;
    static std::unique_ptr<ui::UiMapWriter> map;
    AppHooks::add({.name = "ui",
                   .start =
                       [](const AppConfig& cfg) {
                           World::get().addSystem(&ui::UiSystem::get());
                           World::get().addSystem(&tweens);
                           // Without a map path no writer is created, so the later hooks test the
                           // pointer.
                           if (!cfg.uiMap.empty()) {
                               map = std::make_unique<ui::UiMapWriter>(cfg.uiMap);
                               World::get().addSystem(map.get());
                               log::info("UI map: kept in ", cfg.uiMap);
                           }
                           return true;
                       },
                   .shutdown =
                       [] {
                           if (map) {
                               // The World must let go of the writer before reset() destroys it.
                               World::get().removeSystem(map.get());
                               map.reset();
                           }
                           // These systems leave in the reverse of the order they were added.
                           World::get().removeSystem(&tweens);
                           World::get().removeSystem(&ui::UiSystem::get());
                           // The UiSystem is not destroyed here, so its renderer pointer has to be
                           // cleared explicitly.
                           ui::UiSystem::get().setRenderer(nullptr);
                       },
                   .pump = {},
                   .finish =
                       [] {
                           // Writes a last map if the contents changed since the previous write;
                           // skipped when there is no writer, which includes after shutdown.
                           if (map) map->flush();
                       }});
}

}  // namespace eng
