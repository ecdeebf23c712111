#include "vehicles/mobile_control_manager.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "vehicles/input_manager.h"
#include "vehicles/player_chase_camera.h"
#include "vehicles/player_control.h"
#include "vehicles/ui_button.h"
#include "vehicles/vehicle_control.h"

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
    if (type == "Touch" || type == "Tilt") {
        touch_ = type == "Touch";
        showPanels(true);
        control->mobileSteerType = touch_ ? MobileSteerType::TouchSteer : MobileSteerType::TiltToSteer;
    } else {
        eng::log::warning("MobileControlManager: saved \"MobileControlType\" is \"", type, "\", neither \"Touch\" nor \"Tilt\"; panels left as they are");
    }
    playerControl = control;
    SetMobileUiButtons();
}

void MobileControlManager::showPanels(bool racing) {
    shownWhileRacing_ = racing;
    if (touchPanel) touchPanel->setActive(racing && touch_);
    if (tiltPanel) tiltPanel->setActive(racing && !touch_);
}

void MobileControlManager::onFrame() {
    // The controls are for driving: they make way for the results, the pause and the replay.
    const RaceManager* rm = RaceManager::instance.get();
    const bool racing = !rm || rm->_raceState == RaceState::Racing;
    if (playerControl && racing != shownWhileRacing_) showPanels(racing);
    // The dial and the nitro bar are the driver's: the end pages and the replay (a film of
    // every truck, its driving model stopped) are shown without them.
    const bool over = rm && (rm->_raceState == RaceState::Complete || rm->_raceState == RaceState::KnockedOut ||
                             rm->_raceState == RaceState::Replay);
    if (eng::Canvas* dash = getComponent<eng::Canvas>(); dash && dash->enabled() == over) dash->setEnabled(!over);
    // The player's own truck steers by the tilt; the touch steering buttons add to it.
    PlayerControl* pc = playerControl.get();
    VehicleControl* truck = pc ? pc->getComponent<VehicleControl>() : nullptr;
    const InputManager* im = InputManager::instance.get();
    if (truck && im) {
        const MobileInput& m = im->mobileInput;
        truck->steerButtons = touch_ && m.steerRight && m.steerLeft ? m.steerRight->inputValue - m.steerLeft->inputValue : 0.0f;
    }
}

namespace {
bool under(const eng::Transform& t, const eng::Transform& ancestor) {
    for (const eng::Transform* p = &t; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}
}  // namespace

void MobileControlManager::SetMobileUiButtons() {
    InputManager* im = InputManager::instance.get();
    if (!im) return;
    MobileInput& m = im->mobileInput;
    // Both panels may carry buttons of the same action: the hidden panel's are bound first,
    // so that the shown panel's take their place and the pedals the player sees drive.
    std::vector<UIButton*> buttons = gameObject().getComponentsInChildren<UIButton>(true);
    if (eng::GameObject* hidden = touch_ ? tiltPanel.get() : touchPanel.get())
        std::stable_partition(buttons.begin(), buttons.end(), [&](UIButton* b) { return under(b->transform(), hidden->transform()); });
    for (UIButton* b : buttons) {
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
