// registerUiComponents(): the UI components, and the input and UI facilities of the app.
#include "engine/app/app_hooks.h"
#include "engine/core/world.h"
#include "engine/input/input_facility.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "platform/ui.h"

namespace eng {

void registerUiComponents() {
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
    static tween::TweenSystem tweens;
    AppHooks::add({.name = "ui",
                   .start =
                       [](const AppConfig&) {
                           World::get().addSystem(&ui::UiSystem::get());
                           World::get().addSystem(&tweens);
                           return true;
                       },
                   .shutdown =
                       [] {
                           World::get().removeSystem(&tweens);
                           World::get().removeSystem(&ui::UiSystem::get());
                           ui::UiSystem::get().setRenderer(nullptr);
                       },
                   .pump = {}});
}

}  // namespace eng
