#include "race/race_ui.h"

#include "platform/log.h"
#include "race/race_manager.h"

eng::Ref<RaceUI> RaceUI::instance;

void RaceUI::reflect(eng::FieldList<RaceUI>& r) {
    r.field("racingUI", &RaceUI::racingUI);
    r.field("canvasObj", &RaceUI::canvasObj);
    r.field("menuScene", &RaceUI::menuScene);
    r.method("StartCountDown", &RaceUI::StartCountDown);
    r.method("StartCountDownAndCamAnim", &RaceUI::StartCountDownAndCamAnim);
    r.method("ScreenFadeOut", &RaceUI::ScreenFadeOut);
}

void RaceUI::onCreate() { instance = this; }

void RaceUI::UpdateUIPanels() { ++panelUpdates; }

void RaceUI::RefreshInRaceStandings() { ++standingsRefreshes; }

void RaceUI::ShowRaceInfo(const std::string& info, float time, eng::Color c) { startSequence(RaceInfo(info, time, c)); }

eng::Sequence RaceUI::RaceInfo(std::string info, float time, eng::Color c) {
    racingUI.raceInfo = info;
    raceInfos.push_back({info, time, c});
    if (raceInfos.size() > 64) raceInfos.pop_front();
    co_await eng::waitSeconds(time);
    if (racingUI.raceInfo == info) racingUI.raceInfo.clear();
}

void RaceUI::SetCountDownText(const std::string& value) { racingUI.countdownText = value; }

void RaceUI::FadeCountdown() { ++countdownFades; }

void RaceUI::StartCountDown(float time) {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) {
        eng::log::warning("RaceUI \"", name(), "\": StartCountDown without a RaceManager in the scene");
        return;
    }
    startSequence(rm->Countdown(time));
}

void RaceUI::StartCountDownAndCamAnim() {
    if (canvasObj) canvasObj->setActive(false);
    RaceManager* rm = RaceManager::instance.get();
    if (rm) startSequence(rm->Countdown(rm->countdownDelay));
}

void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    failTitle = title;
    failReason = reason;
}

void RaceUI::SetFinishedText(const std::string& text) { racingUI.finishedText = text; }

void RaceUI::DisableRacePanelChildren() { racePanelChildrenDisabled = true; }

void RaceUI::SetRewardText(const std::string& currency, const std::string& vehicle, const std::string& track) {
    if (!currency.empty()) rewardCurrency = currency;
    if (!vehicle.empty()) rewardVehicle = vehicle;
    if (!track.empty()) rewardTrack = track;
}

eng::Sequence RaceUI::ScreenFadeOut(float) { co_return; }
