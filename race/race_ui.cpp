// The HUD's start-up, its scene fields and which panel each race state shows. The other jobs
// have their own files: race_ui_hud.cpp (live texts), race_ui_countdown.cpp (race
// information lines, countdown, screen fades), race_ui_results.cpp, race_ui_buttons.cpp
// (pause, settings, restart, exit, home) and race_ui_videos.cpp (the rewarded-video offers).
#include "race/race_ui.h"

#include <cstdio>

#include "frontend/level_fail_page_handler.h"
#include "frontend/lvl_complete_page_handler.h"
#include "platform/log.h"
#include "race/race_manager.h"
#include "race/race_ui_widgets.h"
#include "race/rank_manager.h"
#include "race/statistics.h"
#include "state/save_keys.h"
#include "state/stored_value.h"
#include "vehicles/camera_manager.h"
#include "vehicles/vehicle_camera.h"

using raceui::rowObject;
using raceui::setShown;
using raceui::setText;

// Set in onCreate(). Users test it for null, as RaceReport::watch() does, which starts the
// countdown on the race manager itself when there is no HUD.
eng::Ref<RaceUI> RaceUI::instance;

namespace raceui {

// A row has no reference to its own object, so it is reached through the parent of its position
// label. A row without that label, or whose label has no parent, gives null even if its other
// labels are set.
eng::GameObject* rowObject(const RaceUI::RacerInfoUI& row) {
    eng::Text* t = row.position.get();
    if (!t) return nullptr;
    eng::Transform* parent = t->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

// The index counts from 0, so the leader is 0. Null covers an index outside the ranking, an entry
// whose racer reference is empty and a racer without Statistics, so callers have one case to
// check.
Statistics* racerAt(const RankManager& rk, int i) {
    if (i < 0 || static_cast<size_t>(i) >= rk.racerRanks.size()) return nullptr;
    eng::GameObject* g = rk.racerRanks[static_cast<size_t>(i)].racer.get();
    return g ? g->getComponent<Statistics>() : nullptr;
}

std::string speedText(float v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 120 gives "120" and 123.5 gives
    // "123.5". Even the largest float, "3.40282e+38", is far shorter than the buffer.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// In a speed trap race the record is what counts, so it follows the name, as in "Ann [123.5 mph]".
// The number is written as stored, with no unit conversion.
std::string nameWithTrapSpeed(const Statistics& s, RaceType type) {
    if (type != RaceType::SpeedTrap) return s.racerDetails.racerName;
    return s.racerDetails.racerName + " [" + speedText(s.speedRecord) + " mph]";
}

}  // namespace raceui

// The strings are the names scene data uses for these fields. They are separate from the member
// names: renaming a member leaves the data valid, while changing a string cuts existing data off
// from its field.
void RaceUI::RacerInfoUI::reflect(eng::FieldList<RacerInfoUI>& r) {
    r.field("position", &RacerInfoUI::position)
        .field("name", &RacerInfoUI::name)
        .field("vehicleName", &RacerInfoUI::vehicleName)
        .field("bestLapTime", &RacerInfoUI::bestLapTime)
        .field("totalTime", &RacerInfoUI::totalTime);
}

// inRaceStandings holds RacerInfoUI rows, so its entries are described by the reflect() of that
// struct above.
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

// The grouped fields such as racingUI, driftUI, vehicleUI and rewardTexts are structs with a
// reflect() of their own, so a new label in one of them is added there and not in this list.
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
        .field("replayButtons", &RaceUI::replayButtons)
        .field("screenFade", &RaceUI::screenFade)
        .field("fadeSpeed", &RaceUI::fadeSpeed)
        .field("fadeOnStart", &RaceUI::fadeOnStart)
        .field("fadeOnExit", &RaceUI::fadeOnExit)
        .field("menuScene", &RaceUI::menuScene)
        .field("canvasObj", &RaceUI::canvasObj)
        .field("LoadingObj", &RaceUI::LoadingObj)
        .field("LvlComplagePageRef", &RaceUI::LvlComplagePageRef)
        .field("LvlFailPageRef", &RaceUI::LvlFailPageRef);
    // These methods can be reached by name, so one that seems to have no caller in the code may
    // still be in use. A changed signature or string affects those users without a compile error
    // at their end.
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
        .method("DisableRacePanelChildren", &RaceUI::DisableRacePanelChildren)
        .method("ReplayView", &RaceUI::ReplayView)
        .method("ReplaySpeed", &RaceUI::ReplaySpeed)
        .method("ReplayPause", &RaceUI::ReplayPause)
        .method("ReplaySlow", &RaceUI::ReplaySlow)
        .method("ReplayRestart", &RaceUI::ReplayRestart)
        .method("ReplayCamera", &RaceUI::ReplayCamera)
        .method("ReplayExit", &RaceUI::ReplayExit);
}

// Covers places 1 to 6 only. Place 0 (never ranked) and 7 or above give no suffix, and the caller
// then leaves its label as it was. The views point to string literals, so they stay valid for the
// whole run.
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
    // Done at creation, ahead of the first frame, so that other objects can already reach the HUD
    // in their own first frame.
    instance = this;
    setShown(LoadingObj, false);
    // The two page handlers are published from the HUD's scene fields. UpdateUIPanels() opens the
    // fail page through this instance, so it has to be set before the first knock-out.
    LvlCompletePageHandler::Instance = LvlComplagePageRef;
    LevelFailPageHandler::Instance = LvlFailPageRef;
    if (eng::Text* label = racingUI.countdown.get()) countDownAnim = label->getComponent<eng::Animator>();
}

// Puts the HUD into its starting state: flags reset, texts emptied, then the layout for the race
// type and last the panel for the current race state. It is meant to run once, since the drift
// layout scales a font size relative to its present value.
void RaceUI::onFirstFrame() {
    getnitrovideo = false;
    shownRaceResults = false;
    if (fadeOnStart && screenFade) startSequence(ScreenFadeOut(fadeSpeed));
    clearTexts();
    configureForRaceType();
    UpdateUIPanels();
    if (eng::Slider* slider = masterVolume.get()) {
        // The slider's listener holds a reference to the HUD and not a bare this, and looks it up
        // on each call, so it does nothing when the HUD is gone.
        eng::Ref<RaceUI> self = this;
        slider->onValueChanged.addListener([self](float) {
            if (RaceUI* ui = self.get()) ui->SetMasterVolFromSlider();
        });
        // The listener is already attached here, so a change raised by setValue() reaches it too.
        // When no stored volume in the range 0 to 1 can be read, the default is used.
        slider->setValue(storedvalue::readFloatIn(savekeys::kMasterVolume, 0, 1).value_or(savekeys::kDefaultMasterVolume));
    }
}

void RaceUI::clearTexts() {
    for (RacerInfoUI& row : startingGrid) {
        // The grid rows' labels are required scene data.
        if (!row.position || !row.name || !row.vehicleName) {
            // An incomplete row is reported and left entirely as it is, and the loop goes on, so
            // one bad row does not keep the others from being cleared. The direct label accesses
            // below rely on this check.
            eng::log::error("RaceUI \"", name(), "\": a startingGrid row lacks its position, name or vehicleName label");
            continue;
        }
        row.position->text.clear();
        row.name->text.clear();
        row.vehicleName->text.clear();
    }
    for (size_t k = 0; k < racingUI.inRaceStandings.size(); ++k) {
        RacerInfoUI& row = racingUI.inRaceStandings[k];
        // Row k always stands for place k + 1, so the number can be written once now. The rows
        // start hidden, so that places without a racer do not show.
        setText(row.position, std::to_string(k + 1));
        if (eng::GameObject* g = rowObject(row)) g->setActive(false);
    }
    // The results rows are cleared through setText with no check or error message, unlike the grid
    // rows, whose labels are required.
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
    // Without a race manager the type is unknown, so the panels stay as the scene has them.
    if (!rm) return;
    const bool drift = rm->_raceType == RaceType::Drift;
    setShown(driftUI.driftPanel, drift);
    // The two results panels exclude each other: a drift race shows points and medals, any other
    // type shows the table of racers.
    setShown(raceResultsPanel, !drift);
    setShown(driftResultsPanel, drift);
    if (drift) {
        // The medal limits do not change during the race, so they are filled in once here.
        setText(driftUI.goldPoints, eng::formatN0(rm->goldDriftPoints));
        setText(driftUI.silverPoints, eng::formatN0(rm->silverDriftPoints));
        setText(driftUI.bronzePoints, eng::formatN0(rm->bronzeDriftPoints));
        dropRankBox();
    }
}

namespace {
// The box a race panel label stands in (its parent), unless it stands on the panel itself.
eng::GameObject* boxOf(const eng::Ref<eng::Text>& label, const eng::GameObject* panel) {
    eng::Transform* parent = label ? label->transform().parent() : nullptr;
    // A label placed directly on the panel has no box. Returning its parent anyway would make
    // dropRankBox() hide the whole race panel.
    return parent && &parent->gameObject() != panel ? &parent->gameObject() : nullptr;
}
}  // namespace

// Must run only once per HUD, because the lap text shrinks relative to its current size: 40
// becomes 30, and a second run would take it to about 22.
void RaceUI::dropRankBox() {
    // A drift race has no place to show (the rank label stays empty): its box goes, the lap
    // box takes its place, and the lap's longer "Lap 1/2" gets a smaller type to fit.
    eng::GameObject* rankBox = boxOf(racingUI.rank, racePanel.get());
    // With no rank box there is no gap to fill, so the lap box and its type size stay unchanged as
    // well.
    if (!rankBox) return;
    eng::GameObject* lapBox = boxOf(racingUI.lap, racePanel.get());
    auto* from = rankBox->getComponent<eng::RectTransform>();
    auto* to = lapBox ? lapBox->getComponent<eng::RectTransform>() : nullptr;
    // Needs a RectTransform on both boxes. If one is missing the lap box stays where it is, but
    // the type still shrinks and the rank box still goes.
    if (from && to) to->anchoredPosition = from->anchoredPosition;
    if (eng::Text* lap = racingUI.lap.get()) lap->fontSize = lap->fontSize * 3 / 4;
    rankBox->setActive(false);
}

// ---- panels ----

void RaceUI::UpdateUIPanels() {
    // Counts every call, including those that return early below without touching a panel.
    ++panelUpdates;
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    const RaceState state = rm->_raceState;
    // Settings is the last state, so values 0 to 8 pass. Anything else would match no entry of the
    // table and hide every panel, so the call returns and leaves the screen as it is.
    if (static_cast<int>(state) < 0 || static_cast<int>(state) > static_cast<int>(RaceState::Settings)) return;
    eng::log::info(toString(state));
    struct Panel {
        RaceState shownIn;
        eng::Ref<eng::GameObject>* panel;
    };
    // Each of the nine states has one panel. A new state needs an entry here, a name in the
    // EnumNames table and, if it is added after Settings, a wider range check above.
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
        // Shows the panel of the current state and hides the others: on Paused the pause panel
        // appears and the race panel goes. On Complete the other eight are hidden while the
        // complete panel is left alone.
        setShown(*p.panel, p.shownIn == state);
    }
    // Without a fail panel in the scene, none of the knock-out steps run, including the camera
    // changes.
    if (state == RaceState::KnockedOut && failRacePanel) {
        VehicleCamera::raceCompleted = true;
        if (LevelFailPageHandler* page = LevelFailPageHandler::Instance.get()) page->Open();
        if (CameraManager* cm = CameraManager::instance.get()) cm->DeActivatePlayerCamera();
        if (Statistics* s = player.get()) {
            // A player knocked out in place 2 gets "2" and "ND". From place 7 on there is no
            // suffix, so only the number is written.
            setText(LFPosTxt, std::to_string(s->rank));
            if (auto suffix = ordinalSuffix(s->rank)) setText(LFPosTypeTxt, std::string(*suffix));
            // The fail page opens with the place the player was knocked out in; a player
            // never ranked (0) has none, and a drift race's rank is its medal, not a place.
            if (s->rank >= 1 && rm->_raceType != RaceType::Drift) setShown(LFPosObj, true);
        }
    }
    // Comes after the loop, so the replay buttons are refreshed once the panels are settled, and
    // only in the two states that end the race.
    if (state == RaceState::Complete || state == RaceState::KnockedOut) refreshReplayButtons();
}
