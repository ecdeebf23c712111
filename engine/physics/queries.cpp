// Ray casts: the public closest-hit query and the wheels' suspension probes.

#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/world_impl.h"

namespace eng::physics {

namespace {

// Closest hit that passes a per-collider test. Compound bodies are tested per child, so each
// collider's own layer counts.
struct FilteredRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& impl;
    btVector3 from, to;
    LayerMask mask = kAllLayers;
    int probeLayer = -1;  // >= 0: a wheel probe following that layer's matrix row
    bool hitTriggers = true;
    const btCollisionObject* self = nullptr;  // a body whose parts are skipped

    ColliderId hitCollider;
    btVector3 hitNormal{0, 0, 0};

    FilteredRay(const PhysicsWorld::Impl& i, btVector3 f, btVector3 t) : impl(i), from(f), to(t) {}

    bool accepts(ColliderId id) const {
        const ColliderRec* c = impl.get(id);
        if (!c) return false;
        if (c->trigger && !hitTriggers) return false;
        if (probeLayer >= 0) return impl.layers.collides(probeLayer, c->layer);
        return (mask >> c->layer) & 1u;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        if (obj->getUserIndex2() == kColliderObject) {
            const ColliderRec& c = impl.colliders[size_t(obj->getUserIndex())];
            if (self && c.body.valid() && int(c.body.index) == self->getUserIndex()) return false;
            return accepts(impl.colliderId(uint32_t(obj->getUserIndex())));
        }
        return obj->getUserIndex2() == kBodyObject;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        const btCollisionObject* obj = r.m_collisionObject;
        ColliderId id = obj->getUserIndex2() == kBodyObject ? impl.colliderAt(obj, child)
                                                            : impl.colliderAt(obj, 0);
        if (!accepts(id) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = obj;
        hitCollider = id;
        hitNormal = normalInWorldSpace ? r.m_hitNormalLocal
                                       : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) const {
    Vec3 dir = direction.normalized();
    if (dir == Vec3{} || !origin.isFinite() || !(maxDistance > 0)) return std::nullopt;
    // An unlimited ray (the pointer pick) is cut at a distance no scene reaches.
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    btVector3 from = toBt(origin), to = toBt(origin + dir * len);
    FilteredRay ray(*impl_, from, to);
    ray.mask = mask;
    ray.hitTriggers = triggers == QueryTriggers::Collide ||
                      (triggers == QueryTriggers::UseGlobal && impl_->def.queriesHitTriggers);
    impl_->world->rayTest(from, to, ray);
    if (!ray.hasHit()) return std::nullopt;
    RaycastHit hit;
    hit.collider = ray.hitCollider;
    hit.body = body(ray.hitCollider);
    hit.distance = ray.m_closestHitFraction * len;
    hit.point = origin + dir * hit.distance;
    hit.normal = fromBt(ray.hitNormal).normalized();
    return hit;
}

void PhysicsWorld::Impl::gatherProbeCandidates(const btCollisionObject* self, Vec3 lo, Vec3 hi) {
    struct Collect : btBroadphaseAabbCallback {
        const Impl& impl;
        const btCollisionObject* self;
        std::vector<const btCollisionObject*>& out;
        Collect(const Impl& i, const btCollisionObject* s, std::vector<const btCollisionObject*>& o)
            : impl(i), self(s), out(o) {}
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj == self) return true;
            if (obj->getUserIndex2() == kColliderObject) {
                const ColliderRec& c = impl.colliders[size_t(obj->getUserIndex())];
                if (c.trigger) return true;
                if (c.body.valid() && int(c.body.index) == self->getUserIndex()) return true;
            }
            out.push_back(obj);
            return true;
        }
    };
    probeCandidates.clear();
    Collect collect(*this, self, probeCandidates);
    broadphase.aabbTest(toBt(lo), toBt(hi), collect);
}

std::optional<RaycastHit> PhysicsWorld::Impl::castProbe(Vec3 from, Vec3 to, int layer) const {
    btVector3 f = toBt(from), t = toBt(to);
    FilteredRay ray(*this, f, t);
    ray.probeLayer = layer;
    ray.hitTriggers = false;
    btTransform tf(btQuaternion::getIdentity(), f), tt(btQuaternion::getIdentity(), t);
    for (const btCollisionObject* obj : probeCandidates) {
        auto* proxy = const_cast<btBroadphaseProxy*>(obj->getBroadphaseHandle());
        btScalar param = ray.m_closestHitFraction;
        btVector3 normal;
        if (!proxy || !btRayAabb(f, t, proxy->m_aabbMin, proxy->m_aabbMax, param, normal)) continue;
        if (obj->getUserIndex2() == kColliderObject && !ray.needsCollision(proxy)) continue;
        btCollisionWorld::rayTestSingle(tf, tt, const_cast<btCollisionObject*>(obj),
                                        obj->getCollisionShape(), obj->getWorldTransform(), ray);
    }
    if (!ray.hasHit()) return std::nullopt;
    RaycastHit hit;
    hit.collider = ray.hitCollider;
    if (const ColliderRec* c = get(ray.hitCollider)) hit.body = c->body;
    hit.distance = ray.m_closestHitFraction * (to - from).magnitude();
    hit.point = from + (to - from) * ray.m_closestHitFraction;
    hit.normal = fromBt(ray.hitNormal).normalized();
    return hit;
}

}  // namespace eng::physics
