/*
 * Scores drifting as a small state machine in onFrame: a drift grows, waits out its grace time, is
 * banked, and then nothing happens until the next one. Banking and failing both end in resetDrift,
 * so neither leaves points behind for the next drift. Collisions arrive outside the frame step and
 * can empty a drift whose grace time is still running. countedLastDrift makes the end of the grace
 * time bank once.
 */
#include "race/drift_point_controller.h"

#include "platform/physics.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/statistics.h"
#include "vehicles/car_controller.h"

void DriftPointController::reflect(eng::FieldList<DriftPointController>& r) {
    r.field("drifting", &DriftPointController::drifting)
        .field("minDriftSpeed", &DriftPointController::minDriftSpeed)
        .field("driftSuccessTime", &DriftPointController::driftSuccessTime)
        .field("multiplyRate", &DriftPointController::multiplyRate)
        .field("maxMultiply", &DriftPointController::maxMultiply)
        .field("driftMultiplier", &DriftPointController::driftMultiplier)
        .field("totalDriftPoints", &DriftPointController::totalDriftPoints)
        .field("currentDriftPoints", &DriftPointController::currentDriftPoints)
        .field("currentDriftTime", &DriftPointController::currentDriftTime)
        .field("bestDrift", &DriftPointController::bestDrift)
        .field("longestDrift", &DriftPointController::longestDrift);
}

void DriftPointController::onFirstFrame() {
    stats = getComponent<Statistics>();
    controller = getComponent<Car_Controller>();
    rigid = getComponent<eng::Rigidbody>();
    // The first multiplier step is due after one full multiplyRate of drifting, the same start
    // that resetDrift restores.
    lastMultiply = multiplyRate;
    countedLastDrift = true;
}

void DriftPointController::onFrame() {
    const RaceManager* rm = RaceManager::instance.get();
    if (!rm || rm->_raceState != RaceState::Racing) return;
    const float dt = eng::Time::frameTime();
    const float speed = rigid ? rigid->velocity().magnitude() * 2.237f : 0.0f;
    const bool wrongWay = stats && stats->goingWrongway;
    if (drifting && speed > minDriftSpeed && !wrongWay) {
        // On a penalty surface a slide neither grows nor runs its grace time.
        if (controller && controller->onPenaltySurface) return;
        countedLastDrift = false;
        currentDriftPoints += 500 * dt;
        currentDriftTime += dt;
        // Sliding again restarts the grace time but leaves points and time alone, which is how two
        // slides less than driftSuccessTime apart count as one drift.
        driftSuccessCounter = 0;
        CountDriftMultiplier();
    } else if (driftSuccessCounter < driftSuccessTime) {
        driftSuccessCounter += dt;
    } else if (!countedLastDrift) {
        countedLastDrift = true;
        SuccessfulDrift();
    } else {
        return;
    }
    // The drift in progress at the finish is banked once.
    if (stats && stats->finishedRace && currentDriftPoints > 0 && !countedFinalDrift) {
        countedFinalDrift = true;
        SuccessfulDrift();
    }
}

void DriftPointController::CountDriftMultiplier() {
    // With a rate of 5 the multiplier becomes 2 just past 5 s and 3 just past 10 s. At most one
    // step is taken per call.
    if (driftMultiplier < maxMultiply && currentDriftTime > lastMultiply) {
        ++driftMultiplier;
        lastMultiply += multiplyRate;
    }
}

void DriftPointController::SuccessfulDrift() {
    // A drift thrown away during its grace time still reaches this call with zero points;
    // returning here avoids a "+ 0" message.
    if (currentDriftPoints <= 0) return;
    if (currentDriftTime > longestDrift) longestDrift = currentDriftTime;
    const float earned = currentDriftPoints * static_cast<float>(driftMultiplier);
    if (earned > bestDrift) bestDrift = earned;
    show("+ " + eng::formatN0(earned), eng::Color::green());
    // The total takes whole points only: 1250.8 points at multiplier 2 add 2500, while bestDrift
    // and the message work from 2501.6.
    totalDriftPoints += static_cast<float>(driftMultiplier) * static_cast<float>(static_cast<long long>(currentDriftPoints));
    resetDrift();
}

void DriftPointController::FailedDrift() {
    show("Drift Failed!", eng::Color::red());
    resetDrift();
}

void DriftPointController::resetDrift() {
    currentDriftPoints = 0;
    currentDriftTime = 0;
    driftMultiplier = 1;
    lastMultiply = multiplyRate;
}

void DriftPointController::show(const std::string& text, eng::Color c) {
    lastMessage = text;
    if (RaceUI* ui = RaceUI::instance.get()) ui->startSequence(ui->ShowDriftRaceInfo(text, c));
}

void DriftPointController::onCollisionEnter(const eng::Collision& c) { collided(c.relativeVelocity.magnitude()); }

void DriftPointController::collided(float relativeSpeed) {
    const float now = eng::Time::gameTime();
    // One crash can report several contacts, so further ones are ignored for a second. The window
    // opens before the speed is tested, so a light touch opens it too.
    if (now <= lastcrash) return;
    lastcrash = now + 1;
    if (currentDriftTime > 0 && relativeSpeed >= 5) FailedDrift();
}
