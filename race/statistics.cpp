/*
 * Follows one racer through a race and decides when its laps, its race or its time are over. On
 * the first frame it collects the route nodes and the checkpoints that matter for the race type,
 * and sets the starting timer. Each frame then advances the route progress, the clocks, the
 * wrong-way watch and the respawn watch, while trigger contacts count laps and checkpoints. The
 * two sides meet in passedAllNodes: GetPath sets it at the end of the route, and the finish line
 * counts a lap only then. NewLap, triggerEntered and the clock can all lead to FinishRace, which
 * acts once.
 */
#include "race/statistics.h"

#include <algorithm>

#include <cmath>

#include "audio/sound_manager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "race/ghost_vehicle.h"
#include "race/hierarchy.h"
#include "race/level_number.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/racer_body.h"
#include "race/track/track_builder.h"
#include "race/rank_manager.h"
#include "state/progression.h"
#include "vehicles/car_controller.h"
#include "vehicles/level_handler.h"
#include "vehicles/opponent_control.h"
#include "vehicles/player_control.h"

namespace {

void showInfo(const std::string& text, float seconds) {
    if (RaceUI* ui = RaceUI::instance.get()) ui->ShowRaceInfo(text, seconds, eng::Color::white());
}

}  // namespace

void Statistics::reflect(eng::FieldList<Statistics>& r) {
    r.field("racerDetails", &Statistics::racerDetails);
    r.field("rank", &Statistics::rank);
    r.field("lap", &Statistics::lap);
    r.field("checkpoint", &Statistics::checkpoint);
    r.field("lapTimeCounter", &Statistics::lapTimeCounter);
    r.field("totalTimeCounter", &Statistics::totalTimeCounter);
    r.field("bestLapCounter", &Statistics::bestLapCounter);
    r.field("registerDistance", &Statistics::registerDistance);
    r.field("currentNodeNumber", &Statistics::currentNodeNumber);
    r.field("finishedRace", &Statistics::finishedRace);
    r.field("knockedOut", &Statistics::knockedOut);
    r.field("speedRecord", &Statistics::speedRecord);
    r.field("respawnCount", &Statistics::respawnCount);
}

void Statistics::onFirstFrame() {
    if (!RaceManager::instance) {
        // Without a race manager there are no rules, route or timers to work with, so the
        // component switches itself off.
        setEnabled(false);
        return;
    }
    FindPath();
    FindCheckpoints();
    Initialize();
}

void Statistics::FindPath() {
    RaceManager* rm = RaceManager::instance.get();
    path.clear();
    for (eng::Transform* t : descendantsOf(rm ? rm->pathContainer.get() : nullptr)) path.emplace_back(t);
    // One flag per node, with the same index as path; GetPath relies on the two having equal
    // length.
    passednodes.assign(path.size(), false);
    // Gives the respawn checks a place to put the racer before any node has been passed.
    lastPassedNode = path.empty() ? nullptr : path.front();
    if (path.empty()) eng::log::warning("Statistics \"", name(), "\": the race manager's pathContainer has no route nodes");
}

void Statistics::FindCheckpoints() {
    RaceManager* rm = RaceManager::instance.get();
    checkpoints.clear();
    if (rm && rm->checkpointContainer) {
        for (Checkpoint* c : rm->checkpointContainer->gameObject().getComponentsInChildren<Checkpoint>()) {
            // Only the kind of checkpoint that the race type uses is kept. In other race types the
            // list stays empty, so touching a checkpoint registers nothing.
            if ((rm->_raceType == RaceType::SpeedTrap && c->checkpointType == CheckpointType::Speedtrap) ||
                (rm->_raceType == RaceType::Checkpoints && c->checkpointType == CheckpointType::TimeCheckpoint))
                checkpoints.emplace_back(&c->transform());
        }
    }
    passedcheckpoints.assign(checkpoints.size(), false);
}

void Statistics::Initialize() {
    RaceManager* rm = RaceManager::instance.get();
    lap = 1;
    if (!rm) return;
    // In checkpoint races the computer racers start with 10 s more than the player: an initial
    // time of 30 gives them 40.
    if (rm->_raceType == RaceType::Checkpoints)
        lapTimeCounter = isPlayer() ? rm->initialCheckpointTime : rm->initialCheckpointTime + 10.0f;
    else if (rm->_raceType == RaceType::Elimination)
        lapTimeCounter = rm->eliminationTime;
    else if (rm->_raceType == RaceType::Drift && rm->timeLimit)
        lapTimeCounter = rm->driftTimeLimit;
    infiniteLaps = rm->_raceType == RaceType::TimeTrial;
}

void Statistics::onFrame() {
    // The order matters: the respawn check comes last because it uses the lastPassedNode and
    // goingWrongway worked out before it.
    GetPath();
    CalculateRaceTimes();
    CheckForWrongway();
    CheckForRespawn();
}

void Statistics::GetPath() {
    if (path.empty() || !target) return;
    // currentNodeNumber is a reflected field and can hold a value outside the route, so it is
    // brought back to 0 before it is used as an index.
    if (currentNodeNumber < 0 || currentNodeNumber >= static_cast<int>(path.size())) currentNodeNumber = 0;
    eng::Transform* node = path[static_cast<size_t>(currentNodeNumber)].get();
    // The look-ahead target is measured against the node, not the truck itself, so a node can
    // count as passed before the truck reaches it.
    if (node && target->inverseTransformPoint(node->position()).magnitude() <= registerDistance) {
        const int passed = currentNodeNumber;
        ++currentNodeNumber;
        passednodes[static_cast<size_t>(passed)] = true;
        // Stores the node before the one just registered, since the truck may still be behind the
        // latter. Registering node 5 stores node 4, and registering node 0 stores the last node of
        // the route.
        lastPassedNode = passed == 0 ? path.back() : path[static_cast<size_t>(passed - 1)];
    }
    // Nodes register one at a time in route order, so the last node's flag shows that the route
    // was followed to its end. It stays set until NewLap clears it, even if the look-ahead point
    // has already started the next round.
    passedAllNodes = passednodes.back();
    if (currentNodeNumber >= static_cast<int>(path.size())) currentNodeNumber = 0;
}

void Statistics::CalculateRaceTimes() {
    if (finishedRace) return;
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    if (rm->raceStarted && !knockedOut) {
        const float dt = eng::Time::frameTime();
        lapElapsed_ += dt;
        if (rm->timerType == TimerType::CountUp) {
            lapTimeCounter += dt;
        } else {
            lapTimeCounter -= dt;
            // Running out of time knocks a racer out in checkpoint races and finishes a drift
            // race. For other count-down races nothing happens here and the counter goes on below
            // zero.
            if (lapTimeCounter <= 0) {
                if (rm->_raceType == RaceType::Checkpoints) {
                    knockedOut = true;
                    rm->KnockoutRacer(this, false);
                } else if (rm->_raceType == RaceType::Drift && !knockedOut && !finishedRace) {
                    FinishRace();
                }
            }
        }
        totalTimeCounter += dt;
    }
    // The texts are refreshed before the start as well, so the initial time can be shown. In
    // count-up races NewLap copies currentLapTime as the text of the finished lap.
    currentLapTime = RaceManager::FormatTime(lapTimeCounter);
    totalRaceTime = RaceManager::FormatTime(totalTimeCounter);
}

void Statistics::onTriggerEnter(eng::Collider& other) { triggerEntered(other.gameObject()); }

void Statistics::triggerEntered(eng::GameObject& other) {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    if (other.compareTag("FinishLine") || other.compareTag("Finish")) {
        // A crossing without the whole route behind it is ignored, such as the one just after the
        // start or a second one made by turning round on the line.
        if (passedAllNodes) NewLap();
    }
    if (other.compareTag("FinishPoint") && isPlayer() && lap == rm->totalLaps)
        if (LevelHandler* lh = LevelHandler::Instance.get()) lh->ShowFinishObj();
    // Time trials have no last lap, whatever the lap count says.
    if (!infiniteLaps && lap > rm->totalLaps && !knockedOut && !finishedRace) FinishRace();
    if (other.getComponent<Checkpoint>()) {
        Checkpoint* c = other.getComponent<Checkpoint>();
        // The flag lets a checkpoint count once per lap, however often the racer touches it;
        // NewLap clears the flags.
        for (size_t k = 0; k < checkpoints.size(); ++k) {
            if (checkpoints[k].get() == &other.transform() && !passedcheckpoints[k]) {
                passedcheckpoints[k] = true;
                RegisterCheckpoint(c->checkpointType, c->timeToAdd);
            }
        }
        if (isPlayer())
            if (LevelHandler* lh = LevelHandler::Instance.get()) lh->HideStartObj();
    }
}

void Statistics::NewLap() {
    if (finishedRace || knockedOut) return;
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    const bool countDown = rm->timerType == TimerType::CountDown;
    // In count-down races the lap timer holds the time left, not the lap's time; the lap
    // values (last, best, saved best) use the time the lap took, so a quicker lap is always
    // the better one and no value is negative.
    prevLapCounter = countDown ? lapElapsed_ : lapTimeCounter;
    prevLapTime = countDown ? RaceManager::FormatTime(prevLapCounter) : currentLapTime;
    lapTimes.push_back(lapElapsed_);
    // Has to follow the assignment of prevLapCounter, which it compares with the best lap so far.
    CheckForBestTime();
    std::fill(passednodes.begin(), passednodes.end(), false);
    std::fill(passedcheckpoints.begin(), passedcheckpoints.end(), false);
    passedAllNodes = false;
    ++lap;
    if (!infiniteLaps) {
        // lap has already been raised here. With 3 laps in total, going from 2 to 3 shows the
        // message and going from 3 to 4 finishes the race.
        if (lap == rm->totalLaps && isPlayer() && rm->showRaceInfoMessages) showInfo("Final Lap!", 2.0f);
        if (lap > rm->totalLaps && !knockedOut && !finishedRace) FinishRace();
    }
    // A count-down timer runs on across laps, as it holds the time left; only a count-up timer
    // starts again.
    if (!countDown) lapTimeCounter = 0;
    lapElapsed_ = 0;
    if (rm->_raceType == RaceType::LapKnockout) {
        RankManager* rk = RankManager::instance.get();
        // The last but one racer to complete the lap decides it: with currentRacers at 6, the
        // racer ranked 5 crossing the line knocks out whoever is in last place.
        if (rk && rank == rk->currentRacers - 1) {
            Statistics* last = rm->GetLastPlace();
            if (last && !last->finishedRace && !last->knockedOut) rm->KnockoutRacer(last, false);
        }
    }
}

void Statistics::CheckForBestTime() {
    RaceManager* rm = RaceManager::instance.get();
    // Zero stands for no best lap yet. A lap exactly equal to the best takes none of the branches,
    // so the ghost is left untouched.
    if (bestLapCounter == 0) {
        bestLapCounter = prevLapCounter;
        bestLapTime = RaceManager::FormatTime(bestLapCounter);
        GhostVehicleLogic(true, false);
    } else if (prevLapCounter < bestLapCounter) {
        bestLapCounter = prevLapCounter;
        bestLapTime = RaceManager::FormatTime(bestLapCounter);
        GhostVehicleLogic(false, true);
    } else if (prevLapCounter > bestLapCounter) {
        GhostVehicleLogic(false, false);
    }
    if (!isPlayer() || !rm) return;
    const float lapTime = std::fabs(prevLapCounter);
    // The update stands first in the condition so that the saved best time is updated even when
    // race messages are switched off. It is separate from bestLapCounter, which covers this race
    // only.
    if (progression::updateBestTime(rm->_raceType, raceLevelNumber(), lapTime, RaceManager::FormatTime(lapTime)) &&
        rm->showRaceInfoMessages)
        showInfo("New best time!", 2.0f);
}

void Statistics::GhostVehicleLogic(bool firstLap, bool beatLastLap) {
    RaceManager* rm = RaceManager::instance.get();
    GhostVehicle* ghost = getComponent<GhostVehicle>();
    if (!rm || !rm->enableGhostVehicle || !ghost) return;
    // A lap kept from an earlier race of this level counts as the best so far: only a faster
    // one replaces it.
    if (firstLap || beatLastLap) ghost->LapDriven(prevLapCounter);
    else ghost->UseCachedValues();
    rm->CreateGhostVehicle(&gameObject());
    // Cleared last, once the lap has been handed over and the ghost created from this racer, so
    // that the next lap starts with fresh values.
    ghost->ClearValues();
}

void Statistics::RegisterCheckpoint(CheckpointType type, float timeAdd) {
    if (finishedRace || knockedOut) return;
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    race::SoundManager* sm = race::SoundManager::instance.get();
    if (type == CheckpointType::Speedtrap) {
        if (rm->_raceType != RaceType::SpeedTrap) return;
        Car_Controller* car = getComponent<Car_Controller>();
        const float speed = car ? car->currentSpeed : 0.0f;
        // Speeds are summed over the traps, not averaged: passing at 60 and then 75 gives 135.
        speedRecord += speed;
        if (isPlayer()) {
            if (sm) sm->PlayDefaultSound(sm->defaultSounds.speedTrapSound);
            if (rm->showRaceInfoMessages) showInfo("+ " + eng::formatFloat(speed) + " mph", 1.0f);
        }
    } else {
        ++checkpoint;
        if (isPlayer()) {
            lapTimeCounter += timeAdd;
            if (sm) sm->PlayDefaultSound(sm->defaultSounds.checkpointSound);
            if (rm->showRaceInfoMessages) showInfo("+ " + RaceManager::FormatTime(timeAdd), 1.0f);
        } else {
            // The 10 s bonus applies at each time checkpoint, on top of the longer start: a
            // timeAdd of 15 gives the player 15 and a computer racer 25.
            lapTimeCounter += timeAdd + 10.0f;
        }
    }
}

void Statistics::FinishRace() {
    if (finishedRace) return;
    // Set before anything else, so that a second call from a trigger or the clock returns at once
    // and the race is not ended twice.
    finishedRace = true;
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    if (isPlayer()) {
        rm->SoundSFX("Win");
        rm->EndRace(rank);
    }
    // The finished truck either drives on under the AI driver or has its input taken away.
    if (rm->continueAfterFinish) AIMode();
    else rm->DisableRacerInput(&gameObject());
}

void Statistics::AIMode() {
    PlayerControl* pc = getComponent<PlayerControl>();
    // A racer without player controls is left as it is. Otherwise they are switched off before the
    // AI driver is enabled, so that the two never steer together.
    if (!pc) return;
    pc->setEnabled(false);
    OpponentControl* oc = getComponent<OpponentControl>();
    if (!oc) oc = gameObject().addComponent<OpponentControl>();
    oc->setEnabled(true);
}

void Statistics::PlayerMode() {
    OpponentControl* oc = getComponent<OpponentControl>();
    // The mirror of AIMode: with no AI driver on the truck there is nothing to take over from, and
    // the controls stay as they are.
    if (!oc) return;
    oc->setEnabled(false);
    PlayerControl* pc = getComponent<PlayerControl>();
    if (!pc) pc = gameObject().addComponent<PlayerControl>();
    pc->setEnabled(true);
}

void Statistics::CheckForWrongway() {
    if (!target) return;
    // The difference is not wrapped to 180 degrees, so the band below has to allow for that.
    // Headings of 10 and 350 are 20 degrees apart but give 340, which falls outside it; 10 and 200
    // give 190, which counts as the wrong way.
    const float d = std::fabs(target->rotation().yaw() - transform().rotation().yaw());
    // Read before the timer is updated, so the flag follows the timer by one frame, both when it
    // rises and when it clears.
    goingWrongway = wrongwayTimer >= 1.0f;
    if (d >= 120 && d <= 230 && racerSpeed() >= 5) wrongwayTimer += eng::Time::frameTime();
    else wrongwayTimer = 0;
}

void Statistics::CheckForRespawn() {
    if (finishedRace && knockedOut) return;
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    // A racer that left the world (off the edge of the ground, through a gap) would fall for
    // ever and its race could never end: it goes back on the last node at once.
    fallCooldown = std::max(0.0f, fallCooldown - eng::Time::frameTime());
    // With the node at height 12 and a depth of 30, the racer is put back once it is below -18.
    // The cooldown stops a new fall respawn from starting on each of the next frames.
    if (lastPassedNode && fallCooldown <= 0 &&
        transform().position().y < lastPassedNode->position().y - fallRespawnDepth) {
        rm->RespawnRacer(&gameObject(), lastPassedNode.get(), 3.0f);
        fallCooldown = 1.0f;
        reviveTimer = 0;
        return;
    }
    // A racer thrown over a barrier (a pile-up can launch a truck) drives round the outside of
    // the wall for ever: it keeps moving and gains route progress, but it never crosses the
    // finish trigger again. Twice in a row outside, half a second apart, puts it back.
    courseCheckTimer -= eng::Time::frameTime();
    if (lastPassedNode && courseCheckTimer <= 0) {
        // Looking every half second also limits the search for the track and its nearest point,
        // which would be costly per racer and frame.
        courseCheckTimer = 0.5f;
        outsideChecks = outsideBarriers() ? outsideChecks + 1 : 0;
        if (outsideChecks >= 2) {
            rm->RespawnRacer(&gameObject(), lastPassedNode.get(), 3.0f);
            outsideChecks = 0;
            reviveTimer = 0;
            return;
        }
    }
    // Rolled over: the roll angle between 80 and 280 degrees. The Euler angles cost
    // trigonometry, so they are only worked out when the truck's up leans far: with up.y
    // above 0.2 the roll is within 80 degrees of level (up.y = cos roll * cos pitch).
    const eng::Quat q = transform().localRotation();
    bool rolled = false;
    // This is the height of the truck's up direction: 1 when level, 0 on its side. The cosine of
    // 80 degrees is about 0.17, so the limit of 0.2 misses no roll that the exact test would
    // accept.
    if (1 - 2 * (q.x * q.x + q.z * q.z) <= 0.2f) {
        const float roll = transform().localEulerAngles().z;
        rolled = roll > 80 && roll < 280;
    }
    const bool stuck = rolled || (rm->forceWrongwayRespawn && goingWrongway);
    if (!stuck) {
        reviveTimer = 0;
        return;
    }
    // The stuck time must be unbroken, as one good frame sets it to 0. Driving the wrong way takes
    // about 6 s to lead to a respawn: 1 s until goingWrongway is set, then these 5.
    reviveTimer += eng::Time::frameTime();
    if (reviveTimer >= 5.0f) {
        rm->RespawnRacer(&gameObject(), lastPassedNode.get(), 3.0f);
        reviveTimer = 0;
    }
}

bool Statistics::outsideBarriers() const {
    const race::TrackBuilder* track = eng::findObjectOfType<race::TrackBuilder>();
    const race::TrackData* data = track ? track->data() : nullptr;
    if (!data || data->size() == 0) return false;
    float lateral = 0;
    // nearest returns the index of the track point and writes the sideways offset, whose sign
    // tells the side: above zero is right.
    const int i = data->nearest(transform().position(), &lateral);
    // The body's centre past the wall's outer face, with a metre to spare for a truck pressed
    // against it at an angle.
    const float wall = (lateral > 0 ? data->barrierRight(i) : data->barrierLeft(i)) + data->barrierThickness;
    // With a barrier at 8 m and a thickness of 0.5, the limit is 9.5: an offset of -9 still counts
    // as inside and -10 as outside.
    return std::fabs(lateral) > wall + 1.0f;
}

float Statistics::racerSpeed() const { return racer_body::speed(gameObject()); }
