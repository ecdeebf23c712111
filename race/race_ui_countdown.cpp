// The HUD's timed sequences: race information lines, the countdown label and the screen
// fades at the start and on leaving the scene.
#include <algorithm>

#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/race_ui_widgets.h"
#include "vehicles/camera_manager.h"

using raceui::setShown;
using raceui::setText;

void RaceUI::ShowRaceInfo(const std::string& info, float time, eng::Color c) { startSequence(RaceInfo(info, time, c)); }

// This is a plain function, not a coroutine, so the line goes into the log at the call itself,
// even when the label is missing or busy. Lines taken later from the waiting list start through
// showInfoLine and are not logged twice.
eng::Sequence RaceUI::RaceInfo(std::string info, float time, eng::Color c) {
    infoLog.push_back({info, time, c});
    if (infoLog.size() > 64) infoLog.pop_front();
    return showInfoLine(std::move(info), time, c);
}

// The label's own text is the busy flag: non-empty means another line is on screen, so the new one
// is parked in raceInfos.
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
        // Two alpha units per second, so the line takes about half a second to vanish. The label
        // is fetched again after each wait because it may have been destroyed meanwhile.
        c.a -= 2 * eng::Time::frameTime();
        if ((label = racingUI.raceInfo.get())) label->color = c;
        co_await eng::nextFrame();
    }
    // Clearing the text frees the label. It must come before the next line starts, which would
    // otherwise find the label busy and park itself again.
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

// At the default fadeSpeed of 0.5 the fade lasts about two seconds. The clamp keeps the last step
// from writing a negative alpha.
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

// Progress is counted in a local alpha, not read from the image, so the scene still loads if the
// image disappears midway. leaveTo passes 2 * fadeSpeed, which is 1.0 by default: about one
// second.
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
