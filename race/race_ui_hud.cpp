// The HUD's live texts, pulled every frame from the player's statistics, the race manager
// and the ranking: race panel, speed gauge, starting grid, standings and wrong way.
#include <algorithm>

#include "platform/math.h"
#include "race/drift_point_controller.h"
#include "race/level_number.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/race_ui_widgets.h"
#include "race/rank_manager.h"
#include "race/replay_manager.h"
#include "race/statistics.h"
#include "state/progression.h"
#include "vehicles/car_controller.h"

using raceui::nameWithTrapSpeed;
using raceui::racerAt;
using raceui::rowObject;
using raceui::setText;
using raceui::speedText;

// ---- every frame ----

void RaceUI::onFrame() {
    // Runs before the player lookup, so the back key also works while no player has been found.
    backFromPausePages();
    // The lookup repeats every frame until an object tagged "Player" has a Statistics component.
    // The frame that finds it still returns, so the first texts appear one frame later. A drift
    // controller set in the scene is replaced only when the player object carries its own.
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

// Falls back to dashes until a previous lap time exists, so the label keeps its "Last" prefix from
// the start.
std::string RaceUI::GetPrevLapTime() const {
    const Statistics* s = player.get();
    if (!s || s->prevLapTime.empty()) return "Last --:--:--";
    return "Last " + s->prevLapTime;
}

std::string RaceUI::GetBestLapTime() const {
    // The level's best lap is saved under the race type and the level number; the readout
    // uses the same key (the scene name was never written by anyone).
    RaceManager* rm = RaceManager::instance.get();
    // Without a race manager there is no race type to build the key from, so dashes are shown.
    if (!rm) return "Best --:--:--";
    return "Best " + progression::bestTimeText(rm->_raceType, raceLevelNumber());
}

// Works in two passes: the race type picks the wording of the race panel, then the race state
// picks which further panel is refreshed. Labels a type has no use for are written as empty, so no
// stale text stays in them.
void RaceUI::refreshRaceTexts() {
    RaceManager* rm = RaceManager::instance.get();
    Statistics* s = player.get();
    if (!rm || !s) return;
    RankManager* rk = RankManager::instance.get();
    const std::string r = std::to_string(s->rank);
    // The total is currentRacers, while the grid and standings loops run over totalRacers.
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
        // The total covers the whole race, not one lap: 5 checkpoints over 3 laps give "/15".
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
        // Shows the race manager's elimination counter here instead of the player's lap time.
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
        if (DriftPointController* d = driftpointcontroller.get()) {
            setText(driftUI.totalDriftPoints, eng::formatN0(d->totalDriftPoints) + " Pts");
            // Blank while no points are being collected; likewise the multiplier below appears
            // only above 1, as in "x 2".
            setText(driftUI.currentDriftPoints, d->currentDriftPoints > 0 ? "+ " + eng::formatN0(d->currentDriftPoints) + " Pts" : "");
            setText(driftUI.driftMultiplier, d->driftMultiplier > 1 ? "x " + std::to_string(d->driftMultiplier) : "");
        }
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
    // Panels are refreshed only in the state that shows them; other states need nothing beyond the
    // texts above.
    switch (rm->_raceState) {
    case RaceState::StartingGrid: refreshStartingGrid(); break;
    case RaceState::Racing:
        refreshStandings();
        refreshWrongWay();
        break;
    case RaceState::Complete:
        // Both calls repeat every frame while the race is complete. ShowRaceResults returns at
        // once after its first full pass, so coins are paid once, and until every racer is ranked
        // it simply tries again. ShowDriftResults rewrites its texts each time but opens its panel
        // once.
        if (rm->_raceType == RaceType::Drift) ShowDriftResults();
        else ShowRaceResults();
        break;
    case RaceState::Replay:
        if (eng::Image* bar = progressBar.get())
            if (ReplayManager* rp = ReplayManager::instance.get()) bar->fillAmount = rp->ReplayPercent;
        break;
    default: break;
    }
}

// Does nothing unless the player object carries a Car_Controller.
void RaceUI::refreshSpeedGauge() {
    Statistics* s = player.get();
    Car_Controller* car = s ? s->getComponent<Car_Controller>() : nullptr;
    if (!car) return;
    const std::string speed = speedText(car->currentSpeed) + (car->_speedUnit == SpeedUnit::MPH ? "MPH" : "KPH");
    setText(vehicleUI.currentSpeed, speed);
    setText(vehicleUI.currentGear, std::to_string(car->currentGear));
    if (eng::RectTransform* needle = vehicleUI.needle.get()) {
        // maxNeedleAngle serves as both speed divisor and end angle. With the defaults, speed 110
        // gives 110 / 220 * 0.85 = 0.425, and the needle stands at -20 + 240 * 0.425 = 82 degrees.
        // The clamp pins it at 220 from a speed of about 259 upwards.
        const float t = car->currentSpeed / vehicleUI.maxNeedleAngle * vehicleUI.rotationMultiplier;
        vehicleUI.needleRotation = eng::lerp(vehicleUI.minNeedleAngle, vehicleUI.maxNeedleAngle, std::clamp(t, 0.0f, 1.0f));
        eng::Transform& tr = needle->transform();
        const eng::Vec3 e = tr.localEulerAngles();
        // Only z is turned, and negated; x and y keep the angles set in the scene.
        tr.setLocalEulerAngles({e.x, e.y, -vehicleUI.needleRotation});
    }
    if (eng::Image* bar = vehicleUI.nitroBar.get()) bar->fillAmount = car->nitroCapacity;
}

void RaceUI::refreshStartingGrid() {
    RankManager* rk = RankManager::instance.get();
    if (!rk || startingGrid.empty()) return;
    // Bounded by both racers and rows, so spare rows keep their content and surplus racers are
    // left out. The number written is the racer's own rank, not the row index.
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
    // A race with a single racer has no standings to show; RefreshInRaceStandings applies the same
    // limit before showing rows.
    if (!rk || !rm || racingUI.inRaceStandings.empty() || rk->totalRacers < 2) return;
    const int rows = static_cast<int>(racingUI.inRaceStandings.size());
    // A player ranked below the last row still sees their own place: the last row shows them
    // under their own number instead of the racer at that place.
    int playerIndex = -1;
    // Stays at -1 when there is no player or the player is not in the ranking; playerBelow is then
    // false and the rows simply follow the ranking.
    for (int i = 0; i < rk->totalRacers && player; ++i)
        if (racerAt(*rk, i) == player.get()) {
            playerIndex = i;
            break;
        }
    // With 4 rows and the player at index 6, row 3 shows the player as "7" and the racer at index
    // 3 is left out. At index 3 the player fits, and no row is replaced.
    const bool playerBelow = playerIndex >= rows;
    for (int i = 0; i < rk->totalRacers && i < rows; ++i) {
        const bool playerRow = playerBelow && i == rows - 1;
        Statistics* s = playerRow ? player.get() : racerAt(*rk, i);
        // A gap in the ranking ends the refresh; the rows from there on keep their previous texts.
        if (!s) break;
        RacerInfoUI& row = racingUI.inRaceStandings[static_cast<size_t>(i)];
        setText(row.position, std::to_string((playerRow ? playerIndex : i) + 1));
        setText(row.name, nameWithTrapSpeed(*s, rm->_raceType));
        // Colours are set again on every refresh because the player moves between rows, and a row
        // they leave must return to the normal colour.
        const eng::Color c = s == player.get() ? racingUI.playerColor : racingUI.normalColor;
        if (eng::Text* t = row.position.get()) t->color = c;
        if (eng::Text* t = row.name.get()) t->color = c;
    }
}

// Shows one row per racer, as far as there are rows, and never hides one. The call is counted even
// when it returns early.
void RaceUI::RefreshInRaceStandings() {
    ++standingsRefreshes;
    RankManager* rk = RankManager::instance.get();
    if (!rk || rk->totalRacers < 2) return;
    for (size_t i = 0; i < racingUI.inRaceStandings.size() && static_cast<int>(i) < rk->totalRacers; ++i)
        if (eng::GameObject* g = rowObject(racingUI.inRaceStandings[i])) g->setActive(true);
}

void RaceUI::refreshWrongWay() {
    // With no player this is false, so the text is cleared and the image switched off.
    const bool wrong = player && player->goingWrongway;
    setText(racingUI.wrongwayText, wrong ? "Wrong Way!" : "");
    if (eng::Image* img = racingUI.wrongwayImage.get()) img->setEnabled(wrong);
}
