#include "vehicles/car_controller.h"

#include <cmath>

void Car_Controller::reflect(eng::FieldList<Car_Controller>& r) {
    r.field("_propulsion", &Car_Controller::_propulsion);
    r.field("_speedUnit", &Car_Controller::_speedUnit);
    r.field("FL_Wheel", &Car_Controller::FL_Wheel);
    r.field("FR_Wheel", &Car_Controller::FR_Wheel);
    r.field("RL_Wheel", &Car_Controller::RL_Wheel);
    r.field("RR_Wheel", &Car_Controller::RR_Wheel);
    r.field("engineTorque", &Car_Controller::engineTorque);
    r.field("brakeTorque", &Car_Controller::brakeTorque);
    r.field("handbrakeTourque", &Car_Controller::handbrakeTourque);
    r.field("maxSteerAngle", &Car_Controller::maxSteerAngle);
    r.field("topSpeed", &Car_Controller::topSpeed);
    r.field("boost", &Car_Controller::boost);
    r.field("currentSpeed", &Car_Controller::currentSpeed);
    r.field("maxReverseSpeed", &Car_Controller::maxReverseSpeed);
    r.field("controllable", &Car_Controller::controllable);
    r.field("nitroCapacity", &Car_Controller::nitroCapacity);
    r.field("usingNitro", &Car_Controller::usingNitro);
    r.method("stopMovement", &Car_Controller::stopMovement);
}

void Car_Controller::stopMovement() {}
float Car_Controller::CalculateSpeed() { return currentSpeed; }
eng::Vec3 Car_Controller::CalculateVelocityDirection() { return velocityDir; }
bool Car_Controller::CheckForPenalty() { return onPenaltySurface; }
void Car_Controller::SetupRigidbody() {}
void Car_Controller::SetupWheels() {}
void Car_Controller::SetupGears() {}
void Car_Controller::SetupAudio() {}
void Car_Controller::SetupMisc() {}
void Car_Controller::ShiftGears() {}
void Car_Controller::EngineSound() {}
void Car_Controller::WheelAllignment() {}
void Car_Controller::WheelSpin() {}
void Car_Controller::DriftController() {}
void Car_Controller::Drive() {}
void Car_Controller::Brake() {}
void Car_Controller::SteerHelper() {}
void Car_Controller::Traction() {}
void Car_Controller::SpeedLimiter() {}
void Car_Controller::ApplyDownforce() {}
void Car_Controller::StabilizerBars() {}
void Car_Controller::Slipstream() {}
void Car_Controller::Nitro() {}
void Car_Controller::StabilisingTorque() {}
void Car_Controller::onFirstFrame() {}
void Car_Controller::onFrame() {}
void Car_Controller::onPhysicsStep() {}
void Car_Controller::onCollisionEnter(const eng::Collision&) {}
bool Car_Controller::driven(int) const { return false; }
eng::WheelCollider* Car_Controller::wheel(int) const { return nullptr; }
