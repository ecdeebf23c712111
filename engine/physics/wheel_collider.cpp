// WheelCollider: settings on the component (pushed to the world every step), results read
// from the world's wheel.

#include "engine/physics/physics_system.h"
#include "platform/physics.h"

namespace eng {

using physics::PhysicsSystem;

namespace {
physics::WheelId id(PhysicsHandle h) { return PhysicsSystem::wheelId(h); }
}  // namespace

// The world's wheel is released through the system only when serial_ is nonzero.
WheelCollider::~WheelCollider() {
    if (serial_) PhysicsSystem::get().removeWheel(*this);
}

void WheelCollider::reflect(FieldList<WheelCollider>& r) {
    r.field("center", &WheelCollider::center);
    r.field("radius", &WheelCollider::radius);
    r.field("mass", &WheelCollider::mass);
    r.field("suspensionDistance", &WheelCollider::suspensionDistance);
    r.field("suspensionSpring", &WheelCollider::suspensionSpring);
    r.field("wheelDampingRate", &WheelCollider::wheelDampingRate);
    r.field("forwardFriction", &WheelCollider::forwardFriction);
    r.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    r.field("motorTorque", &WheelCollider::motorTorque);
    r.field("brakeTorque", &WheelCollider::brakeTorque);
    r.field("steerAngle", &WheelCollider::steerAngle);
}

void WheelCollider::onEnable() { PhysicsSystem::get().addWheel(*this); }
void WheelCollider::onDisable() { PhysicsSystem::get().removeWheel(*this); }

// With no wheel in the world this reads as 0, so callers need no check of their own.
float WheelCollider::rpm() const { return wheel_.valid() ? PhysicsSystem::get().world().rpm(id(wheel_)) : 0.0f; }

bool WheelCollider::isGrounded() const {
    return wheel_.valid() && PhysicsSystem::get().world().isGrounded(id(wheel_));
}

// The other overload copies the plain contact data, and this one adds the collider component. On a
// miss the whole struct is reset, so a caller reusing one WheelHit sees no values from an earlier
// contact.
bool WheelCollider::getGroundHit(WheelHit& hit) const {
    PhysicsSystem& sys = PhysicsSystem::get();
    const physics::WheelHit* h = wheel_.valid() ? sys.world().groundHitOf(id(wheel_)) : nullptr;
    if (!h) {
        hit = WheelHit{};
        return false;
    }
    // The cast selects the WheelHitData overload; passing hit as it is would call this same method
    // again without end.
    getGroundHit(static_cast<WheelHitData&>(hit));
    // The collider found last time is kept while the wheel stays on the same one, which saves a
    // lookup per call. Generation is compared as well as index, because a reused slot has the same
    // index for a different collider. A null result is looked up again.
    if (!ground_ || groundHandle_.index != h->collider.index || groundHandle_.generation != h->collider.generation) {
        ground_ = sys.colliderOf(h->collider);
        groundHandle_ = {h->collider.index, h->collider.generation};
    }
    hit.collider = ground_;
    return true;
}

bool WheelCollider::getGroundHit(WheelHitData& hit) const {
    const physics::WheelHit* h = wheel_.valid() ? PhysicsSystem::get().world().groundHitOf(id(wheel_)) : nullptr;
    if (!h) {
        hit = WheelHitData{};
        return false;
    }
    hit.point = h->point;
    hit.normal = h->normal;
    hit.forwardDir = h->forwardDir;
    hit.sidewaysDir = h->sidewaysDir;
    hit.force = h->force;
    hit.forwardSlip = h->forwardSlip;
    hit.sidewaysSlip = h->sidewaysSlip;
    return true;
}

// Without a wheel in the world the pose is the centre point carried by the transform, with no
// suspension drop, steering or spin.
void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    if (!wheel_.valid()) {
        position = transform().transformPoint(center);
        rotation = transform().rotation();
        return;
    }
    physics::Pose p = PhysicsSystem::get().world().wheelPose(id(wheel_));
    position = p.position;
    rotation = p.rotation;
}

}  // namespace eng
