/*
 * Gathers one set of input values per frame and delivers it along one of two routes. The desktop
 * path reads keyboard or pad, merges the on-screen controls into the values and then sends them;
 * the mobile path reads the on-screen controls or the tilt alone. Both end in SendInputs, which
 * applies the rule that braking cuts the throttle and picks the receiver by whether a car
 * controller was found on create. The six-wheeled route depends on the remembered last values,
 * which must change only when values are really handed over.
 */
#include "vehicles/player_control.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "vehicles/car_controller.h"
#include "vehicles/input_manager.h"
#include "vehicles/mobile_control_manager.h"
#include "vehicles/ui_button.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"

void PlayerControl::reflect(eng::FieldList<PlayerControl>& r) {
    r.field("inputType", &PlayerControl::inputType)
        .field("mobileSteerType", &PlayerControl::mobileSteerType)
        .field("autoAcceleration", &PlayerControl::autoAcceleration);
    r.method("Respawn", &PlayerControl::Respawn);
}

void PlayerControl::onCreate() { car_controller = getComponent<Car_Controller>(); }

void PlayerControl::onFirstFrame() {
    if (!InputManager::instance) {
        eng::log::error("No Input Manager Found! Please Create an Input Manager by going to Window/Trackforge/RaceComponents");
        setEnabled(false);
        return;
    }
    // Stored as text: anything but exactly "True" counts as off, and the saved choice replaces a
    // value set in the scene.
    autoAcceleration = eng::Store::getString("AutoAcceleration", "False") == "True";
    // The on-screen controls work beside the keys and the pad (a desktop with a touch screen,
    // a player clicking the pedals): their panel follows the saved choice whatever the device.
    if (MobileControlManager* m = MobileControlManager::instance.get()) m->UpdateControls(this);
}

void PlayerControl::onFrame() {
    // The manager is checked here for the whole frame; the methods called below use the instance
    // without checking it.
    if (!InputManager::instance) return;
    if (inputType == InputTypes::Desktop) desktopControl();
    else mobileControl();
}

void PlayerControl::desktopControl() {
    InputManager& im = *InputManager::instance;
    using eng::Input;
    if (im.inputDevice == InputDevice::Keyboard) {
        const KeyboardInput& k = im.keyboardInput;
        // Automatic throttle stays at 1 even while braking; SendInputs is what cuts it then.
        float throttle = autoAcceleration ? 1.0f : std::clamp(Input::getAxis(k.throttle), 0.0f, 1.0f);
        // The keyboard brake axis counts downwards, so it is negated: -0.7 gives a brake of 0.7,
        // and positive values clamp to 0. The pad's axis is used as it is.
        float brake = std::clamp(-Input::getAxis(k.brake), 0.0f, 1.0f);
        float handbrake = std::clamp(Input::getAxis(k.handbrake), 0.0f, 1.0f);
        float steer = std::clamp(Input::getAxis(k.steer), -1.0f, 1.0f);
        bool nitro = InputManager::key(k.nitro);
        // Must come before SendInputs, so that the throttle cut also sees a brake pressed on
        // screen.
        addOnScreen(throttle, brake, steer, handbrake, nitro);
        SendInputs(throttle, brake, steer, handbrake, nitro);
        if (InputManager::keyDown(k.pause))
            if (RaceManager* rm = RaceManager::instance.get()) rm->PauseRace();
        if (InputManager::keyDown(k.respawn)) Respawn();
    } else {
        const XboxControllerInput& x = im.xboxControllerInput;
        float throttle = autoAcceleration ? 1.0f : std::clamp(Input::getAxis(x.throttle), 0.0f, 1.0f);
        float brake = std::clamp(Input::getAxis(x.brake), 0.0f, 1.0f);
        float steer = std::clamp(Input::getAxis(x.steer), -1.0f, 1.0f);
        float handbrake = Input::getButton(x.handbrake) ? 1.0f : 0.0f;
        bool nitro = Input::getButton(x.nitro);
        addOnScreen(throttle, brake, steer, handbrake, nitro);
        SendInputs(throttle, brake, steer, handbrake, nitro);
        if (Input::getButtonDown(x.pause))
            if (RaceManager* rm = RaceManager::instance.get()) rm->PauseRace();
        // On the press, as on the keyboard: holding the button must not respawn every frame.
        if (Input::getButtonDown(x.respawn)) Respawn();
    }
}

void PlayerControl::mobileControl() {
    const MobileInput& m = InputManager::instance->mobileInput;
    float steer = 0;
    if (mobileSteerType == MobileSteerType::TiltToSteer) steer = eng::Input::acceleration().x;
    else if (m.steerRight && m.steerLeft) steer = m.steerRight->inputValue - m.steerLeft->inputValue;
    const float throttle = autoAcceleration ? 1.0f : (m.accelerate ? m.accelerate->inputValue : 0.0f);
    const float brake = m.brake ? m.brake->inputValue : 0.0f;
    const float handbrake = m.handBrake ? m.handBrake->inputValue : 0.0f;
    const bool nitro = m.nitro && m.nitro->buttonPressed;
    SendInputs(throttle, brake, std::clamp(steer, -1.0f, 1.0f), handbrake, nitro);
}

void PlayerControl::addOnScreen(float& throttle, float& brake, float& steer, float& handbrake, bool& nitro) const {
    const MobileInput& m = InputManager::instance->mobileInput;
    if (m.accelerate) throttle = std::max(throttle, m.accelerate->inputValue);
    if (m.brake) brake = std::max(brake, m.brake->inputValue);
    if (m.handBrake) handbrake = std::max(handbrake, m.handBrake->inputValue);
    if (m.nitro) nitro = nitro || m.nitro->buttonPressed;
    // Summed, not the larger one, so opposite inputs work against each other: keys at -0.5 with
    // the right button at 1 give 0.5. Tilt is not mixed in here.
    if (mobileSteerType == MobileSteerType::TouchSteer && m.steerRight && m.steerLeft)
        steer = std::clamp(steer + m.steerRight->inputValue - m.steerLeft->inputValue, -1.0f, 1.0f);
}

void PlayerControl::SendInputs(float accel, float brake, float steer, float handbrake, bool nitro) {
    if (Car_Controller* car = car_controller.get()) {
        // The car controller gets every value each frame, so no record of sent values is needed on
        // this route.
        car->motorInput = brake > 0 ? 0.0f : accel;
        car->brakeInput = brake;
        car->steerInput = steer;
        car->handbrakeInput = handbrake;
        car->usingNitro = nitro;
        return;
    }
    // The six-wheeled truck takes its inputs through the camera's control handlers.
    VehicleCamera* cam = VehicleCamera::instance.get();
    // Leaves sent_ untouched until the race starts, so a throttle held through the countdown still
    // differs from it and is delivered on the first frame after.
    if (!cam || !cam->RaceStarted || !getComponent<VehicleControl>()) return;
    const float fwd = brake > 0 ? 0.0f : accel;
    // This truck's handbrake is on or off, so a slight analogue press already counts as on.
    const bool hand = handbrake > 0;
    if (fwd != sent_.accel) cam->CarAccelForward(fwd);
    // The handler gets the brake negated while sent_ keeps it positive: 0.6 is passed as -0.6 and
    // remembered as 0.6, which the next comparison relies on.
    if (brake != sent_.brake) cam->CarAccelBack(-brake);
    if (steer != sent_.steer) cam->CarSteer(steer);
    if (hand != sent_.handbrake) cam->CarHandBrake(hand);
    if (nitro != sent_.nitro) cam->CarShift(nitro);
    // Stores the throttle after the brake cut. Releasing the brake with the throttle still held
    // therefore shows as a change from 0 and sends the throttle again.
    sent_ = {fwd, brake, steer, hand, nitro};
}

void PlayerControl::Respawn() {
    RaceManager* rm = RaceManager::instance.get();
    Statistics* s = getComponent<Statistics>();
    // Does nothing without a race manager or without statistics on this object, which supply the
    // node to return to.
    if (!rm || !s) return;
    rm->RespawnRacer(&gameObject(), s->lastPassedNode.get(), 3.0f);
}
