// MenuManager: the settings panel's controls, each saved as it changes.

#include <algorithm>

#include "audio/sound_manager.h"
#include "frontend/menu_manager.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "state/save_keys.h"

void MenuManager::SetGraphicsQuality(int level) {
    eng::Quality::set(level, applyExpensiveGraphicChanges);
    eng::Store::setInt(savekeys::kGraphicLevel, level);
}

void MenuManager::GetGrahicLevelFromDropdown() {
    if (graphicLevel) SetGraphicsQuality(graphicLevel->value());
}

void MenuManager::SetMasterVolFromSlider() {
    if (!masterVolume) return;
    eng::Store::setFloat(savekeys::kMasterVolume, std::clamp(masterVolume->value(), 0.0f, 1.0f));
    if (race::SoundManager* s = race::SoundManager::instance.get()) s->SetVolume();
}

void MenuManager::SetPlayerNameFromInputField() {
    if (playerName) eng::Store::setString(savekeys::kPlayerName, playerName->text());
}

void MenuManager::ToggleAutoAccel() {
    if (mobileAutoAcceleration)
        eng::Store::setString(savekeys::kAutoAcceleration, mobileAutoAcceleration->isOn() ? savekeys::kTrue : savekeys::kFalse);
}

// Touch and tilt steering are one choice shown as two toggles: turning one on turns the other
// off, and turning the chosen one off keeps it on (something must steer). Each handler sets
// the other toggle without its event, and a handler entered while the other runs does
// nothing, so the two never call each other round.
void MenuManager::ToggleTouchControl(bool b) {
    if (settingControls_) return;
    settingControls_ = true;
    const bool tilt = eng::Store::getString(savekeys::kMobileControlType) == savekeys::kTilt;
    const bool touch = b || !tilt;
    if (mobileTouchSteer) mobileTouchSteer->setIsOnWithoutNotify(touch);
    if (mobileTiltSteer) mobileTiltSteer->setIsOnWithoutNotify(!touch);
    eng::Store::setString(savekeys::kMobileControlType, touch ? savekeys::kTouch : savekeys::kTilt);
    settingControls_ = false;
}

void MenuManager::ToggleTiltControl(bool b) {
    if (settingControls_) return;
    settingControls_ = true;
    const bool tilt = b || eng::Store::getString(savekeys::kMobileControlType) == savekeys::kTilt;
    if (mobileTiltSteer) mobileTiltSteer->setIsOnWithoutNotify(tilt);
    if (mobileTouchSteer) mobileTouchSteer->setIsOnWithoutNotify(!tilt);
    eng::Store::setString(savekeys::kMobileControlType, tilt ? savekeys::kTilt : savekeys::kTouch);
    settingControls_ = false;
}
