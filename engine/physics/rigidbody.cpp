// Rigidbody: the component's fields while it is not simulated, the world's body while it is.

#include <cmath>

#include "engine/physics/physics_system.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace eng {

using physics::PhysicsSystem;

namespace {

physics::PhysicsWorld& world() { return PhysicsSystem::get().world(); }
// Member functions test body_.valid() before passing the handle through here; without a body they
// use the component's own fields or the transform, or do nothing.
physics::BodyId id(PhysicsHandle h) { return PhysicsSystem::bodyId(h); }
// A plain cast, so the two ForceMode enums must give matching modes the same numeric value;
// reordering one alone would silently change what a force does.
physics::ForceMode mode(ForceMode m) { return static_cast<physics::ForceMode>(m); }

}  // namespace

// A component whose serial_ is zero is destroyed without touching PhysicsSystem at all.
Rigidbody::~Rigidbody() {
    if (serial_) PhysicsSystem::get().removeBody(*this);
}

// The list binds the members themselves, not the setters, so a value written through it passes
// neither setMass's check nor the forwarding to a live body. The two velocities are not listed.
void Rigidbody::reflect(FieldList<Rigidbody>& r) {
    r.field("mass", &Rigidbody::mass_);
    r.field("drag", &Rigidbody::drag_);
    r.field("angularDrag", &Rigidbody::angularDrag_);
    r.field("isKinematic", &Rigidbody::kinematic_);
    r.field("useGravity", &Rigidbody::useGravity_);
    r.field("centerOfMass", &Rigidbody::centerOfMass_);
    r.field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass_);
}

void Rigidbody::onEnable() { PhysicsSystem::get().addBody(*this); }
void Rigidbody::onDisable() { PhysicsSystem::get().removeBody(*this); }

void Rigidbody::setMass(float kg) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with 0 and negative masses. Positive infinity passes the first half and is caught by
    // isfinite.
    if (!(kg > 0) || !std::isfinite(kg)) {
        log::error("Rigidbody on \"", gameObject().name(), "\": mass ", kg, " must be positive; kept ", mass_);
        return;
    }
    // The field is written whether or not a body exists, so it holds the last accepted mass in
    // both states. The other settings below follow the same pattern.
    mass_ = kg;
    if (body_.valid()) world().setMass(id(body_), kg);
}

void Rigidbody::setDrag(float d) {
    drag_ = d;
    if (body_.valid()) world().setDrag(id(body_), d);
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    if (body_.valid()) world().setAngularDrag(id(body_), d);
}

void Rigidbody::setIsKinematic(bool k) {
    kinematic_ = k;
    if (body_.valid()) world().setKinematic(id(body_), k);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (body_.valid()) world().setUseGravity(id(body_), use);
}

Vec3 Rigidbody::centerOfMass() const {
    if (body_.valid()) {
        PhysicsSystem::get().syncShapes();
        return world().centreOfMass(id(body_));
    }
    return centerOfMass_;
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    // An explicit centre ends the automatic one; resetCenterOfMass turns it on again.
    automaticCenterOfMass_ = false;
    if (body_.valid()) world().setCentreOfMass(id(body_), local);
}

void Rigidbody::resetCenterOfMass() {
    automaticCenterOfMass_ = true;
    // Until a body exists, centerOfMass() then answers the local origin, not a centre worked out
    // from the colliders.
    centerOfMass_ = {};
    if (!body_.valid()) return;
    // the world follows the colliders again once the body is rebuilt
    PhysicsSystem& sys = PhysicsSystem::get();
    sys.removeBody(*this);
    sys.addBody(*this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (!body_.valid()) return transform().transformPoint(centerOfMass_);
    PhysicsSystem::get().syncShapes();
    return world().worldCentreOfMass(id(body_));
}

// On false, `out` is left as the caller passed it: there is no body, or the world has no bounds
// for it.
bool Rigidbody::bounds(Bounds& out) const {
    if (!body_.valid()) return false;
    PhysicsSystem::get().syncShapes();
    Vec3 lo, hi;
    if (!world().bodyBounds(id(body_), lo, hi)) return false;
    // Extents are half sizes: lo.x = 1 and hi.x = 5 give centre 3 and extent 2.
    out.center = (lo + hi) * 0.5f;
    out.extents = (hi - lo) * 0.5f;
    return true;
}

// setVelocity writes velocity_ only while there is no body, so during simulation the field may be
// stale and the world must be asked.
Vec3 Rigidbody::velocity() const { return body_.valid() ? world().velocity(id(body_)) : velocity_; }
// Returns false for every non-finite vector, logged or not. `kind` is a bit number in the uint8_t
// mask nonFiniteLogged_, so it must stay below 8: 0 velocity, 1 angular velocity, 2 force, 3 force
// position, 4 torque. After a bad velocity and a bad force the mask is 1 | 4 = 5. Relative forces
// and torques share the bit of their world-space form.
bool Rigidbody::finiteInput(Vec3 v, int kind, const char* what) {
    if (v.isFinite()) return true;
    // A script that computes a bad value usually does so every step: say it once per body.
    if (!(nonFiniteLogged_ & (1u << kind))) {
        nonFiniteLogged_ = static_cast<uint8_t>(nonFiniteLogged_ | (1u << kind));
        log::error("Rigidbody on \"", gameObject().name(), "\": a non-finite ", what,
                   " was ignored (further ones on this body are not logged)");
    }
    return false;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (!finiteInput(v, 0, "velocity")) return;
    if (body_.valid()) world().setVelocity(id(body_), v);
    else velocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    return body_.valid() ? world().angularVelocity(id(body_)) : angularVelocity_;
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!finiteInput(w, 1, "angular velocity")) return;
    if (body_.valid()) world().setAngularVelocity(id(body_), w);
    else angularVelocity_ = w;
}

Vec3 Rigidbody::getPointVelocity(Vec3 p) const {
    // Rigid motion, v + w x r, with r measured from the transform's position. With no linear
    // velocity, w = (0, 2, 0) and a point 3 along x, the result is (0, 0, -6).
    if (!body_.valid()) return velocity_ + cross(angularVelocity_, p - transform().position());
    PhysicsSystem::get().syncShapes();
    return world().pointVelocity(id(body_), p);
}

Vec3 Rigidbody::position() const { return body_.valid() ? world().pose(id(body_)).position : transform().position(); }
Quat Rigidbody::rotation() const { return body_.valid() ? world().pose(id(body_)).rotation : transform().rotation(); }

void Rigidbody::setPosition(Vec3 p) {
    if (!body_.valid()) {
        transform().setPosition(p);
        return;
    }
    // A pose is set whole, so the body's current rotation is read back to keep it; setRotation
    // does the same with the position. The system is told only after the new pose is in place.
    world().setPose(id(body_), {p, rotation()});
    PhysicsSystem::get().bodyTeleported(*this);
}

void Rigidbody::setRotation(Quat q) {
    if (!body_.valid()) {
        transform().setRotation(q);
        return;
    }
    world().setPose(id(body_), {position(), q});
    PhysicsSystem::get().bodyTeleported(*this);
}

// Without a body this does nothing, whereas setPosition would move the transform. The system is
// notified through bodyMoved, not bodyTeleported.
void Rigidbody::movePosition(Vec3 p) {
    if (!body_.valid()) return;
    world().movePosition(id(body_), p);
    PhysicsSystem::get().bodyMoved(*this);
}

void Rigidbody::moveRotation(Quat q) {
    if (!body_.valid()) return;
    world().moveRotation(id(body_), q);
    PhysicsSystem::get().bodyMoved(*this);
}

void Rigidbody::addForce(Vec3 f, ForceMode m) {
    // The body is tested first, so a bad force on a component that is not simulated is dropped
    // without using up its one log line.
    if (body_.valid() && finiteInput(f, 2, "force")) world().addForce(id(body_), f, mode(m));
}
void Rigidbody::addRelativeForce(Vec3 f, ForceMode m) {
    if (body_.valid() && finiteInput(f, 2, "force")) world().addRelativeForce(id(body_), f, mode(m));
}
void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode m) {
    // The tests stop at the first failure, so when both vectors are bad only the force is
    // reported.
    if (!body_.valid() || !finiteInput(f, 2, "force") || !finiteInput(p, 3, "force position")) return;
    PhysicsSystem::get().syncShapes();  // the lever arm is taken from the centre of mass
    world().addForceAtPosition(id(body_), f, p, mode(m));
}
void Rigidbody::addTorque(Vec3 t, ForceMode m) {
    if (body_.valid() && finiteInput(t, 4, "torque")) world().addTorque(id(body_), t, mode(m));
}
void Rigidbody::addRelativeTorque(Vec3 t, ForceMode m) {
    if (body_.valid() && finiteInput(t, 4, "torque")) world().addRelativeTorque(id(body_), t, mode(m));
}

}  // namespace eng
