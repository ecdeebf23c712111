// Contact filtering (layer matrix, ignored pairs) and the enter / stay / exit bookkeeping of
// trigger and collision events.

#include <algorithm>

#include "engine/physics/triangle_grid.h"
#include "engine/physics/trigger_overlap.h"
#include "engine/physics/world_impl.h"

namespace eng::physics {

namespace {

// A pair starts touching at this separation and keeps touching up to the breaking distance,
// so contacts that hover around zero do not flicker between enter and exit.
constexpr float kEnterDistance = 0.005f;
// A pair at 0.01 therefore raises no enter when it is new, but goes on as a stay when it touched
// last step.
constexpr float kStayDistance = 0.02f;

// Key under which touches are merged: colliders of one body share a key, and a collider without a
// body has its own. Bit 63 keeps the two kinds apart, so body 3 and collider 3 of the same
// generation never clash, as long as indices stay below 2^31.
uint64_t entityOf(const ColliderRec& c, ColliderId id) {
    if (c.body.valid())
        return (1ull << 63) | (uint64_t(c.body.index) << 32) | c.body.generation;
    return (uint64_t(id.index) << 32) | id.generation;
}

// The boxes of one side of a pair in the world (a body's compound children, or a collider's
// own box), with the collider each stands for; false when a shape is not a box.
template <typename F>
bool forEachBox(const PhysicsWorld::Impl& impl, const btCollisionObject& o, F&& f) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        f(impl.colliderAt(&o, -1), o.getWorldTransform(), *static_cast<const btBoxShape*>(shape));
        return true;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // All children are checked before the first callback, so a compound with one odd shape reports
    // nothing instead of half its parts. An empty compound returns true without a callback.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        f(impl.colliderAt(&o, i), o.getWorldTransform() * compound->getChildTransform(i),
          *static_cast<const btBoxShape*>(compound->getChildShape(i)));
    return true;
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    PhysicsWorld::Impl& impl = *static_cast<PhysicsWorld::Impl::Dispatcher&>(d).owner;
    // A pair claimed by either test never reaches Bullet's narrow phase, so it gets no manifold.
    // Its touches, if it has any, come from triggerOverlaps alone.
    if (!impl.overlapTrigger(pair) && !impl.skipEmptyMeshPiece(pair))
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// Bullet's own pass over a pair made before (a shape changed since, or the pair is passed
// over from now on): what it kept would stay behind.
void dropAlgorithm(btBroadphasePair& pair, btCollisionDispatcher& d) {
    if (!pair.m_algorithm) return;
    // The dispatcher owns the memory, so the destructor is called by hand before the block goes
    // back to it. With the pointer null, Bullet's default callback looks up a new algorithm if the
    // pair ever gets there again.
    pair.m_algorithm->~btCollisionAlgorithm();
    d.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
}

}  // namespace

PhysicsWorld::Impl::Dispatcher::Dispatcher(btCollisionConfiguration* c, Impl* o) : btCollisionDispatcher(c), owner(o) {
    setNearCallback(nearCallback);
}

// Handles a box trigger against an object made only of boxes and records each close collider in
// triggerOverlaps for gatherEvents. True means the pair is finished here, even when nothing
// overlapped; false leaves it to the next test or to Bullet.
bool PhysicsWorld::Impl::overlapTrigger(btBroadphasePair& pair) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto triggerOf = [&](const btCollisionObject* o) -> const ColliderRec* {
        if (o->getUserIndex2() != kColliderObject) return nullptr;
        const ColliderRec& c = colliders[size_t(o->getUserIndex())];
        return c.trigger && o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE ? &c : nullptr;
    };
    // When both sides are box triggers the first one is taken; gatherEvents then drops the overlap
    // because the other side is a trigger too.
    const btCollisionObject* trigger = triggerOf(o0) ? o0 : triggerOf(o1) ? o1 : nullptr;
    if (!trigger) return false;
    const btCollisionObject* other = trigger == o0 ? o1 : o0;
    const auto* box = static_cast<const btBoxShape*>(trigger->getCollisionShape());
    const ColliderId t = colliderAt(trigger, -1);
    const bool wanted = dispatcher.needsCollision(o0, o1);
    // (forEachBox calls back only once it knows every shape is a box.)
    const bool boxes = forEachBox(*this, *other, [&](ColliderId c, const btTransform& at, const btBoxShape& b) {
        // An unwanted pair records nothing but is still claimed, so that contacts kept from an
        // earlier pass are dropped below.
        if (!wanted) return;
        const float d = boxSeparation(trigger->getWorldTransform(), box->getHalfExtentsWithMargin(), at,
                                      b.getHalfExtentsWithMargin(), kStayDistance);
        // Overlaps are kept up to the stay distance, not the enter distance: only gatherEvents
        // knows whether the pair touched last step and which limit applies.
        if (d <= kStayDistance && pairAllowed(t, c)) triggerOverlaps.push_back({t, c, d});
    });
    if (!boxes) return false;
    dropAlgorithm(pair, dispatcher);
    return true;
}

// True when a body's bounds, seen from a mesh piece, hold none of its triangles, so that Bullet
// need not look at the pair.
bool PhysicsWorld::Impl::skipEmptyMeshPiece(btBroadphasePair& pair) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto pieceOf = [](const btCollisionObject* o) {
        // The pointer is cast unchecked: on an object marked kColliderObject it must be null or a
        // TriangleGrid.
        return o->getUserIndex2() == kColliderObject ? static_cast<const TriangleGrid*>(o->getUserPointer()) : nullptr;
    };
    const TriangleGrid* grid = pieceOf(o0);
    const btCollisionObject* piece = o0;
    const btBroadphaseProxy* other = pair.m_pProxy1;
    if (!grid) {
        grid = pieceOf(o1);
        piece = o1;
        other = pair.m_pProxy0;
    }
    if (!grid || static_cast<const btCollisionObject*>(other->m_clientObject)->getUserIndex2() != kBodyObject) return false;
    // The body's bounds in the broadphase hold every part of it (and Bullet's contact margin);
    // a little more keeps the test on the safe side of what Bullet's own pass would read.
    constexpr btScalar kSlack = 0.05f;
    const btVector3 half = (other->m_aabbMax - other->m_aabbMin) * 0.5f + btVector3(kSlack, kSlack, kSlack);
    const btVector3 centre = piece->getWorldTransform().invXform((other->m_aabbMax + other->m_aabbMin) * 0.5f);
    // The transpose is the inverse rotation, and absolute values give the half-size of the box
    // that encloses the turned one. With the piece turned 90 degrees about y, a half-size of (1,
    // 2, 3) becomes (3, 2, 1); at 45 degrees (1, 1, 1) grows to about (1.41, 1, 1.41).
    const btMatrix3x3 turn = piece->getWorldTransform().getBasis().transpose().absolute();
    const btVector3 reach(turn[0].dot(half), turn[1].dot(half), turn[2].dot(half));
    if (grid->anyTriangleIn(centre - reach, centre + reach)) return false;
    // Contacts made while triangles were near must go now, or they would go on pushing the body.
    dropAlgorithm(pair, dispatcher);
    return true;
}

// Applies pairAllowed to single contact points, since one manifold between compounds can mix
// allowed and ignored collider pairs.
void PhysicsWorld::Impl::filterContacts() {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Runs backwards because removal moves the last point into the freed slot. Removing point
        // 1 of 4 puts point 3 there, which has been checked already.
        for (int j = m->getNumContacts() - 1; j >= 0; --j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!pairAllowed(colliderAt(o0, pt.m_index0), colliderAt(o1, pt.m_index1)))
                m->removeContactPoint(j);
        }
    }
}

// Reduces this step's overlaps and contact points to two sorted maps, then walks each beside the
// pairs remembered from last step to tell enter, stay and exit. It does not ask pairAllowed
// itself, so filterContacts has to run on the manifolds first.
void PhysicsWorld::Impl::gatherEvents() {
    struct TriggerTouch { ColliderId other; float distance; };
    struct CollisionTouch {
        float distance = 1e9f;
        std::vector<ContactPoint> contacts;  // seen from pair.a
    };
    std::map<TriggerKey, TriggerTouch> trig;
    std::map<ColliderPair, CollisionTouch> coll;
    auto touchTrigger = [&](ColliderId t, ColliderId o, float d) {
        TriggerKey key{t, entityOf(*get(o), o)};
        auto [it, added] = trig.try_emplace(key, TriggerTouch{o, d});
        if (!added) {
            // Several colliders of one body fold into one touch with the smallest id and the
            // smallest distance: parts at 0.01 and 0.003 count as 0.003, which is enough to enter.
            it->second.other = std::min(it->second.other, o);
            it->second.distance = std::min(it->second.distance, d);
        }
    };
    for (const TriggerOverlap& t : triggerOverlaps) {
        const ColliderRec* r0 = get(t.trigger);
        const ColliderRec* r1 = get(t.other);
        if (r0 && r1 && !r1->trigger) touchTrigger(t.trigger, t.other, t.distance);
    }

    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            float d = pt.getDistance();
            // Bullet keeps points for a while after the surfaces part; beyond this distance they
            // no longer count as touching.
            if (d > kStayDistance) continue;
            ColliderId c0 = colliderAt(o0, pt.m_index0), c1 = colliderAt(o1, pt.m_index1);
            const ColliderRec* r0 = get(c0);
            const ColliderRec* r1 = get(c1);
            if (!r0 || !r1) continue;
            if (r0->trigger || r1->trigger) {
                if (r0->trigger && r1->trigger) continue;  // two volumes: nothing enters anything
                touchTrigger(r0->trigger ? c0 : c1, r0->trigger ? c1 : c0, d);
                continue;
            }
            const BodyRec* b0 = get(r0->body);
            const BodyRec* b1 = get(r1->body);
            // A collision needs at least one body that is not kinematic. Triggers were handled
            // above and have no such condition.
            if (!(b0 && !b0->kinematic) && !(b1 && !b1->kinematic)) continue;
            // Ordering by id gives a pair the same key whichever way round Bullet holds the
            // manifold.
            bool swap = c1 < c0;
            ColliderPair key = swap ? ColliderPair{c1, c0} : ColliderPair{c0, c1};
            CollisionTouch& touch = coll[key];
            touch.distance = std::min(touch.distance, d);
            // Bullet's normal points from body 1 towards body 0.
            Vec3 normal = fromBt(pt.m_normalWorldOnB);
            Vec3 point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // After the flip the normal points towards pair.a: (0, 1, 0) is stored as (0, -1, 0)
            // when the colliders were swapped.
            touch.contacts.push_back({point, swap ? -normal : normal, d});
        }
    }

    auto bodyOf = [&](ColliderId c) {
        const ColliderRec* r = get(c);
        return r ? r->body : BodyId{};
    };
    auto push = [&](EventKind kind, ColliderId self, ColliderId other, Vec3 rel,
                    std::vector<ContactPoint> contacts) {
        events.push_back({kind, self, other, bodyOf(self), bodyOf(other), rel, std::move(contacts)});
    };

    // Triggers: one enter and one exit per visit of a body (or of a static collider), however
    // many of its colliders cross the volume.
    std::map<TriggerKey, TriggerState> nextTrig;
    auto ti = trig.begin();
    auto pi = triggerPairs.begin();
    while (ti != trig.end() || pi != triggerPairs.end()) {
        // Both maps are sorted by the same key, so the smaller key is missing from the other side.
        // With A and C now and A and B before, the walk gives A stay, B exit, C enter.
        bool takeNew = pi == triggerPairs.end() || (ti != trig.end() && ti->first < pi->first);
        bool takeOld = ti == trig.end() || (pi != triggerPairs.end() && pi->first < ti->first);
        if (takeNew) {  // not touching last step
            // A pair between the two distances is not remembered either, so it is tested as new
            // again next step.
            if (ti->second.distance <= kEnterDistance) {
                push(EventKind::TriggerEnter, ti->first.trigger, ti->second.other, {}, {});
                push(EventKind::TriggerEnter, ti->second.other, ti->first.trigger, {}, {});
                nextTrig[ti->first] = {ti->second.other, true};
            }
            ++ti;
        } else if (takeOld) {
            ColliderId other = pi->second.otherCollider;
            push(EventKind::TriggerExit, pi->first.trigger, other, {}, {});
            // The other collider may be gone by now; the trigger still hears of the exit.
            if (get(other)) push(EventKind::TriggerExit, other, pi->first.trigger, {}, {});
            ++pi;
        } else {
            // The collider named before is kept while it exists, so stay and exit name the same
            // one even if another part is now touching.
            ColliderId other = get(pi->second.otherCollider) ? pi->second.otherCollider : ti->second.other;
            push(EventKind::TriggerStay, ti->first.trigger, other, {}, {});
            push(EventKind::TriggerStay, other, ti->first.trigger, {}, {});
            nextTrig[ti->first] = {other, true};
            ++ti;
            ++pi;
        }
    }
    // Replaced only after the walk, because pi points into the old map.
    triggerPairs = std::move(nextTrig);

    std::map<ColliderPair, CollisionState> nextColl;
    // Velocity of a relative to b, with a missing body counted as still: 10 against 4 along an
    // axis gives 6, and b's own event carries -6.
    auto relVel = [&](const ColliderPair& p) {
        const BodyRec* a = get(bodyOf(p.a));
        const BodyRec* b = get(bodyOf(p.b));
        return (a ? a->stepStartVelocity : Vec3{}) - (b ? b->stepStartVelocity : Vec3{});
    };
    // Takes the list by value, so a's contacts stay unchanged while b gets normals from its side.
    auto flipped = [](std::vector<ContactPoint> c) {
        for (auto& p : c) p.normal = -p.normal;
        return c;
    };
    auto ci = coll.begin();
    auto qi = collisionPairs.begin();
    while (ci != coll.end() || qi != collisionPairs.end()) {
        // The same walk as for triggers, but keyed by collider pair, so two parts of one body
        // hitting a wall raise separate events.
        bool takeNew = qi == collisionPairs.end() || (ci != coll.end() && ci->first < qi->first);
        bool takeOld = ci == coll.end() || (qi != collisionPairs.end() && qi->first < ci->first);
        if (takeNew) {
            if (ci->second.distance <= kEnterDistance) {
                Vec3 rel = relVel(ci->first);
                push(EventKind::CollisionEnter, ci->first.a, ci->first.b, rel, ci->second.contacts);
                push(EventKind::CollisionEnter, ci->first.b, ci->first.a, -rel, flipped(ci->second.contacts));
                nextColl[ci->first] = {true, {}};
            }
            ++ci;
        } else if (takeOld) {
            Vec3 rel = relVel(qi->first);
            push(EventKind::CollisionExit, qi->first.a, qi->first.b, rel, {});
            push(EventKind::CollisionExit, qi->first.b, qi->first.a, -rel, {});
            ++qi;
        } else {
            Vec3 rel = relVel(ci->first);
            push(EventKind::CollisionStay, ci->first.a, ci->first.b, rel, ci->second.contacts);
            push(EventKind::CollisionStay, ci->first.b, ci->first.a, -rel, flipped(ci->second.contacts));
            nextColl[ci->first] = {true, {}};
            ++ci;
            ++qi;
        }
    }
    collisionPairs = std::move(nextColl);
}

}  // namespace eng::physics
