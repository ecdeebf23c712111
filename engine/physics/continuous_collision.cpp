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

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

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
                convexSweepTest(&box, from, to, sweep);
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
