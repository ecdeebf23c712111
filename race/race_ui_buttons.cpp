// The HUD's buttons: pause, settings and volume, restart, exit, home and the help panel's
// continue.
#include "audio/sound_manager.h"
#include "monetisation/ad_manager.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/race_ui_widgets.h"
#include "race/statistics.h"
#include "state/save_keys.h"
#include "vehicles/input_manager.h"

using raceui::setShown;

void RaceUI::buttonSound() {
    if (RaceManager* rm = RaceManager::instance.get()) rm->SoundSFX("Button");
}

void RaceUI::leaveTo(const std::string& scene) {
    setShown(LoadingObj, true);
    if (fadeOnExit && screenFade) startSequence(ScreenFadeIn(2 * fadeSpeed, false, scene));
    else eng::SceneManager::loadScene(scene);
}

void RaceUI::PauseResume() {
    buttonSound();
    if (RaceManager* rm = RaceManager::instance.get()) rm->PauseRace();
}

void RaceUI::backFromPausePages() {
    // A controller's B and the Android back key step out of the pause pages as their own
    // buttons do: the settings back to the pause, the pause back to the race. The keyboard's
    // pause key (Escape) toggles the pause by itself and is left to it.
    if (!eng::Input::backKeyDown() || eng::EventSystem::backConsumed()) return;
    RaceManager* rm = RaceManager::instance.get();
    if (!rm || (rm->_raceState != RaceState::Paused && rm->_raceState != RaceState::Settings)) return;
    if (const InputManager* im = InputManager::instance.get(); im && InputManager::keyDown(im->keyboardInput.pause)) return;
    if (rm->_raceState == RaceState::Settings) SettingsClose();
    else PauseResume();
}

void RaceUI::SettingsClick() {
    buttonSound();
    if (RaceManager* rm = RaceManager::instance.get()) rm->SwitchRaceState(RaceState::Settings);
}

void RaceUI::SettingsClose() {
    buttonSound();
    if (RaceManager* rm = RaceManager::instance.get()) rm->SwitchRaceState(RaceState::Paused);
    eng::Time::setScale(0);
    if (race::SoundManager* sm = race::SoundManager::instance.get()) sm->SetListenerVolume(0);
    else eng::AudioListener::setVolume(0);
}

void RaceUI::SetMasterVolFromSlider() {
    const float v = masterVolume ? masterVolume->value() : 1.0f;
    eng::log::info("Master volume ", v);
    eng::Store::setFloat(savekeys::kMasterVolume, v);
    if (race::SoundManager* sm = race::SoundManager::instance.get()) sm->SetVolume();
}

namespace {
bool paused() {
    RaceManager* rm = RaceManager::instance.get();
    return rm && rm->_raceState == RaceState::Paused;
}
void showInterstitial() {
    if (AdManager* ads = AdManager::Get()) ads->ShowInterstitial();
}
}  // namespace

void RaceUI::Restart() {
    buttonSound();
    if (paused()) PauseResume();
    leaveTo(eng::SceneManager::activeSceneName());
    showInterstitial();
}

void RaceUI::Restart_Pause() {
    buttonSound();
    showInterstitial();
    if (paused()) PauseResume();
    leaveTo(eng::SceneManager::activeSceneName());
}

void RaceUI::Exit() {
    buttonSound();
    showInterstitial();
    if (paused()) PauseResume();
    RaceManager* rm = RaceManager::instance.get();
    if (rm && player) rm->KnockoutRacer(player.get(), true);
}

void RaceUI::HomeClick() {
    leaveTo(menuScene);
    showInterstitial();
}

void RaceUI::Watch() { eng::log::info("RaceUI: Watch pressed"); }

void RaceUI::HelpContinueClick() {
    buttonSound();
    StartCountDownAndCamAnim();
}
