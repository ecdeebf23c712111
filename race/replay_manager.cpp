/*
 * Keeps a list of frames per racer while a race runs, then moves the same bodies along those
 * frames. onPhysicsStep drives both halves: replayState picks Record, which appends frames, or
 * Playback, which advances CurrentFrame by PlaybackSpeed and applies the frame at that index.
 * GetRacersAndStartRecording binds the racers first, and StopRecording has to run before
 * ViewReplay, because it fixes the TotalFrames that ViewReplay tests. The first recordable racer's
 * list sets the length for the recording limit, the total and the jump back to the start. Pause
 * and slow motion also change the global time scale.
 */
#include "race/replay_manager.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/replay_io.h"
#include "race/statistics.h"
#include "state/race_flags.h"
#include "vehicles/camera_manager.h"
#include "vehicles/car_controller.h"
#include "vehicles/skidmark.h"

eng::Ref<ReplayManager> ReplayManager::instance;

void ReplayManager::reflect(eng::FieldList<ReplayManager>& r) {
    r.field("maxFrames", &ReplayManager::maxFrames).field("slowMotionScale", &ReplayManager::slowMotionScale);
    r.method("ViewReplay", &ReplayManager::ViewReplay)
        .method("AdjustPlaybackSpeed", &ReplayManager::AdjustPlaybackSpeed)
        .method("PauseReplay", &ReplayManager::PauseReplay)
        .method("SlowMotion", &ReplayManager::SlowMotion)
        .method("RestartReplay", &ReplayManager::RestartReplay)
        .method("ExitReplay", &ReplayManager::ExitReplay);
}

void ReplayManager::onCreate() {
    instance = this;
    racers.resize(100);
}

void ReplayManager::onDestroy() {
    // The time scale outlives the scene: a race left from a paused or slowed replay must not
    // start frozen.
    if (replayState == ReplayState::Playing && eng::Time::scale() != 1) eng::Time::setScale(1);
}

// ---- recording ----

void ReplayManager::GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) {
    const size_t n = std::min<size_t>(allRacers.size(), 100);
    if (allRacers.size() > n) eng::log::warning("ReplayManager: ", allRacers.size(), " racers; the first 100 are recorded");
    racers.resize(n);
    // A null entry still takes its slot, so indices match allRacers. It is marked as not
    // recordable, which makes Record and Playback pass over it.
    for (size_t i = 0; i < n; ++i) {
        Racer& r = racers[i];
        r.vehicleState.clear();
        r.racer = allRacers[i] ? &allRacers[i]->transform() : nullptr;
        r.recordable = allRacers[i] && replay_io::recordable(allRacers[i]->gameObject());
        r.driven = allRacers[i] ? replay_io::Driven::of(allRacers[i]->gameObject()) : replay_io::Driven{};
    }
    CurrentFrame = 0;
    replayState = ReplayState::Recording;
}

void ReplayManager::Record() {
    VehicleState s;
    for (Racer& r : racers) {
        if (!r.recordable) continue;
        // A racer whose transform is gone, or whose capture fails, gets no frame for this step.
        // Lists can therefore differ in length, which is why Playback checks each one before
        // indexing.
        if (eng::Transform* t = r.racer.get(); t && replay_io::capture(t->gameObject(), s)) r.vehicleState.push_back(s);
    }
    // Tested after the loop, so the other racers also get their frame for the last step. With
    // maxFrames 180000, the step that stores index 179999 ends the recording.
    if (const Racer* f = first(); f && static_cast<int>(f->vehicleState.size()) >= maxFrames) {
        eng::log::info("ReplayManager: the replay keeps the race's first ", maxFrames, " physics steps; recording stopped");
        StopRecording();
    }
}

void ReplayManager::StopRecording() {
    // A call during playback must do nothing, as it would otherwise switch the replay off.
    if (replayState != ReplayState::Recording) return;
    replayState = ReplayState::NONE;
    TotalFrames = GetTotalFrames();
}

const ReplayManager::Racer* ReplayManager::first() const {
    for (const Racer& r : racers)
        if (r.recordable) return &r;
    return nullptr;
}

int ReplayManager::GetTotalFrames() const {
    const Racer* f = first();
    return f ? static_cast<int>(f->vehicleState.size()) : 0;
}

size_t ReplayManager::bytes() const {
    size_t n = 0;
    for (const Racer& r : racers) n += r.vehicleState.bytes();
    return n;
}

// ---- playing ----

void ReplayManager::ViewReplay() {
    eng::log::info("ReplayManager: view replay (", TotalFrames, " frames)");
    if (TotalFrames < 1) return;
    if (CameraManager* cm = CameraManager::instance.get()) cm->ActivateCinematicCamera();
    DisableInputs();
    if (RaceManager* rm = RaceManager::instance.get()) {
        // Viewing again from inside a replay keeps the earlier returnState. Without this test,
        // Replay would be mapped to Complete and a knocked-out player would leave to the results.
        if (rm->_raceState != RaceState::Replay)
            returnState = rm->_raceState == RaceState::KnockedOut ? RaceState::KnockedOut : RaceState::Complete;
        rm->SwitchRaceState(RaceState::Replay);
    }
    StartPlayback();
}

void ReplayManager::StartPlayback() {
    // The driving models stand still once the race is over; in the replay (and behind the
    // results after it) they drive again, wheels, suspension and sounds, under the recorded
    // inputs. The next race manager clears the flag anyway.
    raceflags::raceCompleted = false;
    replayState = ReplayState::Playing;
    // Near the start the skid marks left by the race are cleared; playback resumed further on
    // keeps them.
    if (CurrentFrame <= 2) ResetRaceValues();
}

void ReplayManager::DisableInputs() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    for (const Racer& r : racers) {
        eng::Transform* t = r.racer.get();
        if (!t) continue;
        rm->DisableRacerInput(&t->gameObject());
        // Stopping the racer takes its car controller's engine and top speed away a second
        // later, which would hold the truck back against the frames it is given.
        if (Car_Controller* car = t->gameObject().getComponent<Car_Controller>()) car->cancelInvoke("stopMovement");
    }
}

void ReplayManager::ResetRaceValues() {
    if (Skidmark* marks = eng::findObjectOfType<Skidmark>()) marks->ClearSkidmarks();
}

void ReplayManager::onPhysicsStep() {
    if (replayState == ReplayState::Recording) Record();
    else if (replayState == ReplayState::Playing) Playback();
}

void ReplayManager::Playback() {
    CurrentFrame += PlaybackSpeed;
    // The toggle in AdjustPlaybackSpeed gives 1 here whether or not the speed is 1 already. From
    // frame 5 at speed -4 the frame becomes 1, the speed goes to 1 and the next step plays frame
    // 2.
    if (CurrentFrame < 3) AdjustPlaybackSpeed(1);  // a rewind ends at the start
    // A fast rewind can overshoot, such as 3 - 8 = -5, and a negative value would turn into a huge
    // index in the cast below.
    CurrentFrame = std::max(CurrentFrame, 0);
    const Racer* f = first();
    const int frames = f ? static_cast<int>(f->vehicleState.size()) : 0;
    // Fast play can jump past the end, hence >= and not ==. With 500 frames, 498 is the last one
    // that can be applied; reaching 499 starts again. An empty list also lands here, so nothing is
    // indexed.
    if (CurrentFrame >= frames - 1) {
        RestartReplay();
    } else {
        const bool normalSpeed = PlaybackSpeed == 1;
        for (Racer& r : racers) {
            if (!r.recordable || CurrentFrame >= static_cast<int>(r.vehicleState.size())) continue;
            replay_io::apply(r.driven, r.vehicleState[static_cast<size_t>(CurrentFrame)], normalSpeed, true);
        }
    }
    ReplayPercent = TotalFrames > 0 ? static_cast<float>(CurrentFrame) / static_cast<float>(TotalFrames) : 0.0f;
}

void ReplayManager::SetVehicleStateFromReplayFrame(eng::Rigidbody* body, eng::Vec3 position, eng::Quat rotation,
                                                   eng::Vec3 velocity, eng::Vec3 angularVelocity, float throttle,
                                                   float brake, float handbrake, float steer, bool normalSpeed, bool nitro) {
    if (!body) return;
    replay_io::apply(body->gameObject(), {position, rotation, velocity, angularVelocity, throttle, brake, handbrake, steer, nitro},
                     normalSpeed, true);
}

void ReplayManager::AdjustPlaybackSpeed(int s) {
    PlaybackSpeed = s == PlaybackSpeed ? 1 : s;
    // The scale of 0 set by a pause is below 1 too, so choosing a speed also ends a pause.
    if (eng::Time::scale() < 1) eng::Time::setScale(1);
}

void ReplayManager::PauseReplay() {
    // The speed before the pause is not kept: a replay paused at speed 4 resumes at 1.
    if (PlaybackSpeed == 0) {
        PlaybackSpeed = 1;
        eng::Time::setScale(1);
    } else {
        PlaybackSpeed = 0;
        eng::Time::setScale(0);
    }
}

void ReplayManager::SlowMotion() {
    // Slow motion started from a rewind or fast play goes forwards, one frame per physics step.
    PlaybackSpeed = 1;
    eng::Time::setScale(eng::Time::scale() < 1 ? 1.0f : slowMotionScale);
}

void ReplayManager::RestartReplay() {
    // The HUD fades the screen in from black over 0.3 s (its fade runs at `speed` alpha per second).
    if (RaceUI* ui = RaceUI::instance.get()) ui->startSequence("ScreenFadeOut", 1.0f / 0.3f);
    ResetRaceValues();
    // replayState stays as it is, so a running replay carries on. Playback adds the speed before
    // it applies a frame, so at speed 1 the next frame shown is 1.
    CurrentFrame = 0;
}

void ReplayManager::ExitReplay() {
    if (RaceManager* rm = RaceManager::instance.get()) rm->SwitchRaceState(returnState);
    // Brings the time scale back to 1 after a pause or slow motion. replayState is left alone, so
    // the trucks keep playing behind the screen returned to.
    AdjustPlaybackSpeed(1);
}
