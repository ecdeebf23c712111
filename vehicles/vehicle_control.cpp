/*
 * Drives a six-wheeled truck through wheel colliders. onCreate checks the parts, makes a collider
 * for each wheel mesh and sets ready_, without which the physics step does not drive. Each physics
 * step measures speed, reads the input, picks a gear, steps the wheels one by one and then sets
 * torque, steering and engine sound from the results. The wheel steps share slip, w_rotate,
 * curTorque and the nitro values, so their order and number matter. onFrame handles the manual
 * gear keys and the drift flag, and collisions raise slip2, which lowers grip for a while.
 */
#include "vehicles/vehicle_control.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "race/drift_point_controller.h"
#include "vehicles/vehicle_camera.h"

void ConnectWheel::reflect(eng::FieldList<ConnectWheel>& r) {
    r.field("frontWheelDrive", &ConnectWheel::frontWheelDrive)
        .field("frontRight", &ConnectWheel::frontRight)
        .field("frontLeft", &ConnectWheel::frontLeft)
        .field("backWheelDrive", &ConnectWheel::backWheelDrive)
        .field("backRight", &ConnectWheel::backRight)
        .field("backLeft", &ConnectWheel::backLeft)
        .field("backRight2", &ConnectWheel::backRight2)
        .field("backLeft2", &ConnectWheel::backLeft2);
}

void WheelSetting::reflect(eng::FieldList<WheelSetting>& r) {
    r.field("Radius", &WheelSetting::Radius).field("Weight", &WheelSetting::Weight).field("Distance", &WheelSetting::Distance);
}

void CarWheels::reflect(eng::FieldList<CarWheels>& r) {
    r.field("wheels", &CarWheels::wheels).field("setting", &CarWheels::setting);
}

void CarLights::reflect(eng::FieldList<CarLights>& r) {
    r.field("brakeLights", &CarLights::brakeLights).field("reverseLights", &CarLights::reverseLights);
}

void CarSounds::reflect(eng::FieldList<CarSounds>& r) {
    r.field("IdleEngine", &CarSounds::IdleEngine)
        .field("LowEngine", &CarSounds::LowEngine)
        .field("HighEngine", &CarSounds::HighEngine)
        .field("nitro", &CarSounds::nitro)
        .field("switchGear", &CarSounds::switchGear);
}

void CarParticles::reflect(eng::FieldList<CarParticles>& r) {
    r.field("brakeParticlePerfab", &CarParticles::brakeParticlePerfab)
        .field("shiftParticle1", &CarParticles::shiftParticle1)
        .field("shiftParticle2", &CarParticles::shiftParticle2)
        .field("BoostEffect", &CarParticles::BoostEffect);
}

void HitGround::reflect(eng::FieldList<HitGround>& r) {
    r.field("tag", &HitGround::tag)
        .field("grounded", &HitGround::grounded)
        .field("brakeSound", &HitGround::brakeSound)
        .field("groundSound", &HitGround::groundSound)
        .field("brakeColor", &HitGround::brakeColor);
}

void CarSetting::reflect(eng::FieldList<CarSetting>& r) {
    r.field("carSteer", &CarSetting::carSteer)
        .field("hitGround", &CarSetting::hitGround)
        .field("cameraSwitchView", &CarSetting::cameraSwitchView)
        .field("springs", &CarSetting::springs)
        .field("dampers", &CarSetting::dampers)
        .field("carPower", &CarSetting::carPower)
        .field("shiftPower", &CarSetting::shiftPower)
        .field("brakePower", &CarSetting::brakePower)
        .field("shiftCentre", &CarSetting::shiftCentre)
        .field("maxSteerAngle", &CarSetting::maxSteerAngle)
        .field("shiftDownRPM", &CarSetting::shiftDownRPM)
        .field("shiftUpRPM", &CarSetting::shiftUpRPM)
        .field("idleRPM", &CarSetting::idleRPM)
        .field("stiffness", &CarSetting::stiffness)
        .field("automaticGear", &CarSetting::automaticGear)
        .field("gears", &CarSetting::gears)
        .field("LimitBackwardSpeed", &CarSetting::LimitBackwardSpeed)
        .field("LimitForwardSpeed", &CarSetting::LimitForwardSpeed);
}

void VehicleControl::reflect(eng::FieldList<VehicleControl>& r) {
    r.field("controlMode", &VehicleControl::controlMode)
        .field("activeControl", &VehicleControl::activeControl)
        .field("carWheels", &VehicleControl::carWheels)
        .field("carLights", &VehicleControl::carLights)
        .field("carSounds", &VehicleControl::carSounds)
        .field("carParticles", &VehicleControl::carParticles)
        .field("carSetting", &VehicleControl::carSetting)
        .field("curTorque", &VehicleControl::curTorque)
        .field("powerShift", &VehicleControl::powerShift)
        .field("efficiencyTable", &VehicleControl::efficiencyTable)
        .field("efficiencyTableStep", &VehicleControl::efficiencyTableStep)
        .field("PowerShiftValue", &VehicleControl::PowerShiftValue)
        .field("driftSlipLimit", &VehicleControl::driftSlipLimit)
        .field("BoosterLinesEffect", &VehicleControl::BoosterLinesEffect)
        .field("BoosterCollectEffect", &VehicleControl::BoosterCollectEffect);
    r.method("ShiftUp", &VehicleControl::ShiftUp)
        .method("ShiftDown", &VehicleControl::ShiftDown)
        .method("stopMovement", &VehicleControl::stopMovement);
}

namespace {

constexpr float kSpeedFactor = 2.7f;  // m/s to display units

// Fades by 0.5 a call, so 0 to 8 takes 16 calls; the light is switched off once it reaches 0.
void setLight(eng::Light* l, float target) {
    if (!l) return;
    l->intensity = eng::moveTowards(l->intensity, target, 0.5f);
    l->setEnabled(l->intensity != 0);
}

// Fixes the wheel order used throughout: 0 and 1 front, 2 and 3 back, 4 and 5 second back, the
// right wheel first in each pair. wheels and Particle use the same index.
eng::Transform* meshOf(const ConnectWheel& w, int i) {
    switch (i) {
    case 0: return w.frontRight.get();
    case 1: return w.frontLeft.get();
    case 2: return w.backRight.get();
    case 3: return w.backLeft.get();
    case 4: return w.backRight2.get();
    default: return w.backLeft2.get();
    }
}

// Same order as meshOf, or the error for a missing wheel names the wrong field.
constexpr const char* kMeshFields[VehicleControl::kWheelCount] = {"frontRight", "frontLeft", "backRight",
                                                                  "backLeft", "backRight2", "backLeft2"};

}  // namespace

// ---- creation ----

void VehicleControl::onCreate() {
    PowerShiftValue = 0;
    VehicleCamera::raceCompleted = false;
    // ShiftUp does not clear NeutralGear on an automatic box, and applyTorque gives no drive while
    // it is set.
    if (carSetting.automaticGear) NeutralGear = false;
    myRigidbody = getComponent<eng::Rigidbody>();
    if (!requiredPartsPresent()) {
        // A truck without its wheels or body cannot be driven; it stays parked.
        setEnabled(false);
        return;
    }
    // The physics step reads gears[0] and gears[currentGear], so the list must not be empty.
    if (carSetting.gears.empty()) {
        eng::log::error("VehicleControl on \"", name(), "\": carSetting.gears is empty; using the default box");
        carSetting.gears = CarSetting{}.gears;
    }
    if (efficiencyTable.empty()) efficiencyTable = VehicleControl{}.efficiencyTable;
    if (!(efficiencyTableStep > 0)) efficiencyTableStep = 250;

    const ConnectWheel& cw = carWheels.wheels;
    wheels.clear();
    for (int i = 0; i < kWheelCount; ++i) {
        const bool front = i < 2;
        wheels.push_back(SetWheelComponent(meshOf(cw, i), front ? carSetting.maxSteerAngle : 0.0f,
                                           front ? cw.frontWheelDrive : cw.backWheelDrive, 0));
    }
    if (carSetting.carSteer) steerCurAngle = carSetting.carSteer->localEulerAngles();

    const WheelSetting& ws = carWheels.setting;
    for (WheelComponent& w : wheels) {
        eng::WheelCollider* c = w.collider.get();
        c->suspensionDistance = ws.Distance;
        c->suspensionSpring.spring = carSetting.springs;
        c->suspensionSpring.damper = carSetting.dampers;
        c->radius = ws.Radius;
        c->mass = ws.Weight;
        // Starting values: stepWheel sets the forward curve and both stiffnesses again on each
        // step, while the sideways asymptote is set only here.
        c->forwardFriction.asymptoteValue = 5000;
        c->forwardFriction.extremumSlip = 2;
        c->forwardFriction.asymptoteSlip = 20;
        c->forwardFriction.stiffness = carSetting.stiffness;
        c->sidewaysFriction.asymptoteValue = 7500;
        c->sidewaysFriction.asymptoteSlip = 2;
        c->sidewaysFriction.stiffness = carSetting.stiffness;
    }
    // Set last, once the wheels have their colliders, because stepWheel dereferences them
    // directly.
    ready_ = true;
}

// Goes on after the first gap, so one run reports several. A missing wheel mesh or body gives
// false; missing sounds and effects are logged and leave the result alone.
bool VehicleControl::requiredPartsPresent() const {
    bool ok = true;
    auto missing = [&](const char* field) {
        eng::log::error("VehicleControl on \"", name(), "\": ", field, " is not set; the truck cannot drive");
        ok = false;
    };
    for (int i = 0; i < kWheelCount; ++i)
        if (!meshOf(carWheels.wheels, i)) missing((std::string("carWheels.wheels.") + kMeshFields[i]).c_str());
    if (!myRigidbody) missing("the truck's Rigidbody");
    // Sounds and effects are reported but not needed to drive.
    auto warn = [&](bool present, const char* field) {
        if (!present) eng::log::warning("VehicleControl on \"", name(), "\": ", field, " is not set; it is skipped");
    };
    warn(static_cast<bool>(carSounds.IdleEngine), "carSounds.IdleEngine");
    warn(static_cast<bool>(carSounds.LowEngine), "carSounds.LowEngine");
    warn(static_cast<bool>(carSounds.HighEngine), "carSounds.HighEngine");
    warn(static_cast<bool>(carSounds.nitro), "carSounds.nitro");
    warn(static_cast<bool>(carSounds.switchGear), "carSounds.switchGear");
    warn(static_cast<bool>(carParticles.shiftParticle1), "carParticles.shiftParticle1");
    warn(static_cast<bool>(carParticles.shiftParticle2), "carParticles.shiftParticle2");
    warn(static_cast<bool>(BoosterLinesEffect), "BoosterLinesEffect");
    return ok;
}

// Builds a collider object at the mesh's position but with the truck's rotation, so a mesh with a
// turn of its own does not tilt the collider. startPos and pos_y record the rest height, from
// which groundContact places the mesh.
WheelComponent VehicleControl::SetWheelComponent(eng::Transform* wheel, float maxSteer, bool drive, float) {
    assert(wheel && "SetWheelComponent needs a wheel mesh");
    eng::GameObject* g = eng::createObject(wheel->gameObject().name() + "WheelCollider", &gameObject());
    g->transform().setPosition(wheel->position());
    g->transform().setRotation(transform().rotation());
    WheelComponent w;
    w.wheel = wheel;
    w.collider = g->addComponent<eng::WheelCollider>();
    w.maxSteer = maxSteer;
    w.drive = drive;
    w.startPos = g->transform().localPosition();
    w.pos_y = w.startPos.y;
    return w;
}

// ---- gears ----

void VehicleControl::ShiftUp() {
    const float now = eng::Time::levelTime();
    if (now < shiftDelay) return;
    if (currentGear < static_cast<int>(carSetting.gears.size()) - 1) {
        if (eng::AudioSource* s = carSounds.switchGear.get()) s->play();
        // The manual box has a neutral between reverse and first: from reverse, one call sets
        // NeutralGear with the gear still 0, and the next makes it gear 1. The automatic box goes
        // from 0 to 1 directly.
        if (carSetting.automaticGear || currentGear != 0) {
            ++currentGear;
        } else if (NeutralGear) {
            currentGear = 1;
            NeutralGear = false;
        } else {
            NeutralGear = true;
        }
        shiftDelay = now + 1.0f;
        // engineSound takes 0.1 off each step, so the low engine sound holds for about 15 steps
        // after the change.
        shiftTime = 1.5f;
    }
}

// Mirrors ShiftUp: a manual box goes 2, 1, neutral, reverse. Gear 0 without neutral is already the
// lowest, so the call does nothing, not even the sound.
void VehicleControl::ShiftDown() {
    const float now = eng::Time::levelTime();
    if (now < shiftDelay) return;
    if (currentGear > 0 || NeutralGear) {
        if (eng::AudioSource* s = carSounds.switchGear.get()) s->play();
        if (carSetting.automaticGear) {
            currentGear = std::max(0, currentGear - 1);
        } else if (currentGear == 0) {
            NeutralGear = false;
        } else if (currentGear >= 2) {
            --currentGear;
        } else if (!NeutralGear) {
            currentGear = 0;
            NeutralGear = true;
        }
        shiftTime = 2.0f;
        shiftDelay = now + 0.1f;
    }
}

// Cuts throttle and drive but leaves brakeTorque as the last physics step set it.
void VehicleControl::stopMovement() {
    accel = 0;
    currentGear = 0;
    for (WheelComponent& w : wheels)
        if (w.collider) w.collider->motorTorque = 0;
}

// ---- every frame ----

void VehicleControl::onFrame() {
    if (VehicleCamera::raceCompleted) {
        stopMovement();
        return;
    }
    if (!carSetting.automaticGear && activeControl) {
        if (eng::Input::getKeyDown(eng::Key::PageUp)) ShiftUp();
        if (eng::Input::getKeyDown(eng::Key::PageDown)) ShiftDown();
    }
    // The drift scorer of a drift race reads the back left wheel's slide.
    if (DriftPointController* drift = getComponent<DriftPointController>(); drift && wheels.size() > 3 && wheels[3].collider) {
        eng::WheelHit hit;
        wheels[3].collider->getGroundHit(hit);
        drift->drifting = std::fabs(hit.sidewaysSlip) > driftSlipLimit;
    }
}

// ---- every physics step ----

void VehicleControl::muteEngine() {
    for (eng::AudioSource* s : {carSounds.IdleEngine.get(), carSounds.LowEngine.get(), carSounds.HighEngine.get()})
        if (s) s->setVolume(0);
}

// Picks one source in order: a replayed input, none when control is off, touch, then keyboard.
// Touch leaves brake and shift alone because the on-screen handlers write them directly.
void VehicleControl::readInput() {
    const bool fwd = carWheels.wheels.frontWheelDrive, back = carWheels.wheels.backWheelDrive;
    if (replayed.active) {
        accel = replayed.accel;
        steer = replayed.steer;
        brake = replayed.brake;
        shift = replayed.shift;
    } else if (!activeControl) {
        steer = accel = 0;
        brake = shift = false;
    } else if (controlMode == ControlMode::touch) {
        steerAmount = std::clamp(eng::Input::acceleration().x + steerButtons, -1.0f, 1.0f);
        accel = accelFwd != 0 ? accelFwd : accelBack;
        steer = eng::moveTowards(steer, steerAmount, 0.07f);
    } else {
        accel = 0;
        brake = shift = false;
        VehicleCamera* cam = VehicleCamera::instance.get();
        // Until the camera reports the race started, the pedals read as released, while steer
        // keeps its last value.
        if ((fwd || back) && cam && cam->RaceStarted) {
            steer = eng::moveTowards(steer, eng::Input::getAxis("Horizontal"), 0.2f);
            accel = eng::Input::getAxis("Vertical");
            brake = eng::Input::getButton("Jump");
            shift = eng::Input::getKey(eng::Key::LeftShift) || eng::Input::getKey(eng::Key::RightShift);
        }
    }
    if (!fwd && !back) accel = 0;
    // Stored before onPhysicsStep may flip accel for reversing, so it keeps the sign the driver
    // gave.
    lastInput_ = {false, accel, steer, brake, shift};
}

// The first two branches also catch gear 0 with throttle and gear 1 with negative throttle at
// higher speeds and then do nothing, so reverse and first swap only below a speed of 5. The rpm
// rules cover the other cases, and the last one stops at first gear, never selecting reverse.
void VehicleControl::automaticGears() {
    if (currentGear == 0 && accel > 0) {
        if (speed < 5) ShiftUp();
    } else if (currentGear == 1 && accel < 0) {
        if (speed < 5) ShiftDown();
    } else if (motorRPM > carSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
        ShiftUp();
    } else if (motorRPM < carSetting.shiftDownRPM && currentGear >= 2) {
        ShiftDown();
    }
}

void VehicleControl::updateLights() {
    const float brakeTarget = (brake || accel < 0 || speed < 1) ? 8.0f : 0.0f;
    for (const auto& l : carLights.brakeLights) setLight(l.get(), brakeTarget);
    const float reverseTarget = (speed > 2 && currentGear == 0) ? 8.0f : 0.0f;
    for (const auto& l : carLights.reverseLights) setLight(l.get(), reverseTarget);
}

// The order matters: the gear choice needs this step's input, the wheels need the gear and the
// final sign of accel, and torque follows the wheels because stepWheel sets curTorque and the
// brake torque that applyTorque may override.
void VehicleControl::onPhysicsStep() {
    if (VehicleCamera::raceCompleted) {
        muteEngine();
        return;
    }
    if (!ready_ || !myRigidbody) return;

    // The length of the whole velocity, so it is never negative and does not tell direction: 10
    // m/s reads as 27.
    speed = myRigidbody->velocity().magnitude() * kSpeedFactor;
    // A loss of more than 10 in one step counts as an impact and loosens the tyres: falling from
    // 90 to 70 sets slip to 6.
    if (speed < lastSpeed - 10 && slip < 10) slip = lastSpeed / 15;
    lastSpeed = speed;
    slip2 = eng::moveTowards(slip2, 0, 0.1f);
    // Re-applied only when it changes: the body rebuilds its inertia on every change.
    if (myRigidbody->centerOfMass() != carSetting.shiftCentre) myRigidbody->setCenterOfMass(carSetting.shiftCentre);

    readInput();
    if (eng::Transform* sw = carSetting.carSteer.get())
        sw->setLocalEulerAngles(steerCurAngle + eng::Vec3{0, 0, steer * -120.0f});
    if (carSetting.automaticGear) automaticGears();

    // Backward latches once the truck has almost stopped and clears in any gear but 0. The flip
    // then turns negative throttle positive, so that stepWheel drives instead of braking; a
    // reverse ratio of -10 allows this up to a speed of 100.
    if (speed < 1) Backward = true;
    if (currentGear != 0) Backward = false;
    else if (Backward && speed < carSetting.gears[0] * -10.0f) accel = -accel;

    // Runs after the flip, so backing up under power does not count as braking.
    updateLights();
    // Eases towards 5500 times the throttle: from 0, full throttle gives 550, then 1045.
    // applyTorque uses it as the wheel speed to aim for.
    wantedRPM = 0.1f * 5500.0f * accel + 0.9f * wantedRPM;

    float rpmSum = 0;
    int motorized = 0;
    for (int i = 0; i < kWheelCount; ++i) stepWheel(i, wheels[static_cast<size_t>(i)], rpmSum, motorized);

    if (motorized > 1) rpmSum /= static_cast<float>(motorized);
    // Moves 5% of the way to wheel rpm times gear ratio; fabs keeps the revs positive when either
    // is negative. A result above 5500 then drops to 5200, so the revs bounce at the limit.
    motorRPM = 0.95f * motorRPM + 0.05f * std::fabs(rpmSum * carSetting.gears[static_cast<size_t>(currentGear)]);
    if (motorRPM > 5500) motorRPM = 5200;

    applyTorque();
    applySteering();
    engineSound();
}

// One wheel's share of the step. slip, wantedRPM and the nitro state belong to the truck, so each
// of the six calls can move them again: an easing of 0.02 here may apply six times a step.
void VehicleControl::stepWheel(int i, WheelComponent& w, float& rpmSum, int& motorized) {
    eng::WheelCollider& col = *w.collider;
    const float dt = eng::Time::stepTime();
    // 1. engine rpm sample
    if (w.drive) {
        // With the drive disconnected the revs follow the pedal instead of the wheel.
        if (NeutralGear || (brake && currentGear < 2)) rpmSum += carSetting.idleRPM * accel;
        else rpmSum += col.rpm();
        ++motorized;
    }
    // 2. braking
    const bool rearPair = i == 2 || i == 3;
    // Negative throttle brakes every wheel, the handbrake only wheels 2 and 3. Under the handbrake
    // alone neither branch runs for the other wheels, so they keep their last brakeTorque.
    if (accel < 0 || (brake && rearPair)) {
        if (brake && accel > 0) slip = eng::lerp(slip, 5.0f, accel * 0.01f);
        else if (speed > 1) slip = eng::lerp(slip, 1.0f, 0.002f);
        else slip = eng::lerp(slip, 1.0f, 0.02f);
        // With a target of 0, applyTorque gives no motor torque to a wheel that is still turning.
        wantedRPM = 0;
        col.brakeTorque = carSetting.brakePower;
        // Returns the mesh to the angle stored when the wheels last ran free, so a locked wheel
        // looks locked.
        w.rotation = w_rotate;
    } else if (!brake) {
        col.brakeTorque = (accel == 0 || NeutralGear) ? 1000.0f : 0.0f;
        if (speed > 100) slip = eng::lerp(slip, 1.0f + std::fabs(steer), 0.02f);
        else if (speed > 0) slip = eng::lerp(slip, 1.5f, 0.02f);
        else slip = eng::lerp(slip, 0.01f, 0.02f);
        w_rotate = w.rotation;
    }
    // 3. friction; the reducers never reach zero, so the stiffness stays finite
    const float grip = carSetting.stiffness / std::max(slip + slip2, 0.01f);
    col.forwardFriction.asymptoteValue = 5000;
    col.forwardFriction.extremumSlip = 2;
    col.forwardFriction.asymptoteSlip = 20;
    // More slip means less grip: slip 1.5 gives two thirds of the set stiffness, and a slip2 of 5
    // on top brings it below a sixth.
    col.forwardFriction.stiffness = grip;
    col.sidewaysFriction.stiffness = grip;
    col.sidewaysFriction.extremumSlip = 0.2f + std::fabs(steer);
    // 4. power shift
    powerShiftStep(dt);
    // 5. mesh spin and steer
    w.rotation = eng::repeat(w.rotation + dt * col.rpm() * 360.0f / 60.0f, 360.0f);
    // The mesh follows the collider's steer angle by a tenth of the gap each step. Its spin grows
    // by 6 degrees a second per rpm, so 60 rpm over 0.02 s adds 7.2.
    w.rotation2 = eng::lerp(w.rotation2, col.steerAngle, 0.1f);
    w.wheel->setLocalRotation(eng::Quat::euler(w.rotation, w.rotation2, 0));
    // 6. ground
    groundContact(i, w, dt);
}

// PowerShiftValue is the nitro tank and powerShift the amount shown and burnt; burning copies the
// second to the first. This runs for each wheel, so rates per second count six times: a drain of 7
// comes to 42, and a tank of 100 lasts about 2.4 s.
void VehicleControl::powerShiftStep(float dt) {
    eng::AudioSource* snd = carSounds.nitro.get();
    eng::ParticleSystem* f1 = carParticles.shiftParticle1.get();
    eng::ParticleSystem* f2 = carParticles.shiftParticle2.get();
    eng::GameObject* boost = carParticles.BoostEffect.get();
    auto flames = [&](float target) {
        for (eng::ParticleSystem* f : {f1, f2})
            if (f) f->setRateOverTime(eng::lerp(f->rateOverTime(), target, dt * 10.0f));
    };
    if (shift && currentGear >= 2 && speed > 70 && shifmotor) {
        // An empty tank clears shifmotor, which ends the boost until the other branch finds nitro
        // in the tank again.
        if (powerShift == 0) shifmotor = false;
        powerShift = eng::moveTowards(powerShift, 0, dt * 7.0f);
        PowerShiftValue = powerShift;
        if (snd) {
            snd->setVolume(eng::lerp(snd->volume(), 1.0f, dt * 10.0f));
            if (!snd->isPlaying()) snd->play();
        }
        curTorque = powerShift > 0 ? carSetting.shiftPower : carSetting.carPower;
        flames(powerShift == 0 ? 0.0f : 50.0f);
        if (boost && !boost->activeSelf()) {
            boost->setActive(true);
            if (eng::ParticleSystem* lines = BoosterLinesEffect.get()) {
                lines->clear();
                lines->play();
            }
        }
    } else {
        if (PowerShiftValue > 0) shifmotor = true;
        if (snd) {
            snd->setVolume(eng::moveTowards(snd->volume(), 0, dt * 2.0f));
            if (snd->volume() == 0 && snd->isPlaying()) snd->stop();
        }
        powerShift = eng::moveTowards(powerShift, PowerShiftValue, dt * 50.0f);
        curTorque = carSetting.carPower;
        flames(0);
        if (boost && boost->activeSelf()) boost->setActive(false);
    }
}

// On the ground it updates dust, skid sound, nitro refill and mesh height; in the air it lets the
// mesh hang and steadies the truck. Each wheel sliding under the handbrake can add 0.2 to the
// tank, so six of them add 1.2 a step.
void VehicleControl::groundContact(int i, WheelComponent& w, float dt) {
    eng::WheelCollider& col = *w.collider;
    eng::WheelHit hit;
    eng::Transform& meshT = *w.wheel;
    eng::Ref<eng::GameObject>& fx = Particle[static_cast<size_t>(i)];
    if (col.getGroundHit(hit)) {
        if (carParticles.brakeParticlePerfab) {
            if (!fx) {
                eng::GameObject* g = eng::instantiate(carParticles.brakeParticlePerfab, meshT.position(), eng::Quat{}, &gameObject());
                if (g) {
                    g->setName("WheelParticle");
                    auto* a = g->addComponent<eng::AudioSource>();
                    a->setPlayOnAwake(false);
                    a->setLoop(true);
                    a->setMaxDistance(50);
                    a->setSpatialBlend(1);
                    a->setDopplerLevel(5);
                    a->setRolloffMode(eng::AudioRolloffMode::Custom);
                    fx = g;
                }
            }
            if (eng::GameObject* g = fx.get()) {
                eng::AudioSource* a = g->getComponent<eng::AudioSource>();
                eng::ParticleSystem* ps = g->getComponentInChildren<eng::ParticleSystem>(true);
                const float sideSlip = std::fabs(hit.sidewaysSlip);
                const std::string groundTag = hit.collider ? hit.collider->gameObject().tag() : std::string();
                bool grounded = false;
                // No early exit, so of several entries with the same tag the last one decides. An
                // unlisted tag leaves grounded false.
                for (const HitGround& hg : carSetting.hitGround) {
                    if (hg.tag != groundTag) continue;
                    grounded = hg.grounded;
                    if (a) {
                        const auto& want = ((brake || sideSlip > 0.5f) && speed > 1) ? hg.brakeSound.asset : hg.groundSound.asset;
                        if (a->clip() != want && !a->isPlaying()) a->setClip(want);
                    }
                    if (ps) ps->setStartColor(hg.brakeColor);
                }
                if (grounded && speed > 5 && !brake) {
                    if (ps) ps->setEmissionEnabled(true);
                    if (a) {
                        a->setVolume(0.1f);
                        if (!a->isPlaying()) a->play();
                    }
                } else if (speed > 1 && (brake || sideSlip > 0.6f)) {
                    // Drifting on the handbrake fills the nitro tank.
                    if (brake && sideSlip > 0.2f && speed > 30 && PowerShiftValue < 100)
                        PowerShiftValue = std::min(100.0f, PowerShiftValue + 0.2f);
                    // Matches the braking rule in stepWheel: handbrake marks come from wheels 2
                    // and 3, braking by throttle from all.
                    if (accel < 0 || i == 2 || i == 3) {
                        if (a && !a->isPlaying()) a->play();
                        if (ps) ps->setEmissionEnabled(true);
                        if (a) a->setVolume(0.15f);
                    }
                } else {
                    if (ps) ps->setEmissionEnabled(false);
                    if (a) a->setVolume(eng::lerp(a->volume(), 0.0f, dt * 10.0f));
                }
            }
        }
        const float scaleX = transform().lossyScale().x;
        const eng::Vec3 up = transform().up() / (scaleX != 0 ? scaleX : 1.0f);
        eng::Vec3 lp = meshT.localPosition();
        // Drops the centre until it is one radius above the contact: at scale 1, a centre 0.7 m
        // above it with a radius of 0.5 moves down 0.2.
        lp.y -= eng::dot(meshT.position() - hit.point, up) - col.radius;
        lp.y = std::clamp(lp.y, -10.0f, w.pos_y);
        meshT.setLocalPosition(lp);
    } else {
        // One wheel in the air is enough to stop the truck's rotation for this step, and every
        // such wheel adds its own 5000 downwards.
        myRigidbody->setAngularVelocity({});
        if (eng::GameObject* g = fx.get())
            if (auto* ps = g->getComponentInChildren<eng::ParticleSystem>(true)) ps->setEmissionEnabled(false);
        eng::Vec3 lp = meshT.localPosition();
        // Hangs at full suspension travel: a rest height of 0.5 and a Distance of 0.2 give 0.3.
        lp.y = w.startPos.y - carWheels.setting.Distance;
        meshT.setLocalPosition(lp);
        myRigidbody->addForce({0, -5000, 0});
    }
}

void VehicleControl::applyTorque() {
    const auto& gears = carSetting.gears;
    const float ratio = gears[static_cast<size_t>(currentGear)];
    // 1100 rpm with a step of 250 falls in band 4; revs past the end of the table use its last
    // entry.
    const int band = std::clamp(static_cast<int>(motorRPM / efficiencyTableStep), 0, static_cast<int>(efficiencyTable.size()) - 1);
    const float engineTorque = curTorque * ratio * efficiencyTable[static_cast<size_t>(band)];
    for (WheelComponent& w : wheels) {
        if (!w.drive) continue;
        eng::WheelCollider& col = *w.collider;
        // A wheel already faster than wantedRPM gets no push, so the throttle sets a wheel speed
        // rather than a torque.
        if (std::fabs(col.rpm()) > std::fabs(wantedRPM)) {
            col.motorTorque = 0;
        } else if (brake || accel == 0 || NeutralGear) {
            col.motorTorque = 0;
        } else if ((currentGear > 0 && speed < carSetting.LimitForwardSpeed) ||
                   (currentGear == 0 && speed < carSetting.LimitBackwardSpeed) ||
                   (shift && speed < carSetting.LimitForwardSpeed + 50 && powerShift > 0)) {
            // Builds up over the steps: 1, 1.9, then 2.71 times engineTorque, tending to ten
            // times.
            col.motorTorque = 0.9f * col.motorTorque + engineTorque;
        } else {
            col.motorTorque = 0;
            // Past the limit the wheel is braked; stepWheel releases it on the next step if the
            // throttle is still down.
            col.brakeTorque = 2000;
        }
    }
}

void VehicleControl::applySteering() {
    const float maxAngle = carSetting.maxSteerAngle;
    for (WheelComponent& w : wheels) {
        eng::WheelCollider& col = *w.collider;
        // Under the handbrake or after a knock the wheels creep 1% of the way to full lock each
        // step; only the sign of steer counts.
        if (brake || slip2 > 2) {
            const float target = steer > 0 ? w.maxSteer : (steer < 0 ? -w.maxSteer : 0.0f);
            col.steerAngle = eng::lerp(col.steerAngle, target, 0.01f);
        } else {
            // The faster the truck, the smaller the angle: with maxSteerAngle 25 and speed 100 the
            // divisor is 4, so full steer gives 6.25 degrees. A maxSteerAngle below 1 would put
            // the bounds of clamp in the wrong order, so the divisor is then 1.
            const float div = maxAngle >= 1 ? std::clamp(speed / maxAngle, 1.0f, maxAngle) : 1.0f;
            col.steerAngle = steer * w.maxSteer / div;
        }
    }
}

void VehicleControl::engineSound() {
    eng::AudioSource* idle = carSounds.IdleEngine.get();
    eng::AudioSource* low = carSounds.LowEngine.get();
    eng::AudioSource* high = carSounds.HighEngine.get();
    const float span = carSetting.shiftUpRPM - carSetting.idleRPM;
    // Idle revs give 1.2 and shiftUpRPM gives 2.2; only revs well below idle bring it down to 1.
    Pitch = std::clamp((motorRPM - carSetting.idleRPM) / (span != 0 ? span : 1.0f) + 1.2f, 1.0f, 10.0f);
    shiftTime = eng::moveTowards(shiftTime, 0, 0.1f);
    auto vol = [](eng::AudioSource* s, float target, float f) {
        if (s) s->setVolume(eng::lerp(s->volume(), target, f));
    };
    if (Pitch == 1) {
        vol(idle, 0.4f, 0.1f);
        vol(low, 0.2f, 0.1f);
        vol(high, 0.0f, 0.1f);
        return;
    }
    vol(idle, 1.5f - Pitch, 0.1f);
    // Rising revs or throttle bring in the high sound, but not until shiftTime has run out after a
    // gear change.
    if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
        vol(low, 0.0f, 0.2f);
        vol(high, 0.2f, 0.1f);
    } else {
        vol(low, 0.2f, 0.1f);
        vol(high, 0.0f, 0.2f);
    }
    if (low) low->setPitch(Pitch);
    if (high) high->setPitch(Pitch);
    PitchDelay = Pitch;
}

// ---- collisions ----

void VehicleControl::onCollisionEnter(const eng::Collision& c) {
    // The other truck loses grip, not this one: a closing speed of 12 is capped at 10, which wears
    // off over about 100 steps.
    if (eng::GameObject* other = c.gameObject.get())
        if (VehicleControl* v = other->root()->getComponent<VehicleControl>())
            v->slip2 = std::clamp(c.relativeVelocity.magnitude(), 0.0f, 10.0f);
    if (eng::Rigidbody* rb = myRigidbody.get()) {
        // Knocks take the spin and the bounce out, so a kerb does not flip the truck.
        const eng::Vec3 w = rb->angularVelocity();
        rb->setAngularVelocity({-0.5f * w.x, 0.5f * w.y, -0.5f * w.z});
        eng::Vec3 v = rb->velocity();
        v.y *= 0.5f;
        rb->setVelocity(v);
    }
}

void VehicleControl::onCollisionStay(const eng::Collision& c) {
    // Held at 5 while the contact lasts, above the 2 at which applySteering slows the steering.
    if (eng::GameObject* other = c.gameObject.get())
        if (VehicleControl* v = other->root()->getComponent<VehicleControl>()) v->slip2 = 5;
}
