// Physics wheels: one suspension ray per wheel, a spring-damper, wheel spin from motor and
// brake torque, and tyre forces from the friction curves (model in friction_curve.h).

#include <algorithm>
#include <cmath>

#include "engine/physics/world_impl.h"
#include "platform/log.h"

namespace eng::physics {

namespace {

// Beyond full compression the spring stiffens this many times (a bump stop).
constexpr float kBumpStopFactor = 5.0f;
// A surface whose normal is closer than 60 degrees to the horizontal is a wall, not ground.
constexpr float kMinGroundUp = 0.5f;
// Passes of the wheel's tyre and brake solve; two constraints settle in a few.
constexpr int kWheelIterations = 4;

struct WheelParams {
    float radius, travel, target, inertia;
};
WheelParams params(const WheelDef& d) {
    float r = std::isfinite(d.radius) ? std::max(d.radius, 0.01f) : 0.5f;
    float m = std::isfinite(d.mass) ? std::max(d.mass, 0.01f) : 20.0f;
    return {r, std::isfinite(d.suspensionDistance) ? std::max(d.suspensionDistance, 0.0f) : 0.3f,
            clamp01(d.targetPosition), std::max(0.5f * m * r * r, 1e-4f)};
}

Vec3 mulInvInertia(const btRigidBody& rb, Vec3 v) {
    return fromBt(rb.getInvInertiaTensorWorld() * toBt(v));
}

}  // namespace

// Each body goes through two passes. All its wheels are probed first, because the friction solve
// divides the body's mass among the grounded wheels and needs their final count.
void PhysicsWorld::Impl::stepWheels(float dt) {
    if (!wheelBodies.empty()) refreshStaticGrid();
    for (uint32_t bi : wheelBodies) {
        BodyRec& b = bodies[bi];
        if (!b.alive || b.wheels.empty()) continue;
        Pose op = objectPose(b);
        // One broadphase query for the box around all of this body's probes.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        // Entry k belongs to b.wheels[k]; both loops below rely on that, so no wheel may be
        // skipped while this is filled.
        wheelSteps.clear();
        for (WheelId id : b.wheels) {
            const WheelRec& w = *get(id);
            const WheelParams p = params(w.def);
            const WheelStep& ws =
                wheelSteps.emplace_back(WheelStep{p.radius, p.travel, p.target, p.inertia,
                                                  op * Pose{w.def.localPosition, w.def.localRotation}});
            // The probe runs from the hub down to the tyre's lowest point at full extension:
            // travel 0.3 and radius 0.5 make it 0.8 long. Both ends go into the box, since on a
            // tilted body either can be the extreme on an axis.
            Vec3 end = ws.hub.position - ws.hub.rotation.up() * (p.travel + p.radius);
            for (Vec3 v : {ws.hub.position, end}) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
        }
        gatherProbeCandidates(b.rb.get(), lo, hi);
        int grounded = 0;
        for (size_t k = 0; k < b.wheels.size(); ++k) {
            WheelRec& w = *get(b.wheels[k]);
            probeWheel(b, w, wheelSteps[k]);
            grounded += w.grounded ? 1 : 0;
        }
        for (size_t k = 0; k < b.wheels.size(); ++k) solveWheelFriction(b, *get(b.wheels[k]), wheelSteps[k], grounded, dt);
    }
}

void PhysicsWorld::Impl::probeWheel(BodyRec& b, WheelRec& w, const WheelStep& p) {
    const Pose& hub = p.hub;
    Vec3 up = hub.rotation.up();
    float reach = p.travel + p.radius;
    std::optional<RaycastHit> ray = castProbe(hub.position, hub.position - up * reach, w.def.layer);
    // Results are cleared before the ray is judged, so a wheel that leaves the ground keeps no
    // contact or load from the last step.
    w.hit = WheelHit{};
    w.load = 0;
    w.groundGrip = 1;
    w.groundBody = {};
    // A wheel rolls on ground, not on walls: a tyre pressed against a barrier by a truck
    // knocked onto its side would otherwise drive it up the barrier.
    if (ray && std::fabs(ray->normal.y) < kMinGroundUp) ray.reset();
    if (!ray) {
        w.grounded = false;
        w.compression = 0;
        return;
    }
    w.grounded = true;
    // This can exceed the travel when the ground is nearer to the hub than the radius. With reach
    // 0.8, travel 0.3 and a hit at 0.4, x is 0.4: the stored compression stops at 0.3, and the
    // extra 0.1 goes to the bump stop.
    float x = reach - ray->distance;  // compression from full extension
    w.compression = std::min(x, p.travel);
    w.groundBody = ray->body;
    if (const ColliderRec* c = get(ray->collider)) {
        const float g = materials[c->material.index < materials.size() ? c->material.index : 0].wheelGrip;
        w.groundGrip = std::isfinite(g) ? std::clamp(g, 0.0f, 4.0f) : 1.0f;
    }
    const BodyRec* ground = get(ray->body);
    Vec3 comWorld = fromBt(b.rb->getWorldTransform().getOrigin());
    // Bullet wants the point as an offset from the centre of mass, in world axes.
    Vec3 vPoint = fromBt(b.rb->getVelocityInLocalPoint(toBt(ray->point - comWorld)));
    Vec3 vGround;
    if (ground)
        vGround = fromBt(ground->rb->getVelocityInLocalPoint(
            toBt(ray->point) - ground->rb->getWorldTransform().getOrigin()));
    // Positive while the suspension is being compressed. The ground's own velocity is taken out,
    // so riding on a moving body adds no damper force.
    float rate = -dot(vPoint - vGround, up);
    float spring = std::max(w.def.spring, 0.0f), damper = std::max(w.def.damper, 0.0f);
    // The spring is neutral at target * travel. With spring 30000, travel 0.3 and target 0.5, x =
    // 0.2 gives 30000 * 0.05 = 1500 before damping.
    float force = spring * (x - p.target * p.travel) + damper * rate;
    if (x > p.travel) force += kBumpStopFactor * spring * (x - p.travel);
    // This has to be tested separately, because std::max below would pass a NaN through.
    if (!std::isfinite(force)) force = 0;
    // The ground can push the wheel but not pull it down, even when the damper resists a fast
    // extension.
    force = std::max(force, 0.0f);
    w.load = force;

    Vec3 normal = ray->normal;
    if (dot(normal, up) < 0) normal = -normal;  // a face seen from behind
    w.hit.collider = ray->collider;
    w.hit.point = ray->point;
    w.hit.normal = normal;
    w.hit.force = force;
    // A kinematic body still reports its contact and force, but neither it nor the ground is
    // pushed.
    if (b.kinematic) return;
    b.rb->applyForce(toBt(up * force), toBt(ray->point - comWorld));
    if (ground && !ground->kinematic)
        ground->rb->applyForce(toBt(up * -force),
                               toBt(ray->point) - ground->rb->getWorldTransform().getOrigin());
}

// Turns the load and contact found by probeWheel into tyre forces and a new wheel speed. It works
// in impulses over the step and converts to a force only at the end.
void PhysicsWorld::Impl::solveWheelFriction(BodyRec& b, WheelRec& w, const WheelStep& p, int grounded, float dt) {
    float I = p.inertia, r = p.radius;
    float motor = std::isfinite(w.motorTorque) ? w.motorTorque : 0.0f;
    float brakeImpulse = (std::isfinite(w.brakeTorque) ? std::fabs(w.brakeTorque) : 0.0f) * dt;
    float damping = std::max(std::isfinite(w.def.dampingRate) ? w.def.dampingRate : 0.0f, 0.0f);

    auto spinFree = [&] {
        // Damping divides instead of subtracting, so however large it is, it slows the wheel
        // without reversing it.
        w.omega = (w.omega + motor * dt / I) / (1.0f + damping * dt / I);
        // The brake stops at zero spin; it cannot turn the wheel backwards.
        w.omega = moveTowards(w.omega, 0.0f, brakeImpulse / I);
    };
    if (!w.grounded) {
        if (!b.kinematic) spinFree();
        return;
    }

    Quat steered = p.hub.rotation * Quat::angleAxis(w.steerAngle, Vec3::up());
    Vec3 n = w.hit.normal;
    // Forward is laid into the ground plane so that tyre forces have no part along the normal. If
    // the wheel points along the normal nothing is left to project, hence the fallback.
    Vec3 f = projectOnPlane(steered.forward(), n).normalized();
    if (f == Vec3{}) f = steered.forward();
    Vec3 s = cross(n, f);

    Vec3 comWorld = fromBt(b.rb->getWorldTransform().getOrigin());
    Vec3 rc = w.hit.point - comWorld;
    Vec3 vRel = fromBt(b.rb->getVelocityInLocalPoint(toBt(rc)));
    BodyRec* ground = get(w.groundBody);
    if (ground)
        vRel -= fromBt(ground->rb->getVelocityInLocalPoint(
            toBt(w.hit.point) - ground->rb->getWorldTransform().getOrigin()));
    float vf = dot(vRel, f), vs = dot(vRel, s);

    w.hit.forwardDir = f;
    w.hit.sidewaysDir = s;
    if (b.kinematic) {
        // Moved by script (replays): the wheel just rolls along.
        w.omega = vf / r;
        return;
    }

    w.omega = (w.omega + motor * dt / I) / (1.0f + damping * dt / I);
    // The lower bound on speed keeps both slips finite near standstill. At vf = 10 with omega 21
    // and radius 0.5, kappa is (10.5 - 10) / 10 = 0.05, positive when the wheel outruns the
    // ground.
    float ref = std::max(std::fabs(vf), kSlipReferenceSpeed);
    float kappa = (w.omega * r - vf) / ref;
    float alpha = std::atan(vs / ref);
    w.hit.forwardSlip = kappa;
    w.hit.sidewaysSlip = alpha;

    // Grip times load is a force, and dt makes it the largest impulse for this step: grip 1 and
    // load 5000 over 0.02 give 100.
    float maxF = w.def.forwardFriction.grip(kappa) * w.groundGrip * w.load * dt;
    float maxS = w.def.sidewaysFriction.grip(alpha) * w.groundGrip * w.load * dt;
    // The body's share of the impulse at the contact, spread over the grounded wheels.
    float invM = float(grounded) / b.mass;
    Vec3 rf = cross(rc, f), rs = cross(rc, s);
    // Multiplying by the grounded count lets each wheel act on its share of the body. Otherwise
    // four wheels would each cancel the full slip, and together overshoot it four times.
    float invMf = invM + float(grounded) * dot(rf, mulInvInertia(*b.rb, rf));
    float invMs = invM + float(grounded) * dot(rs, mulInvInertia(*b.rb, rs));

    // jt and jb are the running totals of tyre and brake impulse. Limits apply to the totals, not
    // to each pass's change, so a later pass can take back what an earlier one gave.
    float jt = 0, jb = 0, om = w.omega, v = vf;
    for (int k = 0; k < kWheelIterations; ++k) {
        // Slip speed at the contact; when positive, the tyre pushes the body forward and slows the
        // wheel.
        float u = om * r - v;
        // The divisor is how much one unit of impulse changes the slip, through the wheel's spin
        // and the body's motion together.
        float nj = std::clamp(jt + u / (r * r / I + invMf), -maxF, maxF);
        float d = nj - jt;
        jt = nj;
        om -= d * r / I;
        v += d * invMf;
        if (brakeImpulse > 0) {
            // The brake aims to stop the wheel outright and is held to what its torque can do in
            // one step.
            float nb = std::clamp(jb + om * I, -brakeImpulse, brakeImpulse);
            om -= (nb - jb) / I;
            jb = nb;
        }
    }
    // Sideways motion does not involve wheel spin, so one solve is enough.
    float js = invMs > 0 ? std::clamp(-vs / invMs, -maxS, maxS) : 0.0f;
    // Both directions share one limit. With maxF 80, maxS 60, jt 80 and js 60 the length is 100,
    // so both are scaled by 0.8 to 64 and 48.
    float limit = std::max(maxF, maxS), mag = std::hypot(jt, js);
    if (mag > limit && mag > 0) {
        float k = limit / mag;
        // The passes already charged the full jt to the wheel's spin, so the part cut off here is
        // handed back.
        om += jt * (1 - k) * r / I;
        jt *= k;
        js *= k;
    }
    w.omega = std::isfinite(om) ? om : 0.0f;
    Vec3 force = (f * jt + s * js) / dt;
    // A non-finite force would spoil the body's velocity, so it is dropped.
    if (!force.isFinite()) return;
    b.rb->applyForce(toBt(force), toBt(rc));
    if (ground && !ground->kinematic)
        ground->rb->applyForce(toBt(-force),
                               toBt(w.hit.point) - ground->rb->getWorldTransform().getOrigin());
}

void PhysicsWorld::Impl::updateWheelPoses(float dt) {
    // Wrapping keeps the angle small, so it loses no precision on a long drive. A speed of 10
    // rad/s over 0.02 s adds about 11.5 degrees.
    for (WheelRec& w : wheels)
        if (w.alive) w.spinAngle = repeat(w.spinAngle + w.omega * dt * kRad2Deg, 360.0f);
}

// ---- Public wheel API ----

WheelId PhysicsWorld::createWheel(const WheelDef& def) {
    Impl& m = *impl_;
    BodyRec* b = m.get(def.body);
    if (!b) {
        log::error("Wheel: its body no longer exists; wheel not made");
        return {};
    }
    uint32_t i;
    if (!m.freeWheels.empty()) {
        i = m.freeWheels.front();
        m.freeWheels.erase(m.freeWheels.begin());
    } else {
        i = uint32_t(m.wheels.size());
        m.wheels.emplace_back();
    }
    WheelRec& w = m.wheels[i];
    // The count carries on from the slot's former wheel, so an old id with the same index does not
    // equal the new one.
    uint32_t gen = w.generation + 1;
    w = WheelRec{};
    w.generation = gen;
    w.alive = true;
    w.def = def;
    if (!(def.radius > 0)) log::error("Wheel: field radius ", def.radius, " must be positive; using 0.01");
    if (!(def.mass > 0)) log::error("Wheel: field mass ", def.mass, " must be positive; using 0.01");
    if (!LayerTable::valid(def.layer)) {
        log::error("Wheel: field layer ", def.layer, " is outside 0..31; using Default");
        w.def.layer = 0;
    }
    WheelId id{i, gen};
    // Tested before the push, so the body is listed once, by its first wheel, and stepped once.
    if (b->wheels.empty()) m.wheelBodies.push_back(def.body.index);
    b->wheels.push_back(id);
    return id;
}

void PhysicsWorld::destroyWheel(WheelId id) {
    Impl& m = *impl_;
    WheelRec* w = m.get(id);
    if (!w) return;
    if (BodyRec* b = m.get(w->def.body)) {
        // stepWheels dereferences every id in this list unchecked, so a destroyed wheel must leave
        // it. If the body is already gone, only the slot is released.
        std::erase(b->wheels, id);
        if (b->wheels.empty()) std::erase(m.wheelBodies, w->def.body.index);
    }
    uint32_t gen = w->generation;
    *w = WheelRec{};
    // The generation survives the reset because createWheel counts on from it.
    w->generation = gen;
    m.freeWheels.push_back(id.index);
}

bool PhysicsWorld::alive(WheelId id) const { return impl_->get(id) != nullptr; }

// The reference points into the wheel array and may dangle once createWheel grows it. For a dead
// id it is a shared scratch definition, reset on each such call, so writes to it are lost.
WheelDef& PhysicsWorld::wheel(WheelId id) {
    static WheelDef scratch;
    WheelRec* w = impl_->get(id);
    if (w) return w->def;
    scratch = WheelDef{};
    return scratch;
}
const WheelDef& PhysicsWorld::wheel(WheelId id) const {
    static const WheelDef none;
    const WheelRec* w = impl_->get(id);
    return w ? w->def : none;
}
// A non-finite value is ignored and the previous torque stays; the brake and steer setters do the
// same.
void PhysicsWorld::setMotorTorque(WheelId id, float t) {
    if (WheelRec* w = impl_->get(id); w && std::isfinite(t)) w->motorTorque = t;
}
float PhysicsWorld::motorTorque(WheelId id) const {
    const WheelRec* w = impl_->get(id);
    return w ? w->motorTorque : 0;
}
void PhysicsWorld::setBrakeTorque(WheelId id, float t) {
    if (WheelRec* w = impl_->get(id); w && std::isfinite(t)) w->brakeTorque = t;
}
float PhysicsWorld::brakeTorque(WheelId id) const {
    const WheelRec* w = impl_->get(id);
    return w ? w->brakeTorque : 0;
}
void PhysicsWorld::setSteerAngle(WheelId id, float deg) {
    if (WheelRec* w = impl_->get(id); w && std::isfinite(deg)) w->steerAngle = deg;
}
float PhysicsWorld::steerAngle(WheelId id) const {
    const WheelRec* w = impl_->get(id);
    return w ? w->steerAngle : 0;
}
float PhysicsWorld::rpm(WheelId id) const {
    const WheelRec* w = impl_->get(id);
    return w ? w->omega * 60.0f / (2.0f * kPi) : 0;
}
bool PhysicsWorld::isGrounded(WheelId id) const {
    const WheelRec* w = impl_->get(id);
    return w && w->grounded;
}
// The pointer is into the wheel's record: each step rewrites it and createWheel may move it, so
// copy what must last.
const WheelHit* PhysicsWorld::groundHitOf(WheelId id) const {
    const WheelRec* w = impl_->get(id);
    return w && w->grounded ? &w->hit : nullptr;
}
bool PhysicsWorld::groundHit(WheelId id, WheelHit& out) const {
    const WheelRec* w = impl_->get(id);
    out = w ? w->hit : WheelHit{};
    return w && w->grounded;
}
// Combines the body's present pose with the compression, steering and spin stored on the wheel.
Pose PhysicsWorld::wheelPose(WheelId id) const {
    const WheelRec* w = impl_->get(id);
    if (!w) return {};
    const BodyRec* b = impl_->get(w->def.body);
    if (!b) return {};
    WheelParams p = params(w->def);
    Pose hub = impl_->objectPose(*b) * Pose{w->def.localPosition, w->def.localRotation};
    // Travel 0.3 with 0.1 compressed leaves the wheel 0.2 below the hub.
    float drop = p.travel - std::clamp(w->compression, 0.0f, p.travel);
    // Steering comes before spin, so the wheel rolls about its steered axle; swapped, the steering
    // axis would turn with the wheel.
    Quat rot = hub.rotation * Quat::angleAxis(w->steerAngle, Vec3::up()) *
               Quat::angleAxis(w->spinAngle, Vec3::right());
    return {hub.position - hub.rotation.up() * drop, rot.normalized()};
}

}  // namespace eng::physics
