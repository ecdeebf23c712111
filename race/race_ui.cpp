#include "race/race_ui.h"

#include <algorithm>
#include <cstdio>

#include "audio/sound_manager.h"
#include "frontend/level_fail_page_handler.h"
#include "frontend/lvl_complete_page_handler.h"
#include "frontend/menu_manager.h"
#include "monetisation/ad_manager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/time.h"
#include "race/drift_point_controller.h"
#include "race/level_number.h"
#include "race/race_manager.h"
#include "race/rank_manager.h"
#include "race/replay_manager.h"
#include "race/statistics.h"
#include "state/progression.h"
#include "state/save_keys.h"
#include "state/store_manager.h"
#include "vehicles/camera_manager.h"
#include "vehicles/car_controller.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"

eng::Ref<RaceUI> RaceUI::instance;

namespace {

constexpr const char* kTopTwoReason = "Finish among the Top 2 to unlock the next level.";

void setText(const eng::Ref<eng::Text>& label, std::string text) {
    if (eng::Text* t = label.get()) t->text = std::move(text);
}

void setShown(const eng::Ref<eng::GameObject>& panel, bool shown) {
    if (eng::GameObject* g = panel.get()) g->setActive(shown);
}

/// The object of a row: the parent of its position label.
eng::GameObject* rowObject(const RaceUI::RacerInfoUI& row) {
    eng::Text* t = row.position.get();
    if (!t) return nullptr;
    eng::Transform* parent = t->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

/// The statistics of the racer at rank index i, or null.
Statistics* racerAt(const RankManager& rk, int i) {
    if (i < 0 || static_cast<size_t>(i) >= rk.racerRanks.size()) return nullptr;
    eng::GameObject* g = rk.racerRanks[static_cast<size_t>(i)].racer.get();
    return g ? g->getComponent<Statistics>() : nullptr;
}

bool isAncestor(const eng::Transform& a, const eng::Transform& t) {
    for (const eng::Transform* p = t.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

std::string speedText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string nameWithTrapSpeed(const Statistics& s, RaceType type) {
    if (type != RaceType::SpeedTrap) return s.racerDetails.racerName;
    return s.racerDetails.racerName + " [" + speedText(s.speedRecord) + " mph]";
}

}  // namespace

void RaceUI::RacerInfoUI::reflect(eng::FieldList<RacerInfoUI>& r) {
    r.field("position", &RacerInfoUI::position)
        .field("name", &RacerInfoUI::name)
        .field("vehicleName", &RacerInfoUI::vehicleName)
        .field("bestLapTime", &RacerInfoUI::bestLapTime)
        .field("totalTime", &RacerInfoUI::totalTime);
}

void RaceUI::RacingUI::reflect(eng::FieldList<RacingUI>& r) {
    r.field("rank", &RacingUI::rank)
        .field("lap", &RacingUI::lap)
        .field("currentLapTime", &RacingUI::currentLapTime)
        .field("previousLapTime", &RacingUI::previousLapTime)
        .field("bestLapTime", &RacingUI::bestLapTime)
        .field("totalTime", &RacingUI::totalTime)
        .field("countdown", &RacingUI::countdown)
        .field("raceInfo", &RacingUI::raceInfo)
        .field("finishedText", &RacingUI::finishedText)
        .field("inRaceStandings", &RacingUI::inRaceStandings)
        .field("playerColor", &RacingUI::playerColor)
        .field("normalColor", &RacingUI::normalColor)
        .field("wrongwayText", &RacingUI::wrongwayText)
        .field("wrongwayImage", &RacingUI::wrongwayImage);
}

void RaceUI::DriftingUI::reflect(eng::FieldList<DriftingUI>& r) {
    r.field("driftPanel", &DriftingUI::driftPanel)
        .field("totalDriftPoints", &DriftingUI::totalDriftPoints)
        .field("currentDriftPoints", &DriftingUI::currentDriftPoints)
        .field("driftMultiplier", &DriftingUI::driftMultiplier)
        .field("driftStatus", &DriftingUI::driftStatus)
        .field("goldPoints", &DriftingUI::goldPoints)
        .field("silverPoints", &DriftingUI::silverPoints)
        .field("bronzePoints", &DriftingUI::bronzePoints);
}

void RaceUI::DriftResults::reflect(eng::FieldList<DriftResults>& r) {
    r.field("totalPoints", &DriftResults::totalPoints)
        .field("driftRaceTime", &DriftResults::driftRaceTime)
        .field("bestDrift", &DriftResults::bestDrift)
        .field("longestDrift", &DriftResults::longestDrift)
        .field("gold", &DriftResults::gold)
        .field("silver", &DriftResults::silver)
        .field("bronze", &DriftResults::bronze);
}

void RaceUI::VehicleUI::reflect(eng::FieldList<VehicleUI>& r) {
    r.field("currentSpeed", &VehicleUI::currentSpeed)
        .field("currentGear", &VehicleUI::currentGear)
        .field("nitroBar", &VehicleUI::nitroBar)
        .field("speedUnit", &VehicleUI::speedUnit)
        .field("needle", &VehicleUI::needle)
        .field("minNeedleAngle", &VehicleUI::minNeedleAngle)
        .field("maxNeedleAngle", &VehicleUI::maxNeedleAngle)
        .field("rotationMultiplier", &VehicleUI::rotationMultiplier);
}

void RaceUI::Rewards::reflect(eng::FieldList<Rewards>& r) {
    r.field("rewardCurrency", &Rewards::rewardCurrency)
        .field("rewardVehicle", &Rewards::rewardVehicle)
        .field("rewardTrack", &Rewards::rewardTrack);
}

void RaceUI::reflect(eng::FieldList<RaceUI>& r) {
    r.field("startingGridPanel", &RaceUI::startingGridPanel)
        .field("startingGrid", &RaceUI::startingGrid)
        .field("HelpPanel", &RaceUI::HelpPanel)
        .field("NitroPopPanel", &RaceUI::NitroPopPanel)
        .field("racePanel", &RaceUI::racePanel)
        .field("pausePanel", &RaceUI::pausePanel)
        .field("settingsPanel", &RaceUI::settingsPanel)
        .field("masterVolume", &RaceUI::masterVolume)
        .field("racingUI", &RaceUI::racingUI)
        .field("driftUI", &RaceUI::driftUI)
        .field("vehicleUI", &RaceUI::vehicleUI)
        .field("failRacePanel", &RaceUI::failRacePanel)
        .field("failTitle", &RaceUI::failTitle)
        .field("failReason", &RaceUI::failReason)
        .field("raceCompletePanel", &RaceUI::raceCompletePanel)
        .field("raceResultsPanel", &RaceUI::raceResultsPanel)
        .field("driftResultsPanel", &RaceUI::driftResultsPanel)
        .field("raceResults", &RaceUI::raceResults)
        .field("driftResults", &RaceUI::driftResults)
        .field("rewardTexts", &RaceUI::rewardTexts)
        .field("PosTxt", &RaceUI::PosTxt)
        .field("PosTypeTxt", &RaceUI::PosTypeTxt)
        .field("RewardTxt", &RaceUI::RewardTxt)
        .field("BestLapTxt", &RaceUI::BestLapTxt)
        .field("LFPosTxt", &RaceUI::LFPosTxt)
        .field("LFPosTypeTxt", &RaceUI::LFPosTypeTxt)
        .field("LFPosObj", &RaceUI::LFPosObj)
        .field("replayPanel", &RaceUI::replayPanel)
        .field("progressBar", &RaceUI::progressBar)
        .field("screenFade", &RaceUI::screenFade)
        .field("fadeSpeed", &RaceUI::fadeSpeed)
        .field("fadeOnStart", &RaceUI::fadeOnStart)
        .field("fadeOnExit", &RaceUI::fadeOnExit)
        .field("menuScene", &RaceUI::menuScene)
        .field("canvasObj", &RaceUI::canvasObj)
        .field("LoadingObj", &RaceUI::LoadingObj)
        .field("LvlComplagePageRef", &RaceUI::LvlComplagePageRef)
        .field("LvlFailPageRef", &RaceUI::LvlFailPageRef);
    r.method("StartCountDown", &RaceUI::StartCountDown)
        .method("StartCountDownAndCamAnim", &RaceUI::StartCountDownAndCamAnim)
        .method("ScreenFadeOut", &RaceUI::ScreenFadeOut)
        .method("ShowHelp", &RaceUI::ShowHelp)
        .method("PauseResume", &RaceUI::PauseResume)
        .method("SettingsClick", &RaceUI::SettingsClick)
        .method("SettingsClose", &RaceUI::SettingsClose)
        .method("SetMasterVolFromSlider", &RaceUI::SetMasterVolFromSlider)
        .method("Restart", &RaceUI::Restart)
        .method("Restart_Pause", &RaceUI::Restart_Pause)
        .method("Exit", &RaceUI::Exit)
        .method("HomeClick", &RaceUI::HomeClick)
        .method("Watch", &RaceUI::Watch)
        .method("HelpContinueClick", &RaceUI::HelpContinueClick)
        .method("WatchForNitroClick", &RaceUI::WatchForNitroClick)
        .method("CloseNitroPop", &RaceUI::CloseNitroPop)
        .method("watch2xvideo", &RaceUI::watch2xvideo)
        .method("nitrovideosuss", &RaceUI::nitrovideosuss)
        .method("video2xreward", &RaceUI::video2xreward)
        .method("ShowRaceResults", &RaceUI::ShowRaceResults)
        .method("DisableRacePanelChildren", &RaceUI::DisableRacePanelChildren);
}

std::optional<std::string_view> RaceUI::ordinalSuffix(int position) {
    switch (position) {
    case 1: return "ST";
    case 2: return "ND";
    case 3: return "RD";
    case 4:
    case 5:
    case 6: return "TH";
    default: return std::nullopt;
    }
}

// ---- start-up ----

void RaceUI::onCreate() {
    instance = this;
    setShown(LoadingObj, false);
    LvlCompletePageHandler::Instance = LvlComplagePageRef;
    LevelFailPageHandler::Instance = LvlFailPageRef;
    if (eng::Text* label = racingUI.countdown.get()) countDownAnim = label->getComponent<eng::Animator>();
}

void RaceUI::onFirstFrame() {
    getnitrovideo = false;
    shownRaceResults = false;
    if (fadeOnStart && screenFade) startSequence(ScreenFadeOut(fadeSpeed));
    clearTexts();
    configureForRaceType();
    UpdateUIPanels();
    if (eng::Slider* slider = masterVolume.get()) {
        eng::Ref<RaceUI> self = this;
        slider->onValueChanged.addListener([self](float) {
            if (RaceUI* ui = self.get()) ui->SetMasterVolFromSlider();
        });
        slider->setValue(eng::Store::getFloat(savekeys::kMasterVolume, 1.0f));
    }
}

void RaceUI::clearTexts() {
    for (RacerInfoUI& row : startingGrid) {
        // The grid rows' labels are required scene data.
        if (!row.position || !row.name || !row.vehicleName) {
            eng::log::error("RaceUI \"", name(), "\": a startingGrid row lacks its position, name or vehicleName label");
            continue;
        }
        row.position->text.clear();
        row.name->text.clear();
        row.vehicleName->text.clear();
    }
    for (size_t k = 0; k < racingUI.inRaceStandings.size(); ++k) {
        RacerInfoUI& row = racingUI.inRaceStandings[k];
        setText(row.position, std::to_string(k + 1));
        if (eng::GameObject* g = rowObject(row)) g->setActive(false);
    }
    for (RacerInfoUI& row : raceResults) {
        setText(row.position, "");
        setText(row.name, "");
        setText(row.totalTime, "");
        setText(row.vehicleName, "");
        setText(row.bestLapTime, "");
    }
    setText(racingUI.raceInfo, "");
    setText(racingUI.countdown, "");
    setText(racingUI.finishedText, "");
    setText(rewardTexts.rewardCurrency, "");
    setText(rewardTexts.rewardVehicle, "");
    setText(rewardTexts.rewardTrack, "");
}

void RaceUI::configureForRaceType() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    const bool drift = rm->_raceType == RaceType::Drift;
    setShown(driftUI.driftPanel, drift);
    setShown(raceResultsPanel, !drift);
    setShown(driftResultsPanel, drift);
    if (drift) {
        setText(driftUI.goldPoints, eng::formatN0(rm->goldDriftPoints));
        setText(driftUI.silverPoints, eng::formatN0(rm->silverDriftPoints));
        setText(driftUI.bronzePoints, eng::formatN0(rm->bronzeDriftPoints));
    }
}

// ---- every frame ----

void RaceUI::onFrame() {
    if (!player) {
        if (eng::GameObject* g = eng::findWithTag("Player")) {
            player = g->getComponent<Statistics>();
            if (DriftPointController* d = g->getComponent<DriftPointController>()) driftpointcontroller = d;
        }
        return;
    }
    refreshRaceTexts();
    refreshSpeedGauge();
}

std::string RaceUI::GetPrevLapTime() const {
    const Statistics* s = player.get();
    if (!s || s->prevLapTime.empty()) return "Last --:--:--";
    return "Last " + s->prevLapTime;
}

std::string RaceUI::GetBestLapTime() const {
    // The level's best lap is saved under the race type and the level number; the readout
    // uses the same key (the scene name was never written by anyone).
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return "Best --:--:--";
    return "Best " + progression::bestTimeText(rm->_raceType, raceLevelNumber());
}

void RaceUI::refreshRaceTexts() {
    RaceManager* rm = RaceManager::instance.get();
    Statistics* s = player.get();
    if (!rm || !s) return;
    RankManager* rk = RankManager::instance.get();
    const std::string r = std::to_string(s->rank);
    const std::string n = std::to_string(rk ? rk->currentRacers : 0);
    const std::string L = std::to_string(s->lap);
    const std::string N = std::to_string(rm->totalLaps);
    switch (rm->_raceType) {
    case RaceType::TimeTrial:
        setText(racingUI.rank, r + "/" + n);
        setText(racingUI.lap, L);
        setText(racingUI.currentLapTime, "Current " + s->currentLapTime);
        setText(racingUI.totalTime, "Total " + s->totalRaceTime);
        setText(racingUI.previousLapTime, GetPrevLapTime());
        setText(racingUI.bestLapTime, GetBestLapTime());
        break;
    case RaceType::Checkpoints:
        setText(racingUI.rank, r + "/" + n);
        setText(racingUI.lap, "CP " + std::to_string(s->checkpoint) + "/" +
                                  std::to_string(static_cast<int>(s->checkpoints.size()) * rm->totalLaps));
        setText(racingUI.currentLapTime, "Time : " + s->currentLapTime);
        setText(racingUI.totalTime, "");
        setText(racingUI.previousLapTime, "");
        setText(racingUI.bestLapTime, GetBestLapTime());
        break;
    case RaceType::Elimination:
        setText(racingUI.rank, r + "/" + n);
        setText(racingUI.lap, L + "/" + N);
        setText(racingUI.currentLapTime, "Time : " + RaceManager::FormatTime(rm->eliminationCounter));
        setText(racingUI.totalTime, "Total " + s->totalRaceTime);
        setText(racingUI.previousLapTime, GetPrevLapTime());
        setText(racingUI.bestLapTime, GetBestLapTime());
        break;
    case RaceType::Drift: {
        setText(racingUI.rank, "");
        setText(racingUI.lap, "Lap " + L + "/" + N);
        setText(racingUI.currentLapTime, "Time " + s->currentLapTime);
        setText(racingUI.totalTime, "Total " + s->totalRaceTime);
        setText(racingUI.previousLapTime, GetPrevLapTime());
        setText(racingUI.bestLapTime, GetBestLapTime());
        // The drift scorer keeps only its total so far: the points of the drift in progress
        // and the multiplier stay empty until it reports them.
        if (DriftPointController* d = driftpointcontroller.get())
            setText(driftUI.totalDriftPoints, eng::formatN0(d->totalDriftPoints) + " Pts");
        setText(driftUI.currentDriftPoints, "");
        setText(driftUI.driftMultiplier, "");
        break;
    }
    default:  // Circuit, LapKnockout, SpeedTrap
        setText(racingUI.rank, r + "/" + n);
        setText(racingUI.lap, L + "/" + N);
        setText(racingUI.currentLapTime, rm->_raceType == RaceType::SpeedTrap ? "Current " + s->currentLapTime : "");
        setText(racingUI.totalTime, "Total " + s->totalRaceTime);
        setText(racingUI.previousLapTime, GetPrevLapTime());
        setText(racingUI.bestLapTime, GetBestLapTime());
        break;
    }
    switch (rm->_raceState) {
    case RaceState::StartingGrid: refreshStartingGrid(); break;
    case RaceState::Racing:
        refreshStandings();
        refreshWrongWay();
        break;
    case RaceState::Complete:
        if (rm->_raceType == RaceType::Drift) ShowDriftResults();
        else ShowRaceResults();
        break;
    case RaceState::Replay:
        if (eng::Image* bar = progressBar.get())
            if (ReplayManager* rp = ReplayManager::instance.get()) bar->fillAmount = rp->ReplayPercent();
        break;
    default: break;
    }
}

void RaceUI::refreshSpeedGauge() {
    Statistics* s = player.get();
    Car_Controller* car = s ? s->getComponent<Car_Controller>() : nullptr;
    if (!car) return;
    const std::string speed = speedText(car->currentSpeed) + (car->_speedUnit == SpeedUnit::MPH ? "MPH" : "KPH");
    setText(vehicleUI.currentSpeed, speed);
    setText(vehicleUI.currentGear, std::to_string(car->currentGear));
    if (eng::RectTransform* needle = vehicleUI.needle.get()) {
        const float t = car->currentSpeed / vehicleUI.maxNeedleAngle * vehicleUI.rotationMultiplier;
        vehicleUI.needleRotation = eng::lerp(vehicleUI.minNeedleAngle, vehicleUI.maxNeedleAngle, std::clamp(t, 0.0f, 1.0f));
        eng::Transform& tr = needle->transform();
        const eng::Vec3 e = tr.localEulerAngles();
        tr.setLocalEulerAngles({e.x, e.y, -vehicleUI.needleRotation});
    }
    if (eng::Image* bar = vehicleUI.nitroBar.get()) bar->fillAmount = car->nitroCapacity;
}

void RaceUI::refreshStartingGrid() {
    RankManager* rk = RankManager::instance.get();
    if (!rk || startingGrid.empty()) return;
    for (int i = 0; i < rk->totalRacers && static_cast<size_t>(i) < startingGrid.size(); ++i) {
        Statistics* s = racerAt(*rk, i);
        if (!s) break;
        RacerInfoUI& row = startingGrid[static_cast<size_t>(i)];
        setText(row.position, std::to_string(s->rank));
        setText(row.name, s->racerDetails.racerName);
        setText(row.vehicleName, s->racerDetails.vehicleName);
    }
}

void RaceUI::refreshStandings() {
    RankManager* rk = RankManager::instance.get();
    RaceManager* rm = RaceManager::instance.get();
    if (!rk || !rm || racingUI.inRaceStandings.empty() || rk->totalRacers < 2) return;
    for (int i = 0; i < rk->totalRacers; ++i) {
        if (static_cast<size_t>(i) >= racingUI.inRaceStandings.size()) continue;
        Statistics* s = racerAt(*rk, i);
        if (!s) break;
        RacerInfoUI& row = racingUI.inRaceStandings[static_cast<size_t>(i)];
        setText(row.name, nameWithTrapSpeed(*s, rm->_raceType));
        const eng::Color c = s == player.get() ? racingUI.playerColor : racingUI.normalColor;
        if (eng::Text* t = row.position.get()) t->color = c;
        if (eng::Text* t = row.name.get()) t->color = c;
    }
}

void RaceUI::RefreshInRaceStandings() {
    ++standingsRefreshes;
    RankManager* rk = RankManager::instance.get();
    if (!rk || rk->totalRacers < 2) return;
    for (size_t i = 0; i < racingUI.inRaceStandings.size() && static_cast<int>(i) < rk->totalRacers; ++i)
        if (eng::GameObject* g = rowObject(racingUI.inRaceStandings[i])) g->setActive(true);
}

void RaceUI::refreshWrongWay() {
    const bool wrong = player && player->goingWrongway;
    setText(racingUI.wrongwayText, wrong ? "Wrong Way!" : "");
    if (eng::Image* img = racingUI.wrongwayImage.get()) img->setEnabled(wrong);
}

// ---- panels ----

void RaceUI::UpdateUIPanels() {
    ++panelUpdates;
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    const RaceState state = rm->_raceState;
    if (static_cast<int>(state) < 0 || static_cast<int>(state) > static_cast<int>(RaceState::Settings)) return;
    eng::log::info(toString(state));
    struct Panel {
        RaceState shownIn;
        eng::Ref<eng::GameObject>* panel;
    };
    const Panel panels[] = {
        {RaceState::StartingGrid, &startingGridPanel}, {RaceState::Help, &HelpPanel},
        {RaceState::Racing, &racePanel},              {RaceState::Paused, &pausePanel},
        {RaceState::KnockedOut, &failRacePanel},      {RaceState::Complete, &raceCompletePanel},
        {RaceState::Replay, &replayPanel},            {RaceState::StartNitro, &NitroPopPanel},
        {RaceState::Settings, &settingsPanel},
    };
    for (const Panel& p : panels) {
        // The end states leave their own panel as it is: the complete panel waits for the
        // results, the fail panel comes with the fail texts (SetFailRace).
        if (p.shownIn == state && (state == RaceState::Complete || state == RaceState::KnockedOut)) continue;
        setShown(*p.panel, p.shownIn == state);
    }
    if (state == RaceState::KnockedOut && failRacePanel) {
        VehicleCamera::raceCompleted = true;
        if (LevelFailPageHandler* page = LevelFailPageHandler::Instance.get()) page->Open();
        if (CameraManager* cm = CameraManager::instance.get()) cm->DeActivatePlayerCamera();
        if (Statistics* s = player.get()) {
            setText(LFPosTxt, std::to_string(s->rank));
            if (auto suffix = ordinalSuffix(s->rank)) setText(LFPosTypeTxt, std::string(*suffix));
        }
    }
}

// ---- race information, countdown, fades ----

void RaceUI::ShowRaceInfo(const std::string& info, float time, eng::Color c) { startSequence(RaceInfo(info, time, c)); }

eng::Sequence RaceUI::RaceInfo(std::string info, float time, eng::Color c) {
    infoLog.push_back({info, time, c});
    if (infoLog.size() > 64) infoLog.pop_front();
    return showInfoLine(std::move(info), time, c);
}

eng::Sequence RaceUI::showInfoLine(std::string info, float time, eng::Color c) {
    eng::Text* label = racingUI.raceInfo.get();
    if (!label) co_return;
    if (!label->text.empty()) {
        raceInfos.push_back(std::move(info));
        co_return;
    }
    label->text = info;
    c.a = 1;
    label->color = c;
    co_await eng::waitSeconds(time);
    while (c.a > 0) {
        c.a -= 2 * eng::Time::frameTime();
        if ((label = racingUI.raceInfo.get())) label->color = c;
        co_await eng::nextFrame();
    }
    if ((label = racingUI.raceInfo.get())) label->text.clear();
    if (!raceInfos.empty()) {
        std::string next = std::move(raceInfos.back());
        raceInfos.pop_back();
        startSequence(showInfoLine(std::move(next), 2.0f, eng::Color::white()));
    }
}

eng::Sequence RaceUI::ShowDriftRaceInfo(std::string info, eng::Color c) {
    if (!driftUI.driftStatus) co_return;
    driftUI.driftStatus->text = info;
    driftUI.driftStatus->color = c;
    co_await eng::waitSeconds(2.0f);
    setText(driftUI.driftStatus, "");
}

void RaceUI::SetCountDownText(const std::string& value) {
    racingUI.countdownText = value;
    setText(racingUI.countdown, value);
}

void RaceUI::FadeCountdown() {
    ++countdownFades;
    if (eng::Animator* a = countDownAnim.get()) a->setTrigger("Fade");
}

void RaceUI::StartCountDown(float) {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) {
        eng::log::warning("RaceUI \"", name(), "\": StartCountDown without a RaceManager in the scene");
        return;
    }
    startSequence(rm->Countdown(rm->countdownDelay));
}

void RaceUI::StartCountDownAndCamAnim() {
    setShown(canvasObj, false);
    StartCountDown(0);
    if (CameraManager* cm = CameraManager::instance.get()) cm->ActivateStartingGridCamera();
}

eng::Sequence RaceUI::ScreenFadeOut(float speed) {
    eng::Image* img = screenFade.get();
    if (!img || img->color.a > 0) co_return;
    float alpha = 1;
    img->color.a = alpha;
    while (alpha > 0) {
        co_await eng::nextFrame();
        alpha -= eng::Time::frameTime() * speed;
        if ((img = screenFade.get())) img->color.a = std::max(alpha, 0.0f);
    }
}

eng::Sequence RaceUI::ScreenFadeIn(float speed, bool, std::string scene) {
    float alpha = 0;
    if (eng::Image* img = screenFade.get()) img->color.a = alpha;
    while (alpha < 1) {
        co_await eng::nextFrame();
        alpha += eng::Time::frameTime() * speed;
        if (eng::Image* img = screenFade.get()) img->color.a = std::min(alpha, 1.0f);
    }
    eng::SceneManager::loadScene(scene);
}

// ---- results ----

void RaceUI::writeRow(RacerInfoUI& row, Statistics& s, bool) {
    RaceManager* rm = RaceManager::instance.get();
    setText(row.position, std::to_string(s.rank));
    setText(row.name, nameWithTrapSpeed(s, rm ? rm->_raceType : RaceType::Circuit));
    if (s.knockedOut) setText(row.totalTime, "Knocked Out");
    else if (s.finishedRace) setText(row.totalTime, s.totalRaceTime);
    else setText(row.totalTime, "Running...");
    setText(row.bestLapTime, s.bestLapTime.empty() ? "--:--:--" : s.bestLapTime);
    setText(row.vehicleName, s.racerDetails.vehicleName);
}

void RaceUI::ShowRaceResults() {
    if (shownRaceResults) return;
    RaceManager* rm = RaceManager::instance.get();
    RankManager* rk = RankManager::instance.get();
    if (!rm) return;
    if (!raceResults.empty() && rk) {
        for (int i = 0; i < rk->totalRacers; ++i) {
            Statistics* s = racerAt(*rk, i);
            if (!s) return;  // not everyone is ranked yet: try again next frame
            if (static_cast<size_t>(i) >= raceResults.size()) {
                eng::log::error("RaceUI \"", name(), "\": raceResults has ", raceResults.size(), " rows for ",
                                rk->totalRacers, " racers; add rows to the results table");
                break;
            }
            writeRow(raceResults[static_cast<size_t>(i)], *s, true);
        }
    }
    shownRaceResults = true;
    Statistics* s = player.get();
    if (!s) return;
    const int rank = s->rank;
    setText(PosTxt, std::to_string(rank));
    setText(LFPosTxt, std::to_string(rank));
    if (auto suffix = ordinalSuffix(rank)) {
        setText(PosTypeTxt, std::string(*suffix));
        setText(LFPosTypeTxt, std::string(*suffix));
    }
    setText(BestLapTxt, s->bestLapTime.empty() ? "--:--:--" : s->bestLapTime);
    // A player never ranked (position 0) is not among the top two either: no coins, no
    // unlock, and no division by the position.
    if (rank != 1 && rank != 2) {
        if (rank >= 1) setShown(LFPosObj, true);
        SetFailRace("", kTopTwoReason);
        if (LevelFailPageHandler* page = LevelFailPageHandler::Instance.get()) page->Open();
    } else {
        progression::unlockNextLevel(rm->_raceType, rank, MenuManager::LvlNo, MenuManager::TotalLvls);
        rewardValue = progression::payRaceCoins(MenuManager::LvlReward, rank);
        setText(RewardTxt, std::to_string(rewardValue));
        if (LvlCompletePageHandler* page = LvlCompletePageHandler::Instance.get()) page->Open();
    }
    if (CameraManager* cm = CameraManager::instance.get()) cm->DeActivatePlayerCamera();
}

void RaceUI::ShowDriftResults() {
    DriftPointController* d = driftpointcontroller.get();
    Statistics* s = player.get();
    if (!d || !s) return;
    setText(driftResults.totalPoints, "Total Points : " + eng::formatN0(d->totalDriftPoints));
    setText(driftResults.driftRaceTime, "Time : " + s->totalRaceTime);
    if (eng::Image* g = driftResults.gold.get()) g->gameObject().setActive(s->rank == 1);
    if (eng::Image* g = driftResults.silver.get()) g->gameObject().setActive(s->rank == 2);
    if (eng::Image* g = driftResults.bronze.get()) g->gameObject().setActive(s->rank > 2);
}

void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    eng::log::info("Race failed: ", title, " ", reason);
    failTitleText = title;
    failReasonText = reason;
    setText(failTitle, title);
    setText(failReason, reason);
    // Every race state hides the fail panel and none shows it: it opens with its texts.
    setShown(failRacePanel, true);
}

void RaceUI::SetFinishedText(const std::string& word) {
    finishedWord = word;
    setText(racingUI.finishedText, word);
}

void RaceUI::DisableRacePanelChildren() {
    eng::Text* word = racingUI.finishedText.get();
    eng::GameObject* panel = racePanel.get();
    if (!word || !panel) return;
    eng::RectTransform* keep = word->getComponent<eng::RectTransform>();
    eng::RectTransform* own = panel->getComponent<eng::RectTransform>();
    for (eng::RectTransform* rt : panel->getComponentsInChildren<eng::RectTransform>(false)) {
        if (rt == keep || rt == own) continue;
        // The finished word's own ancestors stay, or the word would go with them.
        if (isAncestor(rt->transform(), word->transform())) continue;
        rt->gameObject().setActive(false);
    }
}

void RaceUI::SetRewardText(const std::string& currency, const std::string& vehicleUnlock, const std::string& trackUnlock) {
    if (!currency.empty()) {
        rewardCurrency = currency;
        setText(rewardTexts.rewardCurrency, "You won : " + currency + " Cr");
    }
    if (!vehicleUnlock.empty()) {
        rewardVehicle = vehicleUnlock;
        setText(rewardTexts.rewardVehicle, "You Unlocked : " + vehicleUnlock);
    }
    if (!trackUnlock.empty()) {
        rewardTrack = trackUnlock;
        setText(rewardTexts.rewardTrack, "You Unlocked : " + trackUnlock);
    }
}

// ---- buttons ----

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

void RaceUI::WatchForNitroClick() {
    eng::log::error("RaceUI: nitro video asked for");
    buttonSound();
    if (AdManager* ads = AdManager::Get()) ads->ShowRewarded();
    getnitrovideo = true;
}

void RaceUI::CloseNitroPop() {
    // The offer is gone with its panel: a nitro video that never paid must not start the
    // race again when a later video (the doubled reward) pays.
    getnitrovideo = false;
    buttonSound();
    RaceManager* rm = RaceManager::instance.get();
    if (MenuManager::LvlNo == 1 && rm) rm->SwitchRaceState(RaceState::Help);
    else StartCountDownAndCamAnim();
}

void RaceUI::nitrovideosuss() {
    getnitrovideo = false;
    if (VehicleCamera* vc = VehicleCamera::instance.get())
        if (VehicleControl* truck = vc->carScript.get()) truck->PowerShiftValue = 100;
    // Only while the offer is still up does closing it start the race.
    RaceManager* rm = RaceManager::instance.get();
    if (rm && rm->_raceState == RaceState::StartNitro) CloseNitroPop();
}

void RaceUI::watch2xvideo() {
    AdManager* ads = AdManager::Get();
    if (!ads) {
        eng::log::warning("RaceUI: no AdManager in the scene; the doubled reward video cannot be shown");
        return;
    }
    ads->ShowRewarded();
    ads->rewardnum = 6;
}

void RaceUI::video2xreward() {
    if (AdManager* ads = AdManager::Get()) ads->rewardnum = 0;
    // Only a race whose results paid can be doubled, and only once.
    if (!shownRaceResults || rewardValue <= 0 || doubledRewardPaid) {
        eng::log::warning("RaceUI: doubled reward video paid with no race reward to double; nothing paid");
        return;
    }
    doubledRewardPaid = true;
    StoreManager::AddCoins(2 * rewardValue);
    setText(RewardTxt, std::to_string(2 * rewardValue));
    setShown(LoadingObj, true);
    eng::SceneManager::loadScene(menuScene);
}
