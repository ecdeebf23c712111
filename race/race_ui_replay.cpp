// RaceUI: the replay panel's buttons (camera, speeds, pause, slow motion, restart, exit) and
// the results' replay buttons. The replay itself is the race's ReplayManager; the HUD only
// moves its own pages out of the replay's way and back.

#include "frontend/level_fail_page_handler.h"
#include "frontend/lvl_complete_page_handler.h"
#include "race/race_ui.h"
#include "race/race_ui_widgets.h"
#include "race/replay_manager.h"
#include "vehicles/camera_manager.h"

using namespace raceui;

namespace {

ReplayManager* replay() { return ReplayManager::instance.get(); }

}  // namespace

void RaceUI::refreshReplayButtons() {
    const ReplayManager* rp = replay();
    const bool something = rp && rp->GetTotalFrames() > 1 && !rp->isRecording();
    for (const auto& b : replayButtons) setShown(b, something);
}

void RaceUI::ReplayView() {
    ReplayManager* rp = replay();
    if (!rp || rp->GetTotalFrames() < 2) return;
    buttonSound();
    // The race end pages are not in the race states' panel table: they step aside here.
    hiddenForReplay_.clear();
    auto hide = [&](eng::GameObject* page) {
        if (page && page->activeSelf()) {
            page->setActive(false);
            hiddenForReplay_.emplace_back(page);
        }
    };
    if (LvlCompletePageHandler* p = LvlComplagePageRef.get()) hide(&p->gameObject());
    if (LevelFailPageHandler* p = LvlFailPageRef.get()) hide(&p->gameObject());
    hide(raceCompletePanel.get());
    rp->ViewReplay();
}

void RaceUI::ReplaySpeed(int speed) {
    if (ReplayManager* rp = replay()) rp->AdjustPlaybackSpeed(speed);
}

void RaceUI::ReplayPause() {
    if (ReplayManager* rp = replay()) rp->PauseReplay();
}

void RaceUI::ReplaySlow() {
    if (ReplayManager* rp = replay()) rp->SlowMotion();
}

void RaceUI::ReplayRestart() {
    if (ReplayManager* rp = replay()) rp->RestartReplay();
}

void RaceUI::ReplayCamera() {
    if (CameraManager* cm = CameraManager::instance.get()) cm->SwicthBetweenReplayCameras();
}

void RaceUI::ReplayExit() {
    ReplayManager* rp = replay();
    if (!rp) return;
    buttonSound();
    rp->ExitReplay();
    for (const auto& page : hiddenForReplay_) setShown(page, true);
    hiddenForReplay_.clear();
}
