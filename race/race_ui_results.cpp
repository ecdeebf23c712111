// The end of a race on the HUD: the results table, the coin payment and level unlock of a
// finish among the first two, the drift results, the fail panel and the reward lines.
#include <cstdio>

#include "frontend/level_fail_page_handler.h"
#include "frontend/lvl_complete_page_handler.h"
#include "frontend/menu_manager.h"
#include "platform/log.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/race_ui_widgets.h"
#include "race/rank_manager.h"
#include "race/statistics.h"
#include "state/progression.h"
#include "vehicles/camera_manager.h"

using raceui::nameWithTrapSpeed;
using raceui::racerAt;
using raceui::setShown;
using raceui::setText;

namespace {

constexpr const char* kTopTwoReason = "Finish among the Top 2 to unlock the next level.";

bool isAncestor(const eng::Transform& a, const eng::Transform& t) {
    for (const eng::Transform* p = t.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

}  // namespace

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
    setText(driftResults.bestDrift, "Best Drift : " + eng::formatN0(d->bestDrift) + " pts");
    char longest[32];
    std::snprintf(longest, sizeof longest, "%.2f", static_cast<double>(d->longestDrift));
    setText(driftResults.longestDrift, std::string("Longest Drift : ") + longest + " s");
    if (eng::Image* g = driftResults.gold.get()) g->gameObject().setActive(s->rank == 1);
    if (eng::Image* g = driftResults.silver.get()) g->gameObject().setActive(s->rank == 2);
    if (eng::Image* g = driftResults.bronze.get()) g->gameObject().setActive(s->rank > 2);
    // A drift race opens no race end page: its results page is the complete panel, shown here
    // once (a replay hides it, its exit shows it again).
    if (!shownRaceResults) {
        shownRaceResults = true;
        setShown(raceCompletePanel, true);
        refreshReplayButtons();
    }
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
