// Motion clamping for fast bodies against static walls (continuous collision).
//
// A body that moves further in one step than a good part of its own size can sink so deep
// into a wall that the contact pushes it out the wrong way: along the wall, over it, or out
// of its far side. Before such a body moves, the box round its solids is swept along its
// motion against the static convex colliders (boxes, spheres, capsules, hulls) it collides
// with; static triangle meshes and terrain are the ground the bodies ride on and are not
// swept against (a track's walls are boxes). When the sweep meets a wall head on, the
// body moves only as far as the hit this step (its velocity is kept). The swept box is a
// little smaller than the body's, so the body then touches the wall by a few centimetres and
// the next step's contact pushes it back the right way. Bullet does this for convex bodies
// only, with a sphere; our bodies are compounds, and a truck is long.

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btTransformUtil.h>

#include "engine/physics/world_impl.h"

namespace eng::physics {

namespace {

// A body is swept once it moves more than this share of the smallest half-size of its box
// in one step.
constexpr float kSweepShare = 0.5f;
// Hits whose normal the motion meets less than this (m of approach over the step) are
// sliding contacts, not impacts; they are left to the contact solver.
constexpr float kAllowedApproach = 0.04f;
// The swept box is this much (m, at most this share of the smallest half-size) smaller than
// the body's on every side: what the body may sink into the wall before its contact acts.
constexpr float kSink = 0.1f;
constexpr float kSinkShare = 0.3f;

struct StaticSweep : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld::Impl& world;
    const BodyRec& body;
    const btCollisionObject* self;
    btVector3 motion;

    StaticSweep(const PhysicsWorld::Impl& w, const BodyRec& b, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world(w), body(b), self(b.rb.get()), motion(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !o->hasContactResponse() || !o->isStaticObject()) return false;
        // Triangle meshes and terrain are ground that bodies ride on; walls are convex shapes.
        if (o->getCollisionShape() && o->getCollisionShape()->isConcave()) return false;
        if (o->getUserIndex2() != kColliderObject) return false;
        const ColliderRec& other = world.colliders[size_t(o->getUserIndex())];
        const ColliderId otherId = world.colliderId(uint32_t(o->getUserIndex()));
        if (other.body.valid()) return false;  // a trigger or part of a body
        for (ColliderId solid : body.solids)
            if (world.pairAllowed(solid, otherId)) return true;
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= -kAllowedApproach) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Bullet's convexSweepTest over the static objects near the sweep only: the same cast box
// bounds, the same test of each object's broadphase bounds against the swept centre, and
// the same test of each object taken.
void sweepStatics(PhysicsWorld::Impl& world, const btConvexShape& box, const btTransform& from, const btTransform& to,
                  StaticSweep& sweep) {
    btVector3 castLo, castHi;
    {
        btVector3 linVel, angVel;
        btTransformUtil::calculateVelocity(from, to, 1.0f, linVel, angVel);
        btTransform r;
        r.setIdentity();
        r.setRotation(from.getRotation());
        box.calculateTemporalAabb(r, btVector3(0, 0, 0), angVel, 1.0f, castLo, castHi);
    }
    const btVector3 move = to.getOrigin() - from.getOrigin();
    const btVector3 dir = move.fuzzyZero() ? btVector3(0, 0, 0) : move.normalized();
    btVector3 inverse;
    unsigned int signs[3];
    for (int k = 0; k < 3; ++k) {
        inverse[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
        signs[k] = inverse[k] < 0 ? 1u : 0u;
    }
    const btScalar lambdaMax = dir.dot(move);
    btVector3 lo = from.getOrigin(), hi = from.getOrigin();
    lo.setMin(to.getOrigin());
    hi.setMax(to.getOrigin());
    world.forEachStaticNear(lo + castLo, hi + castHi, [&](const btCollisionObject* o) {
        auto* object = const_cast<btCollisionObject*>(o);
        auto* proxy = static_cast<btDbvtProxy*>(object->getBroadphaseHandle());
        // Meshes and terrain are not swept against (needsCollision): passed over first.
        if (!proxy || sweep.m_closestHitFraction == btScalar(0) || o->getCollisionShape()->isConcave()) return;
        const btVector3 bounds[2] = {proxy->leaf->volume.Mins() - castHi, proxy->leaf->volume.Maxs() - castLo};
        btScalar tmin = 1;
        if (!btRayAabb2(from.getOrigin(), inverse, signs, bounds, tmin, 0, lambdaMax) || !sweep.needsCollision(proxy)) return;
        btCollisionWorld::objectQuerySingle(&box, from, to, object, object->getCollisionShape(), object->getWorldTransform(),
                                            sweep, 0);
    });
}

}  // namespace

void FilteredWorld::integrateTransforms(btScalar timeStep) {
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* rb = m_nonStaticRigidBodies[i];
        rb->setHitFraction(1);
        if (!rb->isActive() || rb->isStaticOrKinematicObject()) continue;
        rb->predictIntegratedTransform(timeStep, predicted);
        const int index = rb->getUserIndex2() == kBodyObject ? rb->getUserIndex() : -1;
        const btCollisionShape* shape = rb->getCollisionShape();
        if (index >= 0 && shape && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const BodyRec& b = owner_->bodies[size_t(index)];
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * 0.5f;
            const btVector3 motion = predicted.getOrigin() - rb->getWorldTransform().getOrigin();
            const float reach = kSweepShare * std::min({half.x(), half.y(), half.z()});
            if (reach > 0 && motion.length2() > reach * reach && !b.solids.empty()) {
                // The box round the solids, in the body's axes, swept without turning.
                const float sink = std::min(kSink, kSinkShare * std::min({half.x(), half.y(), half.z()}));
                btBoxShape box(half - btVector3(sink, sink, sink));
                const btTransform offset(btMatrix3x3::getIdentity(), (lo + hi) * 0.5f);
                const btTransform from = rb->getWorldTransform() * offset;
                btTransform to = from;
                to.setOrigin(from.getOrigin() + motion);
                StaticSweep sweep(*owner_, b, from.getOrigin(), to.getOrigin());
                sweepStatics(*owner_, box, from, to, sweep);
                if (sweep.hasHit() && sweep.m_closestHitFraction < 1) {
                    const btScalar f = sweep.m_closestHitFraction;
                    rb->predictIntegratedTransform(timeStep * f, predicted);
                    rb->setHitFraction(f);
                }
            }
        }
        rb->proceedToTransform(predicted);
    }
}

}  // namespace eng::physics
