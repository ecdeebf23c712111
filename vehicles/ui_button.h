#pragma once
// An on-screen control button: a press on it raises `inputValue` smoothly towards 1, a release
// lets it fall back to 0, at `inputSensitivity` per second (a full press takes 1/1.5 s).

#include <array>
#include <string_view>

#include "platform/scene.h"
#include "platform/ui.h"

enum class ButtonAction { Accelerate = 0, Brake, Handbrake, SteerLeft, SteerRight, Nitro, SwitchCamera, Respawn, Pause };

template <>
struct eng::EnumNames<ButtonAction> {
    static constexpr std::array<std::string_view, 9> names{"Accelerate", "Brake", "Handbrake", "SteerLeft", "SteerRight",
                                                           "Nitro", "SwitchCamera", "Respawn", "Pause"};
};

class UIButton : public eng::Component, public eng::PointerHandler {
    ENG_COMPONENT(UIButton)
public:
    static void reflect(eng::FieldList<UIButton>& r) {
        r.field("buttonAction", &UIButton::buttonAction).field("inputSensitivity", &UIButton::inputSensitivity);
    }
    ButtonAction buttonAction = ButtonAction::Accelerate;
    float inputValue = 0;          // 0..1
    float inputSensitivity = 1.5f; // per second
    bool buttonPressed = false;

    void onPointerDown(const eng::PointerEventData&) override { buttonPressed = true; }
    void onPointerUp(const eng::PointerEventData&) override { buttonPressed = false; }
    void onFrame() override;
};
