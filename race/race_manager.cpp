/*
 * Runs a race from setting up the scene to paying the reward. onCreate loads preferences,
 * onFirstFrame adapts the settings to the race type, prepares the route and fills the grid, and
 * Countdown leads to StartRace, which releases the racers. From there _raceState decides what may
 * happen: racers leave through KnockoutRacer, and EndRace closes the race. raceStarted is separate
 * from the state, because the state is already Racing while the countdown runs. The ghost is also
 * made here, as a stripped copy of the player's truck.
 */
#include "race/race_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "audio/bg_sound_manager.h"
#include "audio/sound_manager.h"
#include "monetisation/ad_manager.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/time.h"
#include "race/data_loader.h"
#include "race/drift_point_controller.h"
#include "race/ghost_vehicle.h"
#include "race/hierarchy.h"
#include "race/race_ui.h"
#include "race/racer_body.h"
#include "race/rank_manager.h"
#include "race/replay_manager.h"
#include "race/statistics.h"
#include "race/time_trial_config.h"
#include "race/waypoint_circuit.h"
#include "state/player_data.h"
#include "vehicles/camera_manager.h"
#include "vehicles/car_controller.h"
#include "vehicles/opponent_control.h"
#include "vehicles/player_control.h"
#include "vehicles/truck_paint.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/way_point_generator.h"

eng::Ref<RaceManager> RaceManager::instance;

namespace {

using MusicStart = race::SoundManager::MusicStart;

// The main page runs a race of its own behind the menu, without a player; several steps below
// treat it differently.
bool inMainMenu() { return eng::SceneManager::activeSceneName() == "MainMenu"; }

void showInfo(const std::string& text, float seconds) {
    if (RaceUI* ui = RaceUI::instance.get()) ui->startSequence(ui->RaceInfo(text, seconds, eng::Color::white()));
}

}  // namespace

void RaceManager::reflect(eng::FieldList<RaceManager>& r) {
    r.field("aiDifficulty", &RaceManager::aiDifficulty);
    r.field("_raceType", &RaceManager::_raceType);
    r.field("_raceState", &RaceManager::_raceState);
    r.field("_playerSpawnPosition", &RaceManager::_playerSpawnPosition);
    r.field("_aiSpawnType", &RaceManager::_aiSpawnType);
    r.field("timerType", &RaceManager::timerType);
    r.field("totalLaps", &RaceManager::totalLaps);
    r.field("totalRacers", &RaceManager::totalRacers);
    r.field("playerStartRank", &RaceManager::playerStartRank);
    r.field("countdownFrom", &RaceManager::countdownFrom);
    r.field("countdownDelay", &RaceManager::countdownDelay);
    r.field("countdownTimer", &RaceManager::countdownTimer);
    r.field("initialCheckpointTime", &RaceManager::initialCheckpointTime);
    r.field("driftTimeLimit", &RaceManager::driftTimeLimit);
    r.field("eliminationTime", &RaceManager::eliminationTime);
    r.field("ghostAlpha", &RaceManager::ghostAlpha);
    r.field("goldDriftPoints", &RaceManager::goldDriftPoints);
    r.field("silverDriftPoints", &RaceManager::silverDriftPoints);
    r.field("bronzeDriftPoints", &RaceManager::bronzeDriftPoints);
    r.field("pathContainer", &RaceManager::pathContainer);
    r.field("spawnpointContainer", &RaceManager::spawnpointContainer);
    r.field("checkpointContainer", &RaceManager::checkpointContainer);
    r.field("timeTrialStartPoint", &RaceManager::timeTrialStartPoint);
    r.field("playerCar", &RaceManager::playerCar);
    r.field("playerPointer", &RaceManager::playerPointer);
    r.field("opponentPointer", &RaceManager::opponentPointer);
    r.field("racerName", &RaceManager::racerName);
    r.field("opponentCars", &RaceManager::opponentCars);
    r.field("raceRewards", &RaceManager::raceRewards);
    r.field("opponentNamesList", &RaceManager::opponentNamesList);
    r.field("playerName", &RaceManager::playerName);
    r.field("ghostShader", &RaceManager::ghostShader);
    r.field("ghostMaterial", &RaceManager::ghostMaterial);
    r.field("continueAfterFinish", &RaceManager::continueAfterFinish);
    r.field("showRacerNames", &RaceManager::showRacerNames);
    r.field("showRacerPointers", &RaceManager::showRacerPointers);
    r.field("showRaceInfoMessages", &RaceManager::showRaceInfoMessages);
    r.field("forceWrongwayRespawn", &RaceManager::forceWrongwayRespawn);
    r.field("loadRacePreferences", &RaceManager::loadRacePreferences);
    r.field("allowDuplicateRacers", &RaceManager::allowDuplicateRacers);
    r.field("assignAiRacerNames", &RaceManager::assignAiRacerNames);
    r.field("assignPlayerName", &RaceManager::assignPlayerName);
    r.field("enableGhostVehicle", &RaceManager::enableGhostVehicle);
    r.field("useGhostMaterial", &RaceManager::useGhostMaterial);
    r.field("enableReplay", &RaceManager::enableReplay);
    r.field("autoStartReplay", &RaceManager::autoStartReplay);
    r.field("showStartingGrid", &RaceManager::showStartingGrid);
    r.field("timeTrialAutoDrive", &RaceManager::timeTrialAutoDrive);
    r.field("penalties", &RaceManager::penalties);
    r.field("timeLimit", &RaceManager::timeLimit);
    r.field("aiOnly", &RaceManager::aiOnly);
    r.method("Countdown", &RaceManager::Countdown);
    r.method("PauseRace", &RaceManager::PauseRace);
    r.method("AutoStartReplay", &RaceManager::AutoStartReplay);
    r.method("SoundSFX", &RaceManager::SoundSFX);
}

// ---- on create and first frame ----

void RaceManager::onCreate() {
    instance = this;
    // The flag is process-wide: a race that ended earlier must not stop this race's trucks.
    VehicleCamera::raceCompleted = false;
    // The main page's background race keeps the menu music playing.
    if (!inMainMenu())
        if (BGSoundManager* bg = BGSoundManager::_instance.get()) bg->StopPlaying();
    // Preferences are loaded on creation so that onFirstFrame derives laps, timer and grid from
    // the loaded values.
    if (loadRacePreferences) {
        if (DataLoader* dl = eng::findObjectOfType<DataLoader>()) dl->LoadRacePreferences();
        else eng::log::warning("Add a DataLoader component to your scene to load race preferences!");
    }
}

// Each race type overrides the settings that would contradict it, and only then are route and
// racers set up, since SpawnRacers works from the adjusted counts.
void RaceManager::onFirstFrame() {
    switch (_raceType) {
    case RaceType::Circuit: timerType = TimerType::CountUp; break;
    case RaceType::LapKnockout:
        totalRacers = std::max(totalRacers, 2);
        // One racer goes out per lap, so 6 racers need 5 laps to leave a winner. At least 2 racers
        // keeps this at 1 lap or more.
        totalLaps = totalRacers - 1;
        timerType = TimerType::CountUp;
        break;
    case RaceType::TimeTrial:
        enableReplay = false;
        showStartingGrid = false;
        timerType = TimerType::CountUp;
        totalRacers = 1;
        // Countdown returns at once for a time trial, so music set to start before it would never
        // play; moved to AfterCountdown, it is started by StartRace.
        if (race::SoundManager* sm = race::SoundManager::instance.get())
            if (sm->musicStart == MusicStart::BeforeCountdown) sm->musicStart = MusicStart::AfterCountdown;
        break;
    case RaceType::SpeedTrap: break;
    case RaceType::Checkpoints: timerType = TimerType::CountDown; break;
    case RaceType::Elimination:
        totalRacers = std::max(totalRacers, 2);
        timerType = TimerType::CountDown;
        // The first knock-out comes a full interval after the start, not at once.
        eliminationCounter = eliminationTime;
        break;
    case RaceType::Drift:
        totalRacers = 1;
        showStartingGrid = false;
        timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
        break;
    }
    ConfigureNodes();
    SpawnRacers();
}

void RaceManager::ConfigureNodes() {
    if (!pathContainer) {
        eng::log::error("RaceManager \"", name(), "\": pathContainer is not set; the race has no route");
        return;
    }
    // Turns every node towards the one after it, the last towards the first. RespawnRacer uses a
    // node's rotation, so a racer is set down facing along the route. A route of one node has no
    // other to look at and is left as it is.
    std::vector<eng::Transform*> nodes = descendantsOf(pathContainer.get());
    for (size_t k = 0; k < nodes.size(); ++k) {
        eng::Transform* next = nodes[(k + 1) % nodes.size()];
        if (next != nodes[k]) nodes[k]->lookAt(next->position());
    }
    // A circuit on the container itself is preferred to any other one in the scene. Its last
    // running distance is the length kept as raceDistance.
    WaypointCircuit* circuit = pathContainer->gameObject().getComponent<WaypointCircuit>();
    if (!circuit) circuit = eng::findObjectOfType<WaypointCircuit>();
    if (circuit && circuit->ready()) raceDistance = circuit->distances.back();
    else eng::log::error("RaceManager \"", name(), "\": the route needs a WaypointCircuit with at least 2 waypoints");
}

// Fills the grid slot by slot, with the player at the slot of playerStartRank and AI trucks in the
// others, then refreshes the rank count and the standings and hands out names and pointers.
void RaceManager::SpawnRacers() {
    const bool mainMenu = inMainMenu();
    const bool noPlayer = mainMenu || aiOnly;
    // Only a race with a player needs the player's truck.
    if (!playerCar && !noPlayer) {
        eng::log::error("Please add a player vehicle!");
        return;
    }
    spawnpoints.clear();
    for (eng::Transform* t : descendantsOf(spawnpointContainer.get())) spawnpoints.emplace_back(t);
    if (!mainMenu) {
        // The field cannot exceed the grid: 8 racers on 6 spawn points become 6. The inner max
        // keeps the upper bound at 1 even without spawn points, as clamp needs bounds in order.
        // The player's rank is limited afterwards, against the reduced count.
        totalRacers = std::clamp(totalRacers, 1, std::max(1, static_cast<int>(spawnpoints.size())));
        playerStartRank = std::clamp(playerStartRank, 1, totalRacers);
        totalLaps = std::clamp(totalLaps, 1, 1000);
    } else {
        totalLaps = 500;
        totalRacers = 2;
    }
    if (_playerSpawnPosition == PlayerSpawnPosition::Randomized) playerStartRank = eng::Random::range(1, totalRacers);
    // A race without a player keeps no grid slot for one: the background race has 2 AI racers.
    const int playerSlot = noPlayer ? -1 : playerStartRank - 1;
    // The player's slot is -1 when there is no player, which matches no index in the loop below,
    // so every slot goes to an AI truck.
    const int aiRacers = noPlayer ? totalRacers : totalRacers - 1;
    // Too few different trucks for the grid: 5 AI racers from 3 templates can only be filled by
    // repeating some, so order and uniqueness are given up.
    if (aiRacers > static_cast<int>(opponentCars.size())) {
        _aiSpawnType = AISpawnType::Randomized;
        allowDuplicateRacers = true;
    }
    // Works on a copy, since used templates are taken out below and opponentCars must stay whole.
    // Unset entries are dropped first so that none is picked.
    std::vector<eng::TemplateRef> pool = opponentCars;
    std::erase_if(pool, [](const eng::TemplateRef& t) { return !t; });
    for (int i = 0; i < totalRacers && i < static_cast<int>(spawnpoints.size()); ++i) {
        eng::Transform* slot = spawnpoints[static_cast<size_t>(i)].get();
        if (!slot) continue;
        if (i != playerSlot && !pool.empty()) {
            size_t pick = 0;
            if (_aiSpawnType == AISpawnType::Randomized) pick = static_cast<size_t>(eng::Random::range(0, static_cast<int>(pool.size())));
            eng::instantiate(pool[pick], slot->position(), slot->rotation());
            // In Order mode the pick is always the front entry, and removing it brings the next
            // one forward. In random mode removal is what prevents duplicates. Once the pool is
            // empty, the remaining AI slots stay free.
            if (_aiSpawnType == AISpawnType::Order || !allowDuplicateRacers) pool.erase(pool.begin() + static_cast<long>(pick));
        } else if (i == playerSlot) {
            // A time trial may begin at a point of its own, away from the grid; without one the
            // grid slot is used.
            eng::Transform* at = (_raceType == RaceType::TimeTrial && timeTrialStartPoint) ? timeTrialStartPoint.get() : slot;
            eng::GameObject* player = eng::instantiate(playerCar, at->position(), at->rotation());
            if (!player) continue;
            truckpaint::applySavedPaint(*player, playerCar->path());
            if (_raceType == RaceType::TimeTrial) player->addComponent<TimeTrialConfig>();
            // The game's Time Trial mode races Checkpoints: its laps against the clock get
            // the ghost of the best lap too.
            if ((_raceType == RaceType::TimeTrial || _raceType == RaceType::Checkpoints) && enableGhostVehicle)
                player->addComponent<GhostVehicle>();
            // A truck that already carries a scorer keeps it, as a second one would count every
            // drift twice.
            if (_raceType == RaceType::Drift && !player->getComponent<DriftPointController>())
                player->addComponent<DriftPointController>();
        }
    }
    // The count and the standings are refreshed only after all racers exist.
    if (RankManager* rk = RankManager::instance.get()) rk->RefreshRacerCount();
    if (RaceUI* ui = RaceUI::instance.get()) ui->RefreshInRaceStandings();
    SetRacerPreferences();
}

// Goes through every racer in the scene. The player gets "YOU" and a pointer and is done; the rest
// get a name from the pool, name plate, pointer and difficulty, each as far as the settings ask
// for it.
void RaceManager::SetRacerPreferences() {
    std::vector<Statistics*> racers = eng::findObjectsOfType<Statistics>();
    if (opponentNamesList.empty()) LoadRacerNames();
    for (Statistics* s : racers) {
        eng::GameObject& g = s->gameObject();
        // Copies made from a template carry "(Clone)" in their names, which would otherwise show
        // wherever the object name stands in for a racer name.
        g.setName(ReplaceString(g.name(), "(Clone)"));
        if (g.compareTag("Player")) {
            if (assignPlayerName) s->racerDetails.racerName = "YOU";
            if (showRacerPointers && playerPointer) eng::instantiate(playerPointer, &g);
            continue;
        }
        if (assignAiRacerNames) {
            // An empty pool (no "RacerNames", or fewer names than racers) leaves the name
            // the racer came with.
            if (!opponentNamesList.empty()) {
                const int k = eng::Random::range(0, static_cast<int>(opponentNamesList.size()));
                s->racerDetails.racerName = opponentNamesList[static_cast<size_t>(k)];
                // A name is removed once given, so no two racers get the same entry.
                opponentNamesList.erase(opponentNamesList.begin() + k);
            } else {
                eng::log::warning("RaceManager \"", name(), "\": no racer name left for \"", g.name(), "\"; it keeps its own");
            }
        }
        // Last resort, so that messages and standings have something to show.
        if (s->racerDetails.racerName.empty()) s->racerDetails.racerName = g.name();
        if (showRacerNames && racerName) eng::instantiate(racerName, &g);
        if (showRacerPointers && opponentPointer) eng::instantiate(opponentPointer, &g);
        if (OpponentControl* oc = g.getComponent<OpponentControl>()) oc->SetDifficulty(aiDifficulty);
    }
}

void RaceManager::LoadRacerNames() {
    std::optional<std::string> text = eng::Resources::loadText("RacerNames");
    if (!text) {
        eng::log::warning("RaceManager \"", name(), "\": the text resource \"RacerNames\" is missing; AI racers keep their own names");
        return;
    }
    opponentNames = *text;
    std::istringstream reader(opponentNames);
    std::string line;
    size_t k = 0;
    while (std::getline(reader, line)) {
        // A text with Windows line ends leaves a carriage return on each line, which would become
        // part of the name and make blank lines look filled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        ++k;
        if (opponentNamesList.size() < k) opponentNamesList.push_back(line);
    }
}

// ---- state machine and countdown ----

void RaceManager::SwitchRaceState(RaceState state) {
    // The state is stored before the panels are updated, so the update sees the new one.
    _raceState = state;
    if (RaceUI* ui = RaceUI::instance.get()) ui->UpdateUIPanels();
}

// Counts down one number per tick and then starts the race. From 3, the counter begins at 4, and
// the first tick comes when countdownTimer has run out. Then 3, 2 and 1 appear 2 s apart, "GO!"
// follows about 2 s after the 1, and StartRace runs a second later. A time trial leaves at once,
// with its state unchanged.
eng::Sequence RaceManager::Countdown(float) {
    if (_raceType == RaceType::TimeTrial) co_return;
    SwitchRaceState(RaceState::Racing);
    race::SoundManager* sm = race::SoundManager::instance.get();
    if (sm && sm->musicStart == MusicStart::BeforeCountdown) sm->StartMusic();
    startCountdown = true;
    currentCountdownTime = countdownFrom + 1;
    while (startCountdown) {
        countdownTimer -= eng::Time::frameTime();
        // Looked up anew each frame, because the sequence is suspended in between and the scene's
        // objects may be gone when it resumes.
        RaceUI* ui = RaceUI::instance.get();
        sm = race::SoundManager::instance.get();
        if (currentCountdownTime <= 0) {
            startCountdown = false;
            if (ui) {
                ui->FadeCountdown();
                ui->SetCountDownText("GO!");
            }
            if (sm) sm->PlayDefaultSound(sm->defaultSounds.startRaceSound);
            // "GO!" stands for a second before the trucks are released.
            co_await eng::waitSeconds(1.0f);
            StartRace();
            if (WayPointGenerator* wg = WayPointGenerator::Instance.get()) wg->StartGeneratePoints();
            if (VehicleCamera* vc = VehicleCamera::instance.get()) vc->startRace();
            // Fetched again after the wait, as the pointer from before it may no longer be valid.
            if ((ui = RaceUI::instance.get())) {
                if (ui->canvasObj) ui->canvasObj->setActive(true);
                ui->SetCountDownText("");
            }
            if (CameraManager* cm = CameraManager::instance.get()) cm->ActivatePlayerCamera();
            co_return;
        }
        if (countdownTimer < 0.01f) {
            // Reaching 0 shows nothing here; the next frame takes the branch above and shows
            // "GO!".
            --currentCountdownTime;
            countdownTimer = 2.0f;
            if (currentCountdownTime >= 1) {
                if (ui) {
                    ui->FadeCountdown();
                    if (eng::Text* label = ui->racingUI.countdown.get()) {
                        if (currentCountdownTime == 3 || currentCountdownTime == 1) label->transform().setLocalPosition({0, 0, 0});
                        else if (currentCountdownTime == 2) label->transform().setLocalPosition({300, 0, 0});
                    }
                    ui->SetCountDownText(std::to_string(currentCountdownTime));
                }
                if (sm) sm->PlayDefaultSound(sm->defaultSounds.countdownSound);
            }
        }
        co_await eng::nextFrame();
    }
}

void RaceManager::StartRace() {
    // Releases the racers and starts everything that runs alongside them: minimap, ghost, replay
    // recording and music. raceStarted is set last; until then RespawnRacer and the elimination
    // timer do nothing.
    if (CameraManager* cm = CameraManager::instance.get())
        if (cm->minimapCamera) cm->minimapCamera->setActive(_raceState == RaceState::Racing);
    for (Statistics* s : eng::findObjectsOfType<Statistics>()) {
        // A truck without the car controller (the player's own model) has nothing to release.
        if (Car_Controller* car = s->getComponent<Car_Controller>()) car->controllable = true;
        // The list includes the player; AllOpponentsEliminated works it down to the last racer.
        if (_raceType == RaceType::Elimination) eliminationList.emplace_back(s);
    }
    // The Checkpoints laps are timed from the start: the ghost records from now on.
    if (_raceType == RaceType::Checkpoints)
        if (eng::GameObject* p = eng::findWithTag("Player"))
            if (GhostVehicle* g = p->getComponent<GhostVehicle>()) g->StartRecording();
    // The main page's background race runs for hours: it is never recorded.
    if (enableReplay && !inMainMenu())
        if (ReplayManager* rp = getComponent<ReplayManager>()) rp->GetRacersAndStartRecording(eng::findObjectsOfType<Statistics>());
    if (race::SoundManager* sm = race::SoundManager::instance.get())
        if (sm->musicStart == MusicStart::AfterCountdown) sm->StartMusic();
    raceStarted = true;
}

void RaceManager::onFrame() {
    if (_raceType == RaceType::Elimination) CalculateEliminationTime();
}

// ---- knock-outs and the end of the race ----

void RaceManager::CalculateEliminationTime() {
    // Runs from StartRace until the race is complete. The state KnockedOut does not stop it, so
    // the remaining racers go on being eliminated after the player is out.
    if (!raceStarted || _raceState == RaceState::Complete) return;
    eliminationCounter -= eng::Time::frameTime();
    if (eliminationCounter > 0) return;
    // Starts the next interval from its full length; the fraction of a frame by which the timer
    // overran is dropped.
    eliminationCounter = eliminationTime;
    RankManager* rk = RankManager::instance.get();
    // With one racer left there is nobody to knock out, and the call below lets that one finish.
    if (rk && rk->currentRacers >= 2) {
        Statistics* last = GetLastPlace();
        if (last && !last->finishedRace) KnockoutRacer(last, false);
    }
    AllOpponentsEliminated();
}

Statistics* RaceManager::GetLastPlace() {
    RankManager* rk = RankManager::instance.get();
    // The ranking counts from 0, so 4 current racers put the last one at index 3. A count below 1
    // or beyond the list, as when the ranking is not filled yet, gives no racer.
    if (!rk || rk->currentRacers < 1 || static_cast<size_t>(rk->currentRacers) > rk->racerRanks.size()) return nullptr;
    eng::GameObject* g = rk->racerRanks[static_cast<size_t>(rk->currentRacers - 1)].racer.get();
    return g ? g->getComponent<Statistics>() : nullptr;
}

// Takes a racer out of the race. For the player it also opens the fail page, with a title and
// reason chosen by race type; fromPause changes only the reason. Any type other than Elimination
// and LapKnockout is worded as running out of time.
void RaceManager::KnockoutRacer(Statistics* racer, bool fromPause) {
    if (!racer) return;
    racer->knockedOut = true;
    RaceUI* ui = RaceUI::instance.get();
    if (racer->isPlayer()) {
        // The recording ends first, so the fail page that the state change opens offers the
        // replay of the race.
        if (ReplayManager* rp = getComponent<ReplayManager>()) rp->StopRecording();
        SwitchRaceState(RaceState::KnockedOut);
        // The player's truck is handed over to AI driving instead of being left without a driver.
        racer->AIMode();
        const char* title = _raceType == RaceType::Elimination   ? "ELIMINATED"
                            : _raceType == RaceType::LapKnockout ? "KNOCKED OUT"
                                                                 : "TIMED OUT";
        const char* reason = fromPause                               ? "You Left From Race"
                             : _raceType == RaceType::Elimination   ? "You were eliminated from the race."
                             : _raceType == RaceType::LapKnockout   ? "You were knocked out of the race."
                                                                    : "You ran out of time.";
        if (ui) ui->SetFailRace(title, reason);
    }
    if (showRaceInfoMessages) {
        const char* what = _raceType == RaceType::Elimination ? " eliminated." : _raceType == RaceType::LapKnockout ? " knocked out." : " timed out.";
        showInfo(racer->racerDetails.racerName + what, 2.0f);
    }
    // The racer stays in the scene, but on a layer that keeps it out of the others' way.
    // RespawnSequence checks knockedOut so as not to undo this.
    ChangeLayer(&racer->gameObject(), "IgnoreCollision");
    // Comes after knockedOut is set, so that the new count can take it into account.
    if (RankManager* rk = RankManager::instance.get()) rk->RefreshRacerCount();
}

void RaceManager::AllOpponentsEliminated() {
    for (size_t k = 0; k < eliminationList.size(); ++k) {
        Statistics* s = eliminationList[k].get();
        if (!s || s->knockedOut) {
            eliminationList.erase(eliminationList.begin() + static_cast<long>(k));
            // As written, the walk steps past the racer that moved into this place.
        }
        // The last racer left finishes; for an AI-only race too, so that it ends.
        if (eliminationList.size() == 1) {
            Statistics* last = eliminationList.front().get();
            // This runs after every interval, so a racer that has already finished must not be
            // finished again.
            if (last && !last->finishedRace && !last->knockedOut) last->FinishRace();
        }
    }
}

// Closes the race for a player who came in at `rank`. raceCompleted is set at once, while the
// state follows 2 s later from EndRaceSequence; in between the flag is what makes PauseRace
// refuse. The camera's flag outlives the scene and is cleared by the next onCreate.
void RaceManager::EndRace(int rank) {
    startSequence(EndRaceSequence());
    raceCompleted = true;
    VehicleCamera::raceCompleted = true;
    CalculateRaceRewards(rank);
    if (ReplayManager* rp = getComponent<ReplayManager>()) rp->StopRecording();
}

eng::Sequence RaceManager::EndRaceSequence() {
    if (RaceUI* ui = RaceUI::instance.get()) {
        ui->DisableRacePanelChildren();
        ui->SetFinishedText("RACE COMPLETED");
    }
    co_await eng::waitSeconds(2.0f);
    SwitchRaceState(RaceState::Complete);
}

void RaceManager::CalculateRaceRewards(int pos) {
    // Position 1 reads row 0. A position beyond the table earns nothing: with 3 rows, fourth place
    // returns here.
    if (pos < 1 || raceRewards.size() < static_cast<size_t>(pos)) return;
    const RaceRewards& row = raceRewards[static_cast<size_t>(pos - 1)];
    RaceUI* ui = RaceUI::instance.get();
    if (row.currency >= 1) {
        PlayerData::AddCurrency(row.currency);
        if (ui) ui->SetRewardText(eng::formatN0(row.currency), "", "");
        eng::log::info("Race reward: ", row.currency, " currency for position ", pos);
    }
    // Currency is paid every time, but an unlock only once: the stored key marks it as given, and
    // a later win neither writes nor announces it again.
    if (!row.vehicleUnlock.empty() && !eng::Store::hasKey(row.vehicleUnlock)) {
        eng::Store::setInt(row.vehicleUnlock, 1);
        if (ui) ui->SetRewardText("", row.vehicleUnlock, "");
        eng::log::info("Race reward: vehicle \"", row.vehicleUnlock, "\" unlocked");
    }
    if (!row.trackUnlock.empty() && !eng::Store::hasKey(row.trackUnlock)) {
        eng::Store::setInt(row.trackUnlock, 1);
        if (ui) ui->SetRewardText("", "", row.trackUnlock);
        eng::log::info("Race reward: track \"", row.trackUnlock, "\" unlocked");
    }
}

// ---- pause, respawn, ghost ----

void RaceManager::PauseRace() {
    // Over the race end pages (finished or knocked out) there is no race to pause: a pause
    // there would stop the clock their buttons' fades run on, and resume into a race left.
    if (raceCompleted || _raceState == RaceState::StartingGrid || _raceState == RaceState::Complete ||
        _raceState == RaceState::KnockedOut)
        return;
    race::SoundManager* sm = race::SoundManager::instance.get();
    // One call both pauses and resumes, depending on the current state.
    if (_raceState == RaceState::Paused) {
        // Back where the pause was taken: paused on the nitro offer or the help panel, the
        // race has not started, and resuming into Racing would skip its countdown for good.
        SwitchRaceState(resumeState_);
        eng::Time::setScale(1);
        if (sm) sm->SetVolume();
    } else {
        // Racing, pause, settings and back to the pause calls this twice: the first call stores
        // Racing, the second comes from Settings and leaves it, so resuming still leads to Racing.
        if (_raceState != RaceState::Settings) resumeState_ = _raceState;  // settings open from the pause
        if (AdManager* ads = AdManager::Instance.get()) ads->ShowInterstitial();
        SwitchRaceState(RaceState::Paused);
        // Stops game time, and with it the timers that count frame time; the resume branch must
        // set it back to 1.
        eng::Time::setScale(0);
        if (sm) sm->SetListenerVolume(0);
    }
}

// Puts a racer back on a route node, standing still, and lets it pass through others for
// ignoreCollisionTime seconds. Does nothing before the start, and only warns when the racer has no
// node yet.
void RaceManager::RespawnRacer(eng::GameObject* racer, eng::Transform* node, float ignoreCollisionTime) {
    if (!raceStarted || !racer) return;
    if (!node) {
        eng::log::warning("RaceManager: cannot respawn \"", racer->name(), "\": it has passed no route node");
        return;
    }
    if (Statistics* s = racer->getComponent<Statistics>()) ++s->respawnCount;
    eng::Transform& t = racer->transform();
    t.setRotation(eng::Quat::lookRotation(t.forward()));
    // Takes away its motion first, or the truck would carry its old speed into the new place.
    racer_body::stop(*racer);
    // Set down on its wheels: lower, its springs would be squeezed past their stops and throw
    // it into the air (the monster truck rose 12 m, as high as the walls).
    racer_body::place(*racer, node->position() + eng::Vec3{0, racer_body::rideHeight(*racer), 0}, node->rotation());
    startSequence(RespawnSequence(racer, ignoreCollisionTime));
}

// Holds the racer by reference rather than by plain pointer, because it may be destroyed during
// the wait; the reference is then empty and the layer is not restored.
eng::Sequence RaceManager::RespawnSequence(eng::Ref<eng::GameObject> racer, float ignoreCollisionTime) {
    ChangeLayer(racer.get(), "IgnoreCollision");
    co_await eng::waitSeconds(ignoreCollisionTime);
    // A racer knocked out meanwhile stays out of everyone's way.
    if (eng::GameObject* g = racer.get()) {
        Statistics* s = g->getComponent<Statistics>();
        if (!s || !s->knockedOut) ChangeLayer(g, "Default");
    }
}

// Replaces any earlier ghost, so at most one drives at a time. The copy appears at the origin and
// is moved by its first playback step. DisableRacerInput must run before StartGhost, because it
// marks the copy's Statistics as finished and StartGhost destroys them.
void RaceManager::CreateGhostVehicle(eng::GameObject* racer) {
    if (!racer) return;
    if (activeGhostCar) eng::destroy(activeGhostCar.get());
    eng::GameObject* ghost = eng::instantiate(*racer, eng::Vec3{}, eng::Quat{});
    if (!ghost) return;
    ghost->setName("Ghost");
    // The copy has the player's tag, and a search for "Player" could otherwise return the ghost.
    ghost->setTag("Untagged");
    activeGhostCar = ghost;
    ChangeLayer(ghost, "IgnoreCollision");
    ChangeMaterial(ghost);
    DisableRacerInput(ghost);
    if (GhostVehicle* g = ghost->getComponent<GhostVehicle>()) {
        // A copy of the whole truck, frame lists included.
        if (const GhostVehicle* own = racer->getComponent<GhostVehicle>()) g->copyLapsFrom(*own);
        g->StartGhost();
    }
}

// Takes control from whoever drives the truck. An AI truck is told to stop after a random 0.5 to
// 1.5 s, so that several do not halt in the same instant.
void RaceManager::DisableRacerInput(eng::GameObject* racer) {
    if (!racer) return;
    if (PlayerControl* pc = racer->getComponent<PlayerControl>()) pc->setEnabled(false);
    if (OpponentControl* oc = racer->getComponent<OpponentControl>()) {
        oc->setEnabled(false);
        if (Car_Controller* car = racer->getComponent<Car_Controller>()) car->invoke("stopMovement", eng::Random::range(0.5f, 1.5f));
    }
    if (Statistics* s = racer->getComponent<Statistics>())
        if (!s->finishedRace) s->finishedRace = true;
}

void RaceManager::ChangeLayer(eng::GameObject* racer, std::string_view LayerName) {
    if (!racer) return;
    const int layer = eng::Layers::nameToLayer(LayerName);
    // An unknown layer name gives a negative number; the racer then keeps its layers and the error
    // names it.
    if (layer < 0) {
        eng::log::error("RaceManager: the physics layer \"", LayerName, "\" does not exist; \"", racer->name(), "\" keeps its layers");
        return;
    }
    eng::setLayerOfDescendants(*racer, layer);
}

// Makes a truck look like a ghost in one of two ways: one shared material over everything, or its
// own materials switched to a transparent shader and faded to ghostAlpha. The second is also used
// when the ghost material cannot be loaded.
void RaceManager::ChangeMaterial(eng::GameObject* racer) {
    if (!racer) return;
    std::shared_ptr<eng::Material> ghost;
    if (useGhostMaterial) {
        if (!ghostMaterial.empty()) ghost = eng::Assets::load<eng::Material>(ghostMaterial);
        if (!ghost) eng::log::warning("RaceManager \"", name(), "\": ghostMaterial \"", ghostMaterial, "\" cannot be loaded; the ghost is faded instead");
    }
    // Without a shader of its own the ghost uses the built-in transparent one.
    const std::string shader = ghostShader.empty() ? "Transparent" : ghostShader;
    for (eng::MeshRenderer* r : racer->getComponentsInChildren<eng::MeshRenderer>(true)) {
        if (ghost) {
            // One entry for each material the mesh had, so that all its parts are drawn as a
            // ghost, and at least one for a mesh with none.
            r->setSharedMaterials(std::vector<std::shared_ptr<eng::Material>>(std::max<size_t>(1, r->materials.size()), ghost));
            continue;
        }
        for (eng::Material* m : r->materialArray()) {
            if (!m) continue;
            m->shader = shader;
            // Only the transparency changes; the truck's colours stay.
            m->color.a = ghostAlpha;
        }
    }
}

void RaceManager::AutoStartReplay() {
    ReplayManager* rp = getComponent<ReplayManager>();
    // With nothing recorded the race stays in its present state instead of entering an empty
    // replay.
    if (!rp || rp->GetTotalFrames() == 0) return;
    if (RaceUI* ui = RaceUI::instance.get()) ui->startSequence(ui->ScreenFadeOut(0.5f));
    // Set directly rather than through SwitchRaceState, so the panels are not updated here.
    _raceState = RaceState::Replay;
    rp->StartPlayback();
    if (CameraManager* cm = CameraManager::instance.get()) cm->ActivateCinematicCamera();
    rp->DisableInputs();
}

// ---- small helpers ----

std::string RaceManager::FormatTime(float time) {
    // A count-down timer runs past zero before the racer is taken out; show zero, not "-00:-01:-50".
    if (!std::isfinite(time) || time < 0) time = 0;
    time = std::min(time, 35999999.0f);  // keeps the integer parts in range
    // 83.5 s gives 1 minute, 23 seconds and 50 hundredths, shown as "01:23:50". The hundredths go
    // through a 64-bit integer, because the largest time x 100 does not fit into 32 signed bits.
    const int minutes = static_cast<int>(std::floor(time / 60.0f));
    const int seconds = static_cast<int>(time) % 60;
    const int hundredths = static_cast<int>(static_cast<long long>(time * 100.0f) % 100);
    // "%02d:%02d:%02d" by hand: every racer formats two times every frame.
    char buf[24];
    // Filled from the end backwards, since the digits come out lowest first; this is why the
    // hundredths are written before the minutes. The longest result, six digits of minutes, takes
    // 12 of the 24 characters.
    char* end = buf + sizeof buf;
    char* p = end;
    // At least two digits each; minutes may have more (up to six).
    auto digits = [&p](int v) {
        // Runs at least twice to give the leading zero: 5 becomes "05" and 0 becomes "00", while
        // 125 keeps its three digits.
        for (int n = 0; n < 2 || v > 0; ++n, v /= 10) *--p = static_cast<char>('0' + v % 10);
    };
    digits(hundredths);
    *--p = ':';
    digits(seconds);
    *--p = ':';
    digits(minutes);
    return std::string(p, end);
}

void RaceManager::SoundSFX(const std::string& soundName) {
    if (race::SoundManager* sm = race::SoundManager::instance.get()) sm->PlaySound(soundName, true);
}

std::string RaceManager::ReplaceString(std::string stringValue, std::string_view toRemove) {
    // An empty search text is found at every position and removes nothing, so the loop below would
    // not end.
    if (toRemove.empty()) return stringValue;
    // The search goes on from the place of the last removal, so "Truck(Clone)(Clone)" loses both.
    for (size_t p = stringValue.find(toRemove); p != std::string::npos; p = stringValue.find(toRemove, p))
        stringValue.erase(p, toRemove.size());
    return stringValue;
}

// Keeps a value between 1 and otherVal: with a limit of 5, 9 gives 5 and 0 gives 1. The upper
// limit is tested first, so a limit below 1 wins: 5 with limit 0 gives 0.
int RaceManager::SetValue(int val, int otherVal) { return val > otherVal ? otherVal : std::max(val, 1); }
