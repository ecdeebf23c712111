/*
 * Carries a vehicle's state between a racer and a VehicleState. capture reads the body and the
 * driving model, and apply writes them back; both prefer Car_Controller when a racer has both
 * models, so it is replayed through the one it was recorded from. apply can leave the body
 * kinematic and the truck on replayed input, which lasts until release.
 */
#include "race/replay_io.h"

#include <algorithm>

#include "platform/physics.h"
#include "vehicles/car_controller.h"
#include "vehicles/vehicle_control.h"

namespace replay_io {

bool recordable(const eng::GameObject& racer) {
    return racer.getComponent<eng::Rigidbody>() && (racer.getComponent<Car_Controller>() || racer.getComponent<VehicleControl>());
}

bool capture(const eng::GameObject& racer, VehicleState& out) {
    const eng::Rigidbody* body = racer.getComponent<eng::Rigidbody>();
    if (!body) return false;
    if (const Car_Controller* car = racer.getComponent<Car_Controller>()) {
        out.Throttle = car->motorInput;
        out.Brake = car->brakeInput;
        out.Handbrake = car->handbrakeInput;
        out.Steer = car->steerInput;
        out.Nitro = car->usingNitro;
    } else if (const VehicleControl* truck = racer.getComponent<VehicleControl>()) {
        const VehicleControl::DriverInput& in = truck->lastInput();
        // The truck has one signed pedal: accel -0.4 is recorded as throttle 0 and brake 0.4, and
        // apply joins them to -0.4 again.
        out.Throttle = std::max(in.accel, 0.0f);
        out.Brake = std::max(-in.accel, 0.0f);
        out.Handbrake = in.brake ? 1.0f : 0.0f;
        out.Steer = in.steer;
        out.Nitro = in.shift;
    } else {
        return false;
    }
    // Read last, once a driving model is found, so a failed capture changes nothing in the output.
    out.Position = body->position();
    out.Rotation = body->rotation();
    out.Velocity = body->velocity();
    out.AngularVelocity = body->angularVelocity();
    return true;
}

Driven Driven::of(eng::GameObject& racer) {
    // Components the racer lacks are null here, and apply tests each before using it.
    return {&racer, racer.getComponent<eng::Rigidbody>(), racer.getComponent<Car_Controller>(), racer.getComponent<VehicleControl>()};
}

void apply(eng::GameObject& racer, const VehicleState& s, bool normalSpeed, bool controllable) {
    apply(Driven::of(racer), s, normalSpeed, controllable);
}

void apply(const Driven& d, const VehicleState& s, bool normalSpeed, bool controllable) {
    eng::GameObject* racer = d.racer.get();
    // The references are kept between steps, so the racer may be gone by now.
    if (!racer) return;
    if (eng::Rigidbody* body = d.body.get()) {
        if (normalSpeed) {
            if (body->isKinematic()) body->setIsKinematic(false);
            body->movePosition(s.Position);
            body->moveRotation(s.Rotation);
            body->setVelocity(s.Velocity);
            body->setAngularVelocity(s.AngularVelocity);
        } else {
            racer->transform().setPositionAndRotation(s.Position, s.Rotation);
            body->setVelocity(s.Velocity);
            body->setAngularVelocity(s.AngularVelocity);
            // Comes after the velocity writes, so that on leaving normal speed they still reach a
            // simulated body.
            if (!body->isKinematic()) body->setIsKinematic(true);
        }
    }
    if (Car_Controller* car = d.car.get()) {
        if (controllable) car->controllable = true;
        car->motorInput = s.Throttle;
        car->brakeInput = s.Brake;
        car->handbrakeInput = s.Handbrake;
        car->steerInput = s.Steer;
        car->usingNitro = s.Nitro;
    } else if (VehicleControl* truck = d.truck.get()) {
        // The truck's handbrake is on or off: capture records it as 1 or 0, and anything above 0.5
        // counts as on.
        truck->replayed = {true, s.Throttle - s.Brake, s.Steer, s.Handbrake > 0.5f, s.Nitro};
    }
}

void release(eng::GameObject& racer) {
    if (VehicleControl* truck = racer.getComponent<VehicleControl>()) truck->replayed.active = false;
    if (eng::Rigidbody* body = racer.getComponent<eng::Rigidbody>())
        if (body->isKinematic()) body->setIsKinematic(false);
}

}  // namespace replay_io
