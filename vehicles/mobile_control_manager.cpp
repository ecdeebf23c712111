#include "vehicles/mobile_control_manager.h"

#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "vehicles/input_manager.h"
#include "vehicles/player_chase_camera.h"
#include "vehicles/player_control.h"
#include "vehicles/ui_button.h"

eng::Ref<MobileControlManager> MobileControlManager::instance;

void MobileControlManager::reflect(eng::FieldList<MobileControlManager>& r) {
    r.field("touchPanel", &MobileControlManager::touchPanel).field("tiltPanel", &MobileControlManager::tiltPanel);
}

void MobileControlManager::onCreate() {
    instance = this;
    if (!eng::Store::hasKey("MobileControlType")) eng::Store::setString("MobileControlType", "Touch");
}

void MobileControlManager::UpdateControls(PlayerControl* control) {
    if (!control) return;
    const std::string type = eng::Store::getString("MobileControlType", "Touch");
    if (type == "Touch") {
        if (touchPanel) touchPanel->setActive(true);
        if (tiltPanel) tiltPanel->setActive(false);
        control->mobileSteerType = MobileSteerType::TouchSteer;
    } else if (type == "Tilt") {
        if (touchPanel) touchPanel->setActive(false);
        if (tiltPanel) tiltPanel->setActive(true);
        control->mobileSteerType = MobileSteerType::TiltToSteer;
    } else {
        eng::log::warning("MobileControlManager: saved \"MobileControlType\" is \"", type, "\", neither \"Touch\" nor \"Tilt\"; panels left as they are");
    }
    playerControl = control;
    SetMobileUiButtons();
}

void MobileControlManager::SetMobileUiButtons() {
    InputManager* im = InputManager::instance.get();
    if (!im) return;
    MobileInput& m = im->mobileInput;
    for (UIButton* b : gameObject().getComponentsInChildren<UIButton>(true)) {
        eng::Button* click = b->getComponent<eng::Button>();
        switch (b->buttonAction) {
        case ButtonAction::Accelerate: m.accelerate = b; break;
        case ButtonAction::Brake: m.brake = b; break;
        case ButtonAction::Handbrake: m.handBrake = b; break;
        case ButtonAction::SteerLeft: m.steerLeft = b; break;
        case ButtonAction::SteerRight: m.steerRight = b; break;
        case ButtonAction::Nitro: m.nitro = b; break;
        case ButtonAction::Respawn:
            if (click) click->onClick.addListener([ref = playerControl] {
                if (PlayerControl* pc = ref.get()) pc->Respawn();
            });
            break;
        case ButtonAction::SwitchCamera:
            if (click && eng::findObjectOfType<PlayerCamera>()) click->onClick.addListener([] {
                if (PlayerCamera* pc = eng::findObjectOfType<PlayerCamera>()) pc->SwitchCameras();
            });
            break;
        case ButtonAction::Pause:
            if (click) click->onClick.addListener([] {
                // The HUD's pause toggle when it has one, else the race's own.
                if (RaceUI* ui = RaceUI::instance.get(); ui && ui->type().findMethod("PauseResume")) ui->call("PauseResume");
                else if (RaceManager* rm = RaceManager::instance.get()) rm->PauseRace();
            });
            break;
        }
    }
}
