// Contact filtering (layer matrix, ignored pairs) and the enter / stay / exit bookkeeping of
// trigger and collision events.

#include <algorithm>

#include "engine/physics/world_impl.h"

namespace eng::physics {

namespace {

// A pair starts touching at this separation and keeps touching up to the breaking distance,
// so contacts that hover around zero do not flicker between enter and exit.
constexpr float kEnterDistance = 0.005f;
constexpr float kStayDistance = 0.02f;

uint64_t entityOf(const ColliderRec& c, ColliderId id) {
    if (c.body.valid())
        return (1ull << 63) | (uint64_t(c.body.index) << 32) | c.body.generation;
    return (uint64_t(id.index) << 32) | id.generation;
}

}  // namespace

void PhysicsWorld::Impl::filterContacts() {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = m->getNumContacts() - 1; j >= 0; --j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!pairAllowed(colliderAt(o0, pt.m_index0), colliderAt(o1, pt.m_index1)))
                m->removeContactPoint(j);
        }
    }
}

void PhysicsWorld::Impl::gatherEvents() {
    struct TriggerTouch { ColliderId other; float distance; };
    struct CollisionTouch {
        float distance = 1e9f;
        std::vector<ContactPoint> contacts;  // seen from pair.a
    };
    std::map<TriggerKey, TriggerTouch> trig;
    std::map<ColliderPair, CollisionTouch> coll;

    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            float d = pt.getDistance();
            if (d > kStayDistance) continue;
            ColliderId c0 = colliderAt(o0, pt.m_index0), c1 = colliderAt(o1, pt.m_index1);
            const ColliderRec* r0 = get(c0);
            const ColliderRec* r1 = get(c1);
            if (!r0 || !r1) continue;
            if (r0->trigger || r1->trigger) {
                if (r0->trigger && r1->trigger) continue;  // two volumes: nothing enters anything
                ColliderId t = r0->trigger ? c0 : c1, o = r0->trigger ? c1 : c0;
                TriggerKey key{t, entityOf(*get(o), o)};
                auto [it, added] = trig.try_emplace(key, TriggerTouch{o, d});
                if (!added) {
                    it->second.other = std::min(it->second.other, o);
                    it->second.distance = std::min(it->second.distance, d);
                }
                continue;
            }
            const BodyRec* b0 = get(r0->body);
            const BodyRec* b1 = get(r1->body);
            if (!(b0 && !b0->kinematic) && !(b1 && !b1->kinematic)) continue;
            bool swap = c1 < c0;
            ColliderPair key = swap ? ColliderPair{c1, c0} : ColliderPair{c0, c1};
            CollisionTouch& touch = coll[key];
            touch.distance = std::min(touch.distance, d);
            // Bullet's normal points from body 1 towards body 0.
            Vec3 normal = fromBt(pt.m_normalWorldOnB);
            Vec3 point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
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
        bool takeNew = pi == triggerPairs.end() || (ti != trig.end() && ti->first < pi->first);
        bool takeOld = ti == trig.end() || (pi != triggerPairs.end() && pi->first < ti->first);
        if (takeNew) {  // not touching last step
            if (ti->second.distance <= kEnterDistance) {
                push(EventKind::TriggerEnter, ti->first.trigger, ti->second.other, {}, {});
                push(EventKind::TriggerEnter, ti->second.other, ti->first.trigger, {}, {});
                nextTrig[ti->first] = {ti->second.other, true};
            }
            ++ti;
        } else if (takeOld) {
            ColliderId other = pi->second.otherCollider;
            push(EventKind::TriggerExit, pi->first.trigger, other, {}, {});
            if (get(other)) push(EventKind::TriggerExit, other, pi->first.trigger, {}, {});
            ++pi;
        } else {
            ColliderId other = get(pi->second.otherCollider) ? pi->second.otherCollider : ti->second.other;
            push(EventKind::TriggerStay, ti->first.trigger, other, {}, {});
            push(EventKind::TriggerStay, other, ti->first.trigger, {}, {});
            nextTrig[ti->first] = {other, true};
            ++ti;
            ++pi;
        }
    }
    triggerPairs = std::move(nextTrig);

    std::map<ColliderPair, CollisionState> nextColl;
    auto relVel = [&](const ColliderPair& p) {
        const BodyRec* a = get(bodyOf(p.a));
        const BodyRec* b = get(bodyOf(p.b));
        return (a ? a->stepStartVelocity : Vec3{}) - (b ? b->stepStartVelocity : Vec3{});
    };
    auto flipped = [](std::vector<ContactPoint> c) {
        for (auto& p : c) p.normal = -p.normal;
        return c;
    };
    auto ci = coll.begin();
    auto qi = collisionPairs.begin();
    while (ci != coll.end() || qi != collisionPairs.end()) {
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
