/*
 * Simulates a truck's drive: engine, brakes, steering, nitro and slipstream act on four wheel
 * colliders and a rigid body, while the gears shape the engine sound. onFirstFrame fills the wheel
 * lists, gear table and speed limits that the rest reads. Each frame shifts gears, poses the
 * wheels and refreshes currentSpeed; each physics step turns the inputs into torques and forces,
 * using that speed. reversing, speedLimit and velocityDir are worked out late in one step and used
 * early in the next, so the order of calls matters. Once the race is completed, both loops stop
 * driving.
 */
#include "vehicles/car_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/sound_manager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "vehicles/opponent_control.h"
#include "vehicles/particle_fx.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/wheels.h"

namespace {
// These are also the positions in the wheel lists. Left and right of an axle are neighbours, which
// Traction relies on when it takes first + 1.
constexpr int FL = 0, FR = 1, RL = 2, RR = 3;

// Where the segment origin + dir * [0, length] leaves the box (slab test, edges included), or
// -1 when it misses it.
float rayExitFromBox(eng::Vec3 origin, eng::Vec3 dir, float length, const eng::Bounds& box) {
    // t0 and t1 bound the part of the ray inside the slabs tested so far, and each axis narrows
    // it. A 20 m ray along z from 0 through a box from z = 5 to 9 ends with t0 = 5 and t1 = 9 and
    // returns 9; a box reaching past the ray's end returns 20.
    float t0 = 0, t1 = length;
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
    const eng::Vec3 lo = box.min(), hi = box.max();
    const float mn[3] = {lo.x, lo.y, lo.z}, mx[3] = {hi.x, hi.y, hi.z};
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this pair of faces would divide by almost zero. It misses if it starts
        // outside them; otherwise the axis sets no limit.
        if (std::fabs(d[k]) < 1e-9f) {
            if (o[k] < mn[k] || o[k] > mx[k]) return -1;
            continue;
        }
        float a = (mn[k] - o[k]) / d[k], b = (mx[k] - o[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    return t1;
}

}  // namespace

void Car_Controller::reflect(eng::FieldList<Car_Controller>& r) {
    r.field("_propulsion", &Car_Controller::_propulsion);
    r.field("_speedUnit", &Car_Controller::_speedUnit);
    r.field("FL_Wheel", &Car_Controller::FL_Wheel);
    r.field("FR_Wheel", &Car_Controller::FR_Wheel);
    r.field("RL_Wheel", &Car_Controller::RL_Wheel);
    r.field("RR_Wheel", &Car_Controller::RR_Wheel);
    r.field("wheeltransformList", &Car_Controller::wheeltransformList);
    r.field("FL_WheelCollider", &Car_Controller::FL_WheelCollider);
    r.field("FR_WheelCollider", &Car_Controller::FR_WheelCollider);
    r.field("RL_WheelCollider", &Car_Controller::RL_WheelCollider);
    r.field("RR_WheelCollider", &Car_Controller::RR_WheelCollider);
    r.field("wheelcolliderList", &Car_Controller::wheelcolliderList);
    r.field("wheelsComponent", &Car_Controller::wheelsComponent);
    r.field("engineTorque", &Car_Controller::engineTorque);
    r.field("brakeTorque", &Car_Controller::brakeTorque);
    r.field("handbrakeTourque", &Car_Controller::handbrakeTourque);
    r.field("maxSteerAngle", &Car_Controller::maxSteerAngle);
    r.field("topSpeed", &Car_Controller::topSpeed);
    r.field("boost", &Car_Controller::boost);
    r.field("currentSpeed", &Car_Controller::currentSpeed);
    r.field("maxReverseSpeed", &Car_Controller::maxReverseSpeed);
    r.field("currentSteerAngle", &Car_Controller::currentSteerAngle);
    r.field("brakeForce", &Car_Controller::brakeForce);
    r.field("numberOfGears", &Car_Controller::numberOfGears);
    r.field("currentGear", &Car_Controller::currentGear);
    r.field("gearSpeeds", &Car_Controller::gearSpeeds);
    r.field("rigid", &Car_Controller::rigid);
    r.field("centerOfMass", &Car_Controller::centerOfMass);
    r.field("antiRollAmount", &Car_Controller::antiRollAmount);
    r.field("downforce", &Car_Controller::downforce);
    r.field("steerHelper", &Car_Controller::steerHelper);
    r.field("traction", &Car_Controller::traction);
    r.field("forwardSlipLimit", &Car_Controller::forwardSlipLimit);
    r.field("sidewaySlipLimit", &Car_Controller::sidewaySlipLimit);
    r.field("engineAudioSource", &Car_Controller::engineAudioSource);
    r.field("nitroAudioSource", &Car_Controller::nitroAudioSource);
    r.field("engineSound", &Car_Controller::engineSound);
    r.field("nitroSound", &Car_Controller::nitroSound);
    r.field("crashSounds", &Car_Controller::crashSounds);
    r.field("controllable", &Car_Controller::controllable);
    r.field("reversing", &Car_Controller::reversing);
    r.field("enableSlipstream", &Car_Controller::enableSlipstream);
    r.field("enableNitro", &Car_Controller::enableNitro);
    r.field("usingNitro", &Car_Controller::usingNitro);
    r.field("onPenaltySurface", &Car_Controller::onPenaltySurface);
    r.field("brakelightGroup", &Car_Controller::brakelightGroup);
    r.field("steeringWheel", &Car_Controller::steeringWheel);
    r.field("speedLimit", &Car_Controller::speedLimit);
    r.field("velocityDir", &Car_Controller::velocityDir);
    r.field("currentRotation", &Car_Controller::currentRotation);
    r.field("topspeedCache", &Car_Controller::topspeedCache);
    r.field("slipstreamRayHeight", &Car_Controller::slipstreamRayHeight);
    r.field("slipstreamRayLength", &Car_Controller::slipstreamRayLength);
    r.field("slipstreamStrength", &Car_Controller::slipstreamStrength);
    r.field("nitroStrength", &Car_Controller::nitroStrength);
    r.field("nitroRegenerationRate", &Car_Controller::nitroRegenerationRate);
    r.field("nitroDepletionRate", &Car_Controller::nitroDepletionRate);
    r.field("nitroCapacity", &Car_Controller::nitroCapacity);
    r.field("nitroAddedSpeed", &Car_Controller::nitroAddedSpeed);
    r.field("nitroTopSpeed", &Car_Controller::nitroTopSpeed);
    r.field("nitroGroup", &Car_Controller::nitroGroup);
    r.field("BoosterEffect", &Car_Controller::BoosterEffect);
    r.field("motorInput", &Car_Controller::motorInput);
    r.field("brakeInput", &Car_Controller::brakeInput);
    r.field("steerInput", &Car_Controller::steerInput);
    r.field("handbrakeInput", &Car_Controller::handbrakeInput);
    r.field("stability", &Car_Controller::stability);
    r.field("speed", &Car_Controller::speed);
    r.method("stopMovement", &Car_Controller::stopMovement);
}

// Null for a wheel that is not set, and for any of the four before SetupWheels has filled the
// list, so callers test the result.
eng::WheelCollider* Car_Controller::wheel(int index) const {
    return index < static_cast<int>(wheelcolliderList.size()) ? wheelcolliderList[index].get() : nullptr;
}

bool Car_Controller::driven(int i) const {
    return _propulsion == Propulsion::RWD ? (i == RL || i == RR) : (i == FL || i == FR);
}

// ---- Set-up ----

void Car_Controller::onFirstFrame() {
    SetupRigidbody();
    SetupWheels();
    SetupGears();
    SetupAudio();
    SetupMisc();
}

void Car_Controller::SetupRigidbody() {
    rigid = getComponent<eng::Rigidbody>();
    if (!rigid) {
        eng::log::error("Car_Controller on \"", name(), "\": no Rigidbody on the object; the truck cannot drive");
        return;
    }
    // Templates give the body this centre already; setting it again while the body is being
    // rebuilt (spawned this frame) is what the physics world cannot take yet.
    if (!(rigid->centerOfMass() == centerOfMass)) rigid->setCenterOfMass(centerOfMass);
    rigid->setDrag(0.01f);
    rigid->setAngularDrag(0.0f);
}

void Car_Controller::SetupWheels() {
    wheeltransformList.clear();
    wheelcolliderList.clear();
    wheelsComponent.clear();
    wheelRenderers.clear();
    const eng::Ref<eng::Transform>* meshes[4] = {&FL_Wheel, &FR_Wheel, &RL_Wheel, &RR_Wheel};
    const eng::Ref<eng::WheelCollider>* cols[4] = {&FL_WheelCollider, &FR_WheelCollider, &RL_WheelCollider,
                                                   &RR_WheelCollider};
    static const char* kNames[4] = {"FL", "FR", "RL", "RR"};
    // An unset wheel still gets an entry in all four lists, so the same index means the same wheel
    // in each of them.
    for (int i = 0; i < 4; ++i) {
        wheeltransformList.push_back(*meshes[i]);
        wheelcolliderList.push_back(*cols[i]);
        wheelRenderers.emplace_back();
        if (*meshes[i])
            for (eng::MeshRenderer* r : (*meshes[i])->gameObject().getComponentsInChildren<eng::MeshRenderer>(true))
                wheelRenderers.back().emplace_back(r);
        Wheels* w = *cols[i] ? (*cols[i])->gameObject().getComponent<Wheels>() : nullptr;
        wheelsComponent.push_back(w);
        if (!*cols[i] || !*meshes[i] || !w)
            eng::log::error("Car_Controller on \"", name(), "\": field ", kNames[i],
                            "_WheelCollider or ", kNames[i], "_Wheel is missing or has no Wheels; the wheel is skipped");
    }
    for (auto& w : wheelsComponent)
        if (w) w->SetupWheelCollider(50, 55000, 4000);
    // A drift race drops the driving aids: with these at 0, SteerHelper no longer turns the
    // velocity and Traction leaves the sideways stiffness at 1.
    if (RaceManager::instance && RaceManager::instance->_raceType == RaceType::Drift) {
        steerHelper = 0;
        traction = 0;
        if (_propulsion == Propulsion::FWD) {
            _propulsion = Propulsion::RWD;
            eng::log::info("Setting propulsion to RWD for the drift race");
        }
    }
}

void Car_Controller::SetupGears() {
    // currentGear starts at index 5 below, so the table needs at least six entries.
    if (numberOfGears < 6) {
        eng::log::error("Car_Controller on \"", name(), "\": numberOfGears ", numberOfGears,
                        " is below 6; using 6");
        numberOfGears = 6;
    }
    gearSpeeds.assign(numberOfGears, 0.0f);
    for (int i = 0; i < numberOfGears; ++i)
        gearSpeeds[i] = topSpeed * static_cast<float>(i) / static_cast<float>(numberOfGears);
    // With topSpeed 240 and six gears the thresholds are 0, 40, 80, 120, 160 and 300: the last is
    // lifted from 200 to 60 above topSpeed, so the top gear spans the speeds up to and past it.
    gearSpeeds[numberOfGears - 1] = topSpeed + 60;
    // A truck at rest drops to gear 1 within four frames, since ShiftGears takes one gear down per
    // frame.
    currentGear = 5;
}

void Car_Controller::SetupAudio() {
    if (engineAudioSource) {
        engineAudioSource->setClip(engineSound.asset);
        engineAudioSource->setLoop(true);
        engineAudioSource->setSpatialBlend(1);
        engineAudioSource->setMinDistance(3);
        engineAudioSource->play();
    }
    if (nitroAudioSource) {
        nitroAudioSource->setClip(nitroSound.asset);
        nitroAudioSource->setLoop(true);
        nitroAudioSource->setSpatialBlend(1);
        nitroAudioSource->setMinDistance(3);
        nitroAudioSource->stop();
    }
}

void Car_Controller::SetupMisc() {
    // Nitro switches topSpeed between the normal and the nitro value, so the normal one has to be
    // kept before nitro first runs.
    topspeedCache = topSpeed;
    speedLimit = topSpeed;
    nitroTopSpeed = topSpeed + nitroAddedSpeed;
    if (brakelightGroup) brakelightGroup->setActive(false);
    if (nitroGroup) {
        nitroGroup->setActive(true);
        for (const auto& child : nitroGroup->children()) particle_fx::setEmission(*child, false);
    }
    // Under a race manager the truck starts locked, and Drive does nothing until controllable is
    // set from outside this class.
    if (controllable && RaceManager::instance) controllable = false;
}

// ---- Every frame ----

void Car_Controller::onFrame() {
    if (VehicleCamera::raceCompleted) {
        stopMovement();
        return;
    }
    // CalculateSpeed comes last, so the gears and the engine sound work with the speed of the
    // previous frame.
    ShiftGears();
    WheelAllignment();
    WheelSpin();
    DriftController();
    onPenaltySurface = CheckForPenalty();
    currentSpeed = CalculateSpeed();
}

void Car_Controller::ShiftGears() {
    if (gearSpeeds.empty()) return;
    const int top = static_cast<int>(gearSpeeds.size()) - 1;
    eng::WheelCollider* fl = wheel(FL);
    // The top gear is never passed, even when nitro lifts the speed past its threshold.
    if (currentGear < top && currentSpeed >= gearSpeeds[currentGear] && fl && fl->rpm() > 0) currentGear++;
    // Gear g covers the speeds from gearSpeeds[g - 1] up to gearSpeeds[g]. With thresholds 40 and
    // 80 at indices 1 and 2, reaching 80 shifts from gear 2 to 3, and dropping under 80 shifts
    // back.
    if (currentGear > 0 && currentSpeed < gearSpeeds[currentGear - 1]) currentGear--;
    EngineSound();
}

void Car_Controller::EngineSound() {
    if (VehicleCamera::raceCompleted || !engineAudioSource || gearSpeeds.empty()) return;
    const float gearTop = gearSpeeds[currentGear];
    // A speed of 60 in a gear with threshold 120 aims at pitch 1.5. A threshold of 0 cannot be
    // divided by and gives 1. moveTowards limits the change to 0.05 per call, so the sound glides
    // over a gear change.
    const float pitch = gearTop > 0 ? currentSpeed / gearTop + 1 : 1;
    engineAudioSource->setPitch(eng::moveTowards(engineAudioSource->pitch(), pitch, 0.05f));
    engineAudioSource->setVolume(eng::moveTowards(engineAudioSource->volume(), std::fabs(motorInput) + 0.75f, 0.05f));
}

bool Car_Controller::WheelSeen(size_t i) const {
    // A wheel drawn by nothing (no renderer of its own) is posed anyway: something else may
    // follow it.
    if (i >= wheelRenderers.size() || wheelRenderers[i].empty()) return true;
    for (const auto& r : wheelRenderers[i])
        if (r && r->isVisible()) return true;
    return false;
}

void Car_Controller::WheelAllignment() {
    for (size_t i = 0; i < wheeltransformList.size() && i < wheelcolliderList.size(); ++i) {
        if (!wheeltransformList[i] || !wheelcolliderList[i]) continue;
        // A wheel no camera drew last frame waits; it is posed again the frame after one does.
        if (!WheelSeen(i)) continue;
        eng::Vec3 pos;
        eng::Quat rot;
        wheelcolliderList[i]->getWorldPose(pos, rot);
        wheeltransformList[i]->setPositionAndRotation(pos, rot);
    }
}

void Car_Controller::WheelSpin() {
    for (size_t i = 0; i < wheelcolliderList.size() && i < wheelsComponent.size(); ++i) {
        if (!wheelcolliderList[i] || !wheelsComponent[i]) continue;
        eng::WheelHitData hit;
        wheelcolliderList[i]->getGroundHit(hit);
        wheelsComponent[i]->shouldEmit = std::fabs(hit.forwardSlip) >= forwardSlipLimit ||
                                         std::fabs(hit.sidewaysSlip) >= sidewaySlipLimit;
    }
}

void Car_Controller::DriftController() {
    auto* drift = getComponent<DriftPointController>();
    if (!drift) return;
    eng::WheelHitData hit;
    // The rear left wheel alone decides whether the truck is drifting.
    if (eng::WheelCollider* rl = wheel(RL)) rl->getGroundHit(hit);
    drift->drifting = std::fabs(hit.sidewaysSlip) > sidewaySlipLimit;
}

bool Car_Controller::CheckForPenalty() {
    // The rear right wheel alone decides; the size test covers the time before the lists are
    // filled.
    return wheelsComponent.size() > RR && wheelsComponent[RR] && wheelsComponent[RR]->wheelOnPenaltySurface;
}

float Car_Controller::CalculateSpeed() {
    const float v = rigid ? rigid->velocity().magnitude() : 0.0f;
    // Rounded to whole units with ties to even, so 100.5 reads as 100. Comparisons with speedLimit
    // see this rounded value.
    currentSpeed = std::fabs(eng::roundHalfEven(v * SpeedFactor(_speedUnit)));
    return currentSpeed;
}

eng::Vec3 Car_Controller::CalculateVelocityDirection() {
    // In the truck's own axes z is the speed along the nose, negative when rolling backwards.
    return rigid ? transform().inverseTransformDirection(rigid->velocity()) : eng::Vec3{};
}

// ---- Every physics step ----

void Car_Controller::onPhysicsStep() {
    if (VehicleCamera::raceCompleted || !rigid) return;
    // Drive comes first because it sets speedLimit and the motor torque, which SpeedLimiter then
    // checks and may cut. velocityDir is refreshed after it, so Drive sees the direction of the
    // previous step.
    Drive();
    SpeedLimiter();
    ApplyDownforce();
    StabilizerBars();
    velocityDir = CalculateVelocityDirection();
    StabilisingTorque();
}

void Car_Controller::Drive() {
    if (!controllable) return;
    if (currentSpeed <= speedLimit) {
        // In reverse the brake pedal acts as throttle: the torque is negative and scaled by
        // brakeInput. Above the limit no new torque is set.
        const float torque = reversing ? -engineTorque * brakeInput : engineTorque * motorInput;
        for (int i = 0; i < 4; ++i)
            if (driven(i) && wheel(i)) wheel(i)->motorTorque = torque;
    }
    // Must follow the torque above, since braking sets the driven wheels' motorTorque back to 0.
    Brake();
    SteerHelper();
    Traction();

    // The lock shrinks with speed: with maxSteerAngle 30 and topSpeed 200 it is 30 degrees at
    // rest, 22.5 at 200 and 15 from 400 on. A topSpeed of 0 gives the smallest lock instead of a
    // division by zero.
    const float t = topSpeed > 0 ? eng::clamp01(currentSpeed / (2 * topSpeed)) : 1.0f;
    currentSteerAngle = eng::lerp(maxSteerAngle, maxSteerAngle / 2, t);
    const float steer = std::clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);
    if (wheel(FL)) wheel(FL)->steerAngle = steer;
    if (wheel(FR)) wheel(FR)->steerAngle = steer;

    // The brake pedal turns into reverse once the truck has stopped or rolls backwards; until then
    // it brakes. The torque and Brake above use the new value in the next step.
    reversing = brakeInput > 0 && velocityDir.z <= 0.01f;
    speedLimit = reversing ? maxReverseSpeed : topSpeed;

    if (steeringWheel && wheel(FL)) {
        const eng::Quat wanted = transform().rotation() * eng::Quat::euler(10, 0, -2 * wheel(FL)->steerAngle);
        steeringWheel->setRotation(eng::lerp(steeringWheel->rotation(), wanted, 5 * eng::Time::frameTime()));
    }
    if (currentSpeed < speedLimit && motorInput > 0) rigid->addForce(transform().forward() * boost);
    if (enableSlipstream) Slipstream();
    if (enableNitro) Nitro();
}

void Car_Controller::Brake() {
    // From 0.1 up the handbrake replaces the foot brake: the else branch clears all four wheels
    // before the rear brakes are set. While reversing the brakes are cleared too, so that the
    // pedal can drive the truck backwards.
    if (!reversing && brakeInput > 0 && handbrakeInput < 0.1f) {
        rigid->addForce(transform().forward() * -brakeForce);
        for (int i = 0; i < 4; ++i)
            if (driven(i) && wheel(i)) {
                wheel(i)->brakeTorque = brakeInput * brakeTorque;
                wheel(i)->motorTorque = 0;
            }
    } else {
        for (int i = 0; i < 4; ++i)
            if (wheel(i)) wheel(i)->brakeTorque = 0;
    }
    if (handbrakeInput > 0) {
        if (wheel(RL)) wheel(RL)->brakeTorque = handbrakeInput * handbrakeTourque;
        if (wheel(RR)) wheel(RR)->brakeTorque = handbrakeInput * handbrakeTourque;
    }
    // With no pedal pressed a constant force of 250 pushes against the rolling direction. Below 1
    // m/s it is left out, so it cannot push a resting truck to and fro.
    if (motorInput == 0 && brakeInput == 0 && rigid->velocity().magnitude() > 1)
        rigid->addForce(transform().forward() * (velocityDir.z < 0.01f ? 250.0f : -250.0f));
    if (brakelightGroup) brakelightGroup->setActive(brakeInput > 0.3f);
}

void Car_Controller::SteerHelper() {
    // Every wheel on the ground (a grounded wheel's hit always has a normal).
    for (int i = 0; i < 4; ++i)
        if (!wheel(i) || !wheel(i)->isGrounded()) return;
    const float yaw = transform().rotation().yaw();
    // Turns the velocity along with the body so that the truck follows its nose: a yaw change of 4
    // degrees with steerHelper 0.5 turns it by 1 degree. Jumps of 10 degrees or more, as when yaw
    // wraps round, are skipped.
    if (std::fabs(currentRotation - yaw) < 10) {
        const eng::Quat turn = eng::Quat::angleAxis((yaw - currentRotation) * steerHelper * 0.5f, eng::Vec3::up());
        rigid->setVelocity(turn * rigid->velocity());
    }
    currentRotation = yaw;
}

void Car_Controller::Traction() {
    const int first = _propulsion == Propulsion::FWD ? FL : RL;
    const int second = first + 1;
    if (!wheel(first)) return;
    // Read, changed and written back, so that the rest of the curve survives; the right wheel gets
    // the left wheel's curve.
    eng::WheelFrictionCurve curve = wheel(first)->sidewaysFriction;
    curve.stiffness = 1 + traction;
    wheel(first)->sidewaysFriction = curve;
    if (wheel(second)) wheel(second)->sidewaysFriction = curve;
}

void Car_Controller::SpeedLimiter() {
    if (currentSpeed <= speedLimit) return;
    const eng::Vec3 v = rigid->velocity();
    // Keeps the direction and cuts the length; dividing by the unit factor turns the limit back
    // into the body's own velocity unit.
    rigid->setVelocity(v.normalized() * (speedLimit / SpeedFactor(_speedUnit)));
    for (int i = 0; i < 4; ++i)
        if (driven(i) && wheel(i)) wheel(i)->motorTorque = 0;
}

void Car_Controller::ApplyDownforce() {
    rigid->addForce(-transform().up() * downforce * rigid->velocity().magnitude());
}

void Car_Controller::StabilizerBars() {
    auto axle = [this](int left, int right, bool& leftGrounded, bool& rightGrounded) {
        eng::WheelCollider* wl = wheel(left);
        eng::WheelCollider* wr = wheel(right);
        if (!wl || !wr) return;
        auto travelOf = [](eng::WheelCollider* w, bool& grounded) {
            eng::WheelHitData hit;
            grounded = w->getGroundHit(hit);
            // Travel is 0 with the spring fully pressed and 1 fully out. A wheel in the air counts
            // as 1, as does one without suspension travel, which would divide by zero. Contact 0.6
            // below the centre, radius 0.5 and suspensionDistance 0.2 give 0.5.
            if (!grounded || w->suspensionDistance <= 0) return 1.0f;
            const eng::Vec3 local = w->transform().inverseTransformPoint(hit.point);
            return (-local.y - w->radius) / w->suspensionDistance;
        };
        const float travelL = travelOf(wl, leftGrounded);
        const float travelR = travelOf(wr, rightGrounded);
        // Left 0.9 and right 0.4 with antiRollAmount 5000 give 2500: the extended left side is
        // pulled down and the right side pushed up, against the roll. A wheel in the air gets no
        // force.
        const float antiRoll = (travelL - travelR) * antiRollAmount;
        if (leftGrounded)
            rigid->addForceAtPosition(wl->transform().up() * -antiRoll, wl->transform().position());
        if (rightGrounded)
            rigid->addForceAtPosition(wr->transform().up() * antiRoll, wr->transform().position());
    };
    bool g[4] = {false, false, false, false};
    axle(FL, FR, g[FL], g[FR]);
    axle(RL, RR, g[RL], g[RR]);
    if (g[RL] && g[RR] && currentSpeed > 5)
        rigid->addRelativeTorque(eng::Vec3::up() * (steerInput * motorInput * 5000));
    // With no wheel on the ground the spin is cleared, so the truck flies on without tumbling.
    if (!g[FL] && !g[FR] && !g[RL] && !g[RR]) rigid->setAngularVelocity(eng::Vec3{});
}

void Car_Controller::StabilisingTorque() {
    const eng::Vec3 w = rigid->angularVelocity();
    // Here speed is a tuning field, not the truck's speed, and must not be 0 because it divides.
    // Turning at 1 rad/s with stability 0.3 and speed 2 looks about 8.6 degrees ahead; the cross
    // product then gives a torque that brings this predicted up axis back to vertical, and none
    // when it is already there.
    const float degrees = w.magnitude() * 57.29578f * stability / speed;
    const eng::Vec3 predictedUp =
        w.sqrMagnitude() > 0 ? eng::Quat::angleAxis(degrees, w) * transform().up() : transform().up();
    rigid->addTorque(eng::cross(predictedUp, eng::Vec3::up()) * speed * speed);
}

// How far along the slipstream ray another racer can be: the furthest point where the ray
// leaves a racer's bounds, or -1 when it meets none. Only a racer counts, so the ray needs to
// go no further than that, and when it meets none the cast is skipped: its answer would be the
// same.
float Car_Controller::slipstreamReach(eng::Vec3 origin, eng::Vec3 dir) const {
    // No collider of a truck reaches further than this from its object: a racer further from
    // the ray is passed over, and one without a simulated body counts when it is nearer.
    constexpr float kRacerReach = 8;
    const eng::GameObject* self = &gameObject();
    float reach = -1;
    for (Statistics* s : eng::activeComponentsOfType<Statistics>()) {
        const eng::GameObject* root = s->gameObject().root();
        if (root == self) continue;
        const eng::Vec3 to = root->transform().position() - origin;
        // The distance is taken from the nearest point of the ray, so a racer behind is measured
        // from the origin and one far ahead from the ray's end.
        const float along = std::clamp(eng::dot(to, dir), 0.0f, slipstreamRayLength);
        if ((to - dir * along).sqrMagnitude() > kRacerReach * kRacerReach) continue;
        eng::Bounds b;
        const eng::Rigidbody* body = root->getComponent<eng::Rigidbody>();
        if (!body || !body->bounds(b)) return slipstreamRayLength;
        b.extents = b.extents + eng::Vec3{0.01f, 0.01f, 0.01f};  // rounding at the faces
        reach = std::max(reach, rayExitFromBox(origin, dir, slipstreamRayLength, b));
    }
    return reach < 0 ? -1 : std::min(reach + 0.05f, slipstreamRayLength);
}

void Car_Controller::Slipstream() {
    // The pull needs speed and throttle whatever the ray finds: test them before casting.
    if (currentSpeed <= 40 || motorInput <= 0) return;
    const eng::Vec3 origin = transform().position() + eng::Vec3{0, slipstreamRayHeight, 0};
    const eng::Vec3 forward = transform().forward();
    const float reach = slipstreamReach(origin, forward);
    if (reach < 0) return;  // the ray could only find scenery
    eng::RaycastHit hit;
    // Trigger volumes (brake zones, checkpoints) are no obstacle to the air behind a racer.
    if (!eng::Physics::raycast(origin, forward, hit, reach, eng::kDefaultRaycastLayers,
                               eng::QueryTriggerInteraction::Ignore) ||
        !hit.collider)
        return;
    eng::GameObject& other = hit.collider->gameObject();
    if (other.layer() == eng::Layers::nameToLayer("IgnoreCollision")) return;
    if (!other.root()->getComponent<Statistics>()) return;
    rigid->addForce(transform().forward() * slipstreamStrength, eng::ForceMode::Acceleration);
}

void Car_Controller::Nitro() {
    const float dt = eng::Time::frameTime();
    if (usingNitro && nitroCapacity > 0 && motorInput > 0) {
        // Drive has already copied topSpeed into speedLimit, so the higher limit counts from the
        // next step.
        topSpeed = nitroTopSpeed;
        // The tank runs from 1 to 0: at nitroDepletionRate 0.25 a full one lasts 4 s.
        nitroCapacity = eng::moveTowards(nitroCapacity, 0, nitroDepletionRate * dt);
        rigid->addForce(transform().forward() * nitroStrength, eng::ForceMode::Acceleration);
        if (nitroAudioSource) {
            if (!nitroAudioSource->isPlaying()) nitroAudioSource->play();
            nitroAudioSource->setVolume(eng::lerp(nitroAudioSource->volume(), 1.0f, 2 * dt));
            nitroAudioSource->setPitch(eng::lerp(nitroAudioSource->pitch(), 1.5f, 2 * dt));
        }
        if (nitroGroup)
            for (const auto& child : nitroGroup->children()) particle_fx::emit(*child, 1);
        if (BoosterEffect && !BoosterEffect->activeInHierarchy()) BoosterEffect->setActive(true);
    } else {
        if (nitroAudioSource) {
            nitroAudioSource->setVolume(eng::lerp(nitroAudioSource->volume(), 0.0f, 2 * dt));
            nitroAudioSource->setPitch(eng::lerp(nitroAudioSource->pitch(), 1.0f, 2 * dt));
        }
        // Back to the normal top speed; in the next step SpeedLimiter cuts a faster truck down to
        // it at once.
        topSpeed = topspeedCache;
        if (BoosterEffect && BoosterEffect->activeInHierarchy()) BoosterEffect->setActive(false);
        // No refill while usingNitro is held, even with an empty tank or without throttle.
        if (!usingNitro && nitroRegenerationRate > 0)
            nitroCapacity = eng::moveTowards(nitroCapacity, 1, nitroRegenerationRate * dt);
    }
}

// ---- Events and operations ----

void Car_Controller::onCollisionEnter(const eng::Collision& collision) {
    if (collision.relativeVelocity.magnitude() < 5) return;
    // Loudness comes from the truck's own speed, not from the force of the hit: a currentSpeed of
    // 43 gives (43 - 5) / 95 = 0.4.
    const float volume = eng::inverseLerp(5, 100, currentSpeed);
    for (const eng::ContactPoint& contact : collision.contacts) {
        if (!race::SoundManager::instance || crashSounds.empty() || VehicleCamera::raceCompleted) return;
        const auto& clip = crashSounds[eng::Random::range(0, static_cast<int>(crashSounds.size()))];
        eng::playClipAtPoint(clip.asset, contact.point, volume);
    }
}

void Car_Controller::stopMovement() {
    Statistics* stats = getComponent<Statistics>();
    // Does nothing until this truck has finished its race, and repeating it is harmless, so
    // onFrame can call it every frame.
    if (!stats || !stats->finishedRace) return;
    if (auto* ai = getComponent<OpponentControl>()) ai->setEnabled(false);
    engineTorque = 0;
    // Nitro restores topSpeed from this cache, so it has to go to 0 as well.
    topspeedCache = 0;
    topSpeed = 0;
    currentSpeed = 0;
    for (int i = 0; i < 4; ++i)
        if (wheel(i)) wheel(i)->motorTorque = 0;
}
