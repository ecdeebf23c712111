/*
 * Runs the approach to a time trial, up to the moment the truck first touches the finish line. The
 * first frame puts the race into Racing and gives the truck to the AI driver or the player. The
 * line trigger then starts a sequence that begins the timed race, starts the ghost recording,
 * hands the truck to the player and finally removes this component.
 */
#include "race/time_trial_config.h"

#include "audio/sound_manager.h"
#include "platform/physics.h"
#include "race/ghost_vehicle.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/statistics.h"
#include "vehicles/camera_manager.h"
#include "vehicles/car_controller.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"

void TimeTrialConfig::onFirstFrame() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    rm->SwitchRaceState(RaceState::Racing);
    if (CameraManager* cm = CameraManager::instance.get()) cm->ActivatePlayerCamera();
    Statistics* st = getComponent<Statistics>();
    // The AI driver drives only the four-wheeled model: the player's own six-wheeled truck is
    // driven to the line by the player, whose controls work from the start.
    const bool aiCanDrive = getComponent<VehicleControl>() == nullptr;
    // Such a truck is under the player's control already, so the camera starts now and does not
    // wait for the line.
    if (!aiCanDrive)
        if (VehicleCamera* vc = VehicleCamera::instance.get()) vc->startRace();
    if (st) {
        if (rm->timeTrialAutoDrive && aiCanDrive) {
            st->AIMode();
            if (RaceUI* ui = RaceUI::instance.get()) ui->ShowRaceInfo("Auto Drive...", 5.0f, eng::Color::white());
        } else {
            st->PlayerMode();
        }
    }
    if (Car_Controller* car = getComponent<Car_Controller>()) car->controllable = true;
}

void TimeTrialConfig::onTriggerEnter(eng::Collider& other) { triggerEntered(other.gameObject()); }

void TimeTrialConfig::triggerEntered(eng::GameObject& other) {
    // The component lives on for a second after the start, and another touch of the line in that
    // time must not start the race again.
    if (runningRoutine) return;
    if (!other.compareTag("FinishLine") && !other.compareTag("Finish")) return;
    startSequence(StartTimeTrial());
}

eng::Sequence TimeTrialConfig::StartTimeTrial() {
    runningRoutine = true;
    RaceUI* ui = RaceUI::instance.get();
    if (ui) ui->SetCountDownText("GO!");
    if (race::SoundManager* sm = race::SoundManager::instance.get()) sm->PlayDefaultSound(sm->defaultSounds.startRaceSound);
    if (RaceManager* rm = RaceManager::instance.get()) rm->StartRace();
    if (GhostVehicle* g = getComponent<GhostVehicle>()) g->StartRecording();
    // Ends the automatic drive; a truck without an AI driver is not changed by it.
    if (Statistics* st = getComponent<Statistics>()) st->PlayerMode();
    if (VehicleCamera* vc = VehicleCamera::instance.get()) vc->startRace();
    co_await eng::waitSeconds(1.0f);
    // Fetched again because the UI may have been destroyed during the wait, which would leave the
    // earlier pointer dangling.
    if ((ui = RaceUI::instance.get())) ui->SetCountDownText("");
    // Comes last, since the sequence belongs to this component. From here on, touching the line no
    // longer starts anything here, and Statistics counts the laps.
    eng::destroy(this);
}
