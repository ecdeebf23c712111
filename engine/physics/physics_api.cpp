// Physics:: settings and queries, reflection of the physics data, and registration.

#include <algorithm>

#include "engine/physics/physics_system.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace eng {

using physics::PhysicsSystem;

void WheelFrictionCurve::reflect(FieldList<WheelFrictionCurve>& r) {
    r.field("extremumSlip", &WheelFrictionCurve::extremumSlip);
    r.field("extremumValue", &WheelFrictionCurve::extremumValue);
    r.field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip);
    r.field("asymptoteValue", &WheelFrictionCurve::asymptoteValue);
    r.field("stiffness", &WheelFrictionCurve::stiffness);
}

void JointSpring::reflect(FieldList<JointSpring>& r) {
    r.field("spring", &JointSpring::spring);
    r.field("damper", &JointSpring::damper);
    r.field("targetPosition", &JointSpring::targetPosition);
}

void PhysicMaterial::reflect(FieldList<PhysicMaterial>& r) {
    r.field("name", &PhysicMaterial::name);
    r.field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    r.field("staticFriction", &PhysicMaterial::staticFriction);
    r.field("bounciness", &PhysicMaterial::bounciness);
    r.field("wheelGrip", &PhysicMaterial::wheelGrip);
}

// Names the members for the generic reader. The pointer traits below fill a new mesh through
// FieldTraits<PhysicsMesh>::read, but their write builds its own shorter object.
void PhysicsMesh::reflect(FieldList<PhysicsMesh>& r) {
    r.field("name", &PhysicsMesh::name);
    r.field("vertices", &PhysicsMesh::vertices);
    r.field("indices", &PhysicsMesh::indices);
}

// Null clears the pointer. Other values are read into a fresh mesh that is handed out as const
// only after both index checks, so a mesh that comes through here has whole triangles and indices
// within its vertices.
void FieldTraits<std::shared_ptr<const PhysicsMesh>>::read(const Value& v, std::shared_ptr<const PhysicsMesh>& out,
                                                          ReadContext& ctx) {
    if (v.isNull()) {
        out.reset();
        return;
    }
    auto m = std::make_shared<PhysicsMesh>();
    FieldTraits<PhysicsMesh>::read(v, *m, ctx);
    // Three indices make one triangle: 12 pass as four triangles, 13 leave a remainder of 1 and
    // are refused. An empty list passes here and is dealt with in PhysicsSystem::buildCollider.
    if (m->indices.size() % 3 != 0) {
        ctx.error("indices: " + std::to_string(m->indices.size()) + " is not a whole number of triangles; mesh left empty");
        return;
    }
    // With 4 vertices, index 3 is the last one accepted and 4 is reported. Only the first bad
    // index is named. buildCollider copies the indices on without checking them again.
    if (auto bad = std::find_if(m->indices.begin(), m->indices.end(), [&](uint32_t i) { return i >= m->vertices.size(); });
        bad != m->indices.end()) {
        ctx.error("indices: " + std::to_string(*bad) + " is past the " + std::to_string(m->vertices.size()) +
                  " vertices; mesh left empty");
        return;
    }
    out = std::move(m);
}

// Writes a summary instead of the geometry: 12 indices come out as triangleCount 4, and the
// vertices themselves are not in the result. A null mesh gives an empty Value.
Value FieldTraits<std::shared_ptr<const PhysicsMesh>>::write(const std::shared_ptr<const PhysicsMesh>& m, WriteContext&) {
    if (!m) return {};
    return Value::Object{{"name", m->name},
                         {"vertexCount", static_cast<int64_t>(m->vertices.size())},
                         {"triangleCount", static_cast<int64_t>(m->indices.size() / 3)}};
}

// A collider that is part of a body reports the body's transform, so hits on different child
// colliders of one body give the same answer.
Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    if (Rigidbody* rb = collider->attachedRigidbody()) return &rb->transform();
    return &collider->transform();
}

// ---- Physics ----

namespace {
// A plain cast by number, so the enumerators of the two enums must keep equal values.
physics::QueryTriggers queryTriggers(QueryTriggerInteraction q) { return static_cast<physics::QueryTriggers>(q); }
}  // namespace

// The hit is cleared first, so a miss leaves no old collider or distance in it. Waiting shapes are
// built before the ray is cast, but transforms written since the last step are not pushed here;
// that is left to pushPoses.
bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    PhysicsSystem& sys = PhysicsSystem::get();
    sys.syncShapes();
    auto h = sys.world().raycast(origin, direction, maxDistance, layerMask, queryTriggers(triggers));
    if (!h) return false;
    hit.point = h->point;
    hit.normal = h->normal;
    hit.distance = h->distance;
    hit.collider = sys.colliderOf(h->collider);
    return true;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    PhysicsSystem& sys = PhysicsSystem::get();
    // Building first gives both colliders their handles where possible, so the change reaches the
    // world at once.
    sys.syncShapes();
    sys.ignore(a, b, ignore);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!physics::LayerTable::valid(a) || !physics::LayerTable::valid(b)) {
        log::error("Physics::ignoreLayerCollision: layers ", a, " and ", b, " must be in 0..31");
        return;
    }
    // The table stores whether two layers collide, the opposite of ignore, hence the negation here
    // and in the getter.
    PhysicsSystem::get().world().layers().setCollision(a, b, !ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
    // A layer out of range counts as not ignored, without a log line.
    if (!physics::LayerTable::valid(a) || !physics::LayerTable::valid(b)) return false;
    return !PhysicsSystem::get().world().layers().collides(a, b);
}

Vec3 Physics::gravity() { return PhysicsSystem::get().world().gravity(); }
void Physics::setGravity(Vec3 g) { PhysicsSystem::get().world().setGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsSystem::get().queriesHitTriggers(); }
void Physics::setQueriesHitTriggers(bool hit) { PhysicsSystem::get().setQueriesHitTriggers(hit); }

void registerPhysicsComponents() {
    (void)PhysicsSystem::get();
    registerComponent<Rigidbody>();
    registerComponent<BoxCollider>();
    registerComponent<SphereCollider>();
    registerComponent<CapsuleCollider>();
    registerComponent<MeshCollider>();
    registerComponent<TerrainCollider>();
    registerComponent<WheelCollider>();
}

}  // namespace eng
