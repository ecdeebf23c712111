// Ray casts: the public closest-hit query and the wheels' suspension probes.

#include <algorithm>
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

// Entry of the segment from -> to (box frame) into a box of half extents `half`: the fraction
// (0..1) and the outward normal of the face it enters by. A segment that starts inside sees no
// face, as Bullet's convex ray test reports no hit there either. Exact, where Bullet's iterative
// convex cast can be decimetres off near edges.
bool rayBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
            btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == btScalar(0)) {
            if (from[k] < -half[k] || from[k] > half[k]) return false;
            continue;
        }
        btScalar a = (-half[k] - from[k]) / d[k], b = (half[k] - from[k]) / d[k];
        if (a > b) std::swap(a, b);
        if (a > enter) {
            enter = a;
            axis = k;
        }
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside (or on a face, heading in)
    normal = btVector3(0, 0, 0);
    normal[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
    fraction = enter;
    return true;
}

// Tests one collision object against the segment and hands a closer hit to `ray`: boxes and
// bodies made only of boxes exactly, static mesh pieces through their grid, anything else
// through Bullet.
void rayObject(const btCollisionObject* obj, const btVector3& f, const btVector3& t, FilteredRay& ray) {
    const btTransform& pose = obj->getWorldTransform();
    if (auto* grid = static_cast<const TriangleGrid*>(obj->getUserPointer())) {
        btVector3 lf = pose.invXform(f), lt = pose.invXform(t), faceNormal;
        btScalar fraction = ray.m_closestHitFraction;
        if (grid->cast(lf, lt, fraction, faceNormal)) {
            btCollisionWorld::LocalRayResult r(obj, nullptr, faceNormal, fraction);
            ray.addSingleResult(r, false);
        }
        return;
    }
    const btCollisionShape* shape = obj->getCollisionShape();
    auto boxHit = [&](const btBoxShape& box, const btTransform& at, int child) {
        btScalar fraction;
        btVector3 normal;
        if (!rayBox(at.invXform(f), at.invXform(t), box.getHalfExtentsWithMargin(), fraction, normal) ||
            !(fraction < ray.m_closestHitFraction))
            return;
        btCollisionWorld::LocalShapeInfo info{-1, child};
        btCollisionWorld::LocalRayResult r(obj, &info, at.getBasis() * normal, fraction);
        ray.addSingleResult(r, true);
    };
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        boxHit(*static_cast<const btBoxShape*>(shape), pose, 0);
        return;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        bool boxes = true;
        for (int i = 0; i < compound->getNumChildShapes() && boxes; ++i)
            boxes = compound->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE;
        if (boxes) {
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                boxHit(*static_cast<const btBoxShape*>(compound->getChildShape(i)),
                       pose * compound->getChildTransform(i), i);
            return;
        }
    }
    btTransform tf(btQuaternion::getIdentity(), f), tt(btQuaternion::getIdentity(), t);
    btCollisionWorld::rayTestSingle(tf, tt, const_cast<btCollisionObject*>(obj),
                                    const_cast<btCollisionShape*>(shape), pose, ray);
}

// The bounds Bullet's broadphase keeps for an object (a moving body's are widened by its
// motion): the queries below take the objects Bullet's own walk of its tree would take.
const btDbvtVolume& leafVolume(const btCollisionObject* o) {
    return static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf->volume;
}

bool overlaps(const btDbvtVolume& v, const btVector3& lo, const btVector3& hi) {
    return v.Mins().x() <= hi.x() && v.Maxs().x() >= lo.x() && v.Mins().y() <= hi.y() && v.Maxs().y() >= lo.y() &&
           v.Mins().z() <= hi.z() && v.Maxs().z() >= lo.z();
}

// The world grid's closest crossing of the ray that the ray takes, handed to it.
void castStaticGrid(const PhysicsWorld::Impl& impl, FilteredRay& ray) {
    if (!impl.staticGrid) return;
    struct Context {
        const PhysicsWorld::Impl& impl;
        const FilteredRay& ray;
    } context{impl, ray};
    auto accept = [](const void* p, uint32_t triangle) {
        const auto& cx = *static_cast<const Context*>(p);
        const btCollisionObject* o = cx.impl.staticGridOwners[triangle];
        return cx.ray.needsCollision(const_cast<btBroadphaseProxy*>(o->getBroadphaseHandle()));
    };
    btScalar fraction = ray.m_closestHitFraction;
    btVector3 normal;
    uint32_t triangle = 0;
    if (impl.staticGrid->cast(ray.from, ray.to, fraction, normal, accept, &context, &triangle)) {
        btCollisionWorld::LocalRayResult r(impl.staticGridOwners[triangle], nullptr, normal, fraction);
        ray.addSingleResult(r, true);
    }
}

// Walks the broadphase along the segment, as Bullet's own ray test does, testing each object
// it passes with rayObject.
struct RayWalk : btBroadphaseRayCallback {
    FilteredRay& ray;
    btVector3 from, to;
    RayWalk(FilteredRay& r, const btVector3& f, const btVector3& t) : ray(r), from(f), to(t) {
        btVector3 dir = (t - f).normalized();
        for (int k = 0; k < 3; ++k) {
            m_rayDirectionInverse[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0 ? 1u : 0u;
        }
        m_lambda_max = dir.dot(t - f);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (ray.m_closestHitFraction == btScalar(0)) return false;
        if (ray.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
            rayObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), from, to, ray);
        return true;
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
    // What Bullet's ray test of its tree would reach: bodies, the triggers on them, and the
    // static objects near the ray (a mesh piece through its own grid, whose bounds pass a ray
    // above a flat piece over at once).
    Impl& m = *impl_;
    RayWalk walk(ray, from, to);
    auto visit = [&](const btCollisionObject* o) {
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (!proxy || ray.m_closestHitFraction == btScalar(0)) return;
        const btDbvtVolume& v = leafVolume(o);
        const btVector3 bounds[2] = {v.Mins(), v.Maxs()};
        btScalar tmin = 1;
        if (btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin, 0, walk.m_lambda_max))
            walk.process(proxy);
    };
    for (const BodyRec& b : m.bodies) {
        if (!b.alive) continue;
        visit(b.rb.get());
        for (ColliderId t : b.triggers)
            if (const ColliderRec* c = m.get(t); c && c->object) visit(c->object.get());
    }
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    m.forEachStaticNear(lo, hi, visit);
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
                if (impl.staticGrid && !c.body.valid() && obj->getUserPointer()) return true;  // in the world grid
                if (c.body.valid() && int(c.body.index) == self->getUserIndex()) return true;
            }
            out.push_back(obj);
            return true;
        }
    };
    probeCandidates.clear();
    Collect collect(*this, self, probeCandidates);
    // What Bullet's box test of its tree would find: the bodies, then the static objects near.
    const btVector3 boxLo = toBt(lo), boxHi = toBt(hi);
    auto visit = [&](const btCollisionObject* o) {
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (proxy && overlaps(leafVolume(o), boxLo, boxHi)) collect.process(proxy);
    };
    for (const BodyRec& b : bodies)
        if (b.alive) visit(b.rb.get());
    forEachStaticNear(boxLo, boxHi, visit);
}

void PhysicsWorld::Impl::refreshStaticIndex() {
    if (!staticIndexStale) return;
    staticIndexStale = false;
    staticMoved.clear();
    std::vector<const btCollisionObject*> objects;
    for (ColliderRec& c : colliders) {
        if (!c.alive || c.body.valid()) continue;
        forEachObject(c, [&](btCollisionObject& o) {
            if (o.getBroadphaseHandle()) objects.push_back(&o);
        });
    }
    staticIndex.build(std::move(objects));
}

void PhysicsWorld::Impl::staticMovedTo(const btCollisionObject& o) {
    if (staticIndexStale) return;
    if (std::find(staticMoved.begin(), staticMoved.end(), &o) != staticMoved.end()) return;
    // Past a few, building again is cheaper than looking at all of them every query.
    if (staticMoved.size() >= 16) staticIndexStale = true;
    else staticMoved.push_back(&o);
}


void PhysicsWorld::Impl::refreshStaticGrid() {
    if (!staticGridStale) return;
    staticGridStale = false;
    staticGrid.reset();
    staticGridOwners.clear();
    auto isStaticMesh = [](const ColliderRec& c) { return c.alive && !c.body.valid() && !c.trigger && !c.probeGrids.empty(); };
    size_t count = 0;
    for (const ColliderRec& c : colliders)
        if (isStaticMesh(c))
            for (const auto& g : c.probeGrids) count += g->triangleCount();
    std::vector<Vec3> triangles;
    triangles.reserve(count * 3);
    staticGridOwners.reserve(count);
    for (ColliderRec& c : colliders) {
        if (!isStaticMesh(c)) continue;
        size_t piece = 0;
        forEachObject(c, [&](btCollisionObject& o) {
            const TriangleGrid& g = *c.probeGrids[piece++];
            const btTransform& pose = o.getWorldTransform();
            // Each piece's triangles once, in the order of the first cell each was binned in.
            for (uint32_t e = 0; e < g.entryTriangle.size(); ++e) {
                if (!g.firstEntry(e)) continue;
                const size_t t = g.entryTriangle[e];
                for (int k = 0; k < 3; ++k) triangles.push_back(fromBt(pose(toBt(g.corners[t * 3 + size_t(k)]))));
                staticGridOwners.push_back(&o);
            }
        });
    }
    if (!triangles.empty()) staticGrid = std::make_unique<TriangleGrid>(std::move(triangles), 512);
}

std::optional<RaycastHit> PhysicsWorld::Impl::castProbe(Vec3 from, Vec3 to, int layer) const {
    btVector3 f = toBt(from), t = toBt(to);
    FilteredRay ray(*this, f, t);
    ray.probeLayer = layer;
    ray.hitTriggers = false;
    castStaticGrid(*this, ray);
    for (const btCollisionObject* obj : probeCandidates) {
        auto* proxy = const_cast<btBroadphaseProxy*>(obj->getBroadphaseHandle());
        btScalar param = ray.m_closestHitFraction;
        btVector3 normal;
        // A mesh piece's grid passes a probe beside it over sooner than the box test would.
        if (!proxy || (!obj->getUserPointer() && !btRayAabb(f, t, proxy->m_aabbMin, proxy->m_aabbMax, param, normal)))
            continue;
        if (obj->getUserIndex2() == kColliderObject && !ray.needsCollision(proxy)) continue;
        rayObject(obj, f, t, ray);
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
