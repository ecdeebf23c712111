/*
 * Keeps the physics components and a PhysicsWorld in agreement. Registering a component gives it a
 * serial, which keys its entry here; for bodies and colliders the serial also goes into the world
 * as user data, so a collider id can be traced back to its component. Colliders and wheels are not
 * built on registration: changes set shapesDirty_, and syncShapes builds what is missing before a
 * query or during a step. A step pushes transforms and wheel settings in, advances the world,
 * writes body poses back and then calls the event handlers. Code that builds, drops or erases a
 * collider must set collidersChanged_, because bodyColliders_ holds raw pointers into colliders_.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/world.h"
#include "platform/log.h"

namespace eng::physics {

namespace {

Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// `local` (a point and rotation in `obj`'s own scaled frame) in the frame of `top`, an object
// up obj's parents, scale of `top` included but not its pose. Walks local values only, so the
// result does not change while `top` moves. Empty when `top` is not among obj's parents (the
// object was moved out from under the body it was built on).
std::optional<Pose> poseInAncestor(const GameObject& obj, const GameObject& top, Pose local) {
    Pose p = local;
    // When obj is top itself the loop does not run, and only the scale below is applied.
    for (const GameObject* g = &obj; g != &top; g = g->parent()) {
        if (!g) return std::nullopt;
        const Transform& t = g->transform();
        // Scale, then rotate, then translate, which lifts the point from g's own frame into its
        // parent's.
        p.position = t.localPosition() + t.localRotation() * scale(t.localScale(), p.position);
        p.rotation = (t.localRotation() * p.rotation).normalized();
    }
    // The body's frame carries no scale, so top's scale goes into the position. A center at x 0.5
    // on an unscaled, unrotated child at x 1 gives 1.5, and a top scaled by 2 makes it 3.
    p.position = scale(top.transform().lossyScale(), p.position);
    return p;
}

Pose worldPoseOf(const GameObject& obj, Vec3 center) {
    const Transform& t = obj.transform();
    return {t.transformPoint(center), t.rotation()};
}

// The simulated body a collider or wheel on `obj` belongs to: the nearest up the parents.
Rigidbody* nearestBody(const GameObject& obj) {
    for (const GameObject* g = &obj; g; g = g->parent())
        for (const auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->simulated()) return rb;
    return nullptr;
}

std::string describe(const Component& c) {
    return "object \"" + c.gameObject().name() + "\", " + c.type().name;
}

// Filled by position, so the order has to match the members of FrictionCurve.
FrictionCurve toCurve(const WheelFrictionCurve& c) {
    return {c.extremumSlip, c.extremumValue, c.asymptoteSlip, c.asymptoteValue, c.stiffness};
}

}  // namespace

PhysicsSystem& PhysicsSystem::get() {
    // Never destroyed: components may leave during static destruction.
    static PhysicsSystem* s = [] {
        auto* sys = new PhysicsSystem();
        World::get().addSystem(sys);
        return sys;
    }();
    return *s;
}

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {}

void PhysicsSystem::reset() {
    // Components still registered would keep handles into the old world; they are taken out
    // (as if disabled) so nothing dangles, and the caller's mistake is named.
    if (!bodies_.empty() || !colliders_.empty() || !wheels_.empty()) {
        // Picks one component to name in the log: a body if there is one, else a collider, else a
        // wheel. The outer check guarantees that one of the maps has an entry.
        const Component* first = !bodies_.empty()      ? static_cast<const Component*>(bodies_.begin()->second.rb)
                                 : !colliders_.empty() ? static_cast<const Component*>(colliders_.begin()->second.c)
                                                       : static_cast<const Component*>(wheels_.begin()->second.w);
        log::error("PhysicsSystem::reset: ", bodies_.size(), " bodies, ", colliders_.size(), " colliders and ",
                   wheels_.size(), " wheels are still in the scene (first: ", describe(*first),
                   "); they are taken out of physics");
        while (!wheels_.empty()) removeWheel(*wheels_.begin()->second.w);
        while (!colliders_.empty()) removeCollider(*colliders_.begin()->second.c);
        while (!bodies_.empty()) removeBody(*bodies_.begin()->second.rb);
    }
    // Replaced only after the removals above, since those still call into the old world with its
    // handles.
    world_ = std::make_unique<PhysicsWorld>();
    ignoredPairs_.clear();
    // The cached ids belong to the old world. nextSerial_ is not set back, so serials stay unique
    // across resets.
    materials_.clear();
    shapesDirty_ = false;
    queriesHitTriggers_ = true;
    collidersChanged_ = true;
    bodyColliders_.clear();
}

// ---- registration ----

void PhysicsSystem::addBody(Rigidbody& rb) {
    if (rb.serial_) return;
    const Transform& t = rb.transform();
    BodyDef def{.pose = {t.position(), t.rotation()},
                .mass = rb.mass_,
                .drag = rb.drag_,
                .angularDrag = rb.angularDrag_,
                .kinematic = rb.kinematic_,
                .useGravity = rb.useGravity_,
                .velocity = rb.velocity_,
                .angularVelocity = rb.angularVelocity_};
    // Written as a negated comparison so that NaN is caught along with zero and negative values;
    // infinity needs the second test. The replacement is stored in the component too, so both
    // sides agree on the mass.
    if (!(def.mass > 0) || !std::isfinite(def.mass)) {
        log::error(describe(rb), ": field mass ", def.mass, " must be positive; using 1");
        def.mass = rb.mass_ = 1.0f;
    }
    rb.serial_ = nextSerial_++;
    def.userData = rb.serial_;
    BodyId id = world_->createBody(def);
    rb.body_ = handle(id);
    if (!rb.automaticCenterOfMass_) world_->setCentreOfMass(id, rb.centerOfMass_);
    // Recording the current pose keeps the next pushPoses from taking the new body for one that a
    // script has moved.
    bodies_[rb.serial_] = {&rb, t.position(), t.rotation(), false};
    // Colliders and wheels already registered on this object or below it may now belong to this
    // body, and syncShapes looks for that.
    shapesDirty_ = true;
}

void PhysicsSystem::removeBody(Rigidbody& rb) {
    if (!rb.serial_) return;
    BodyId id = bodyId(rb.body_);
    // Read before the body is destroyed. addBody starts the new body with these values, so a body
    // taken out and put back goes on at its old speed.
    rb.velocity_ = world_->velocity(id);
    rb.angularVelocity_ = world_->angularVelocity(id);
    // The world drops the body's colliders and wheels with it; they are rebuilt (static, or on
    // an outer body) at the next sync unless they leave too.
    collidersChanged_ = true;
    // The handles are cleared here, so dropCollider will not try to destroy the same colliders
    // again at the next sync.
    for (auto& [serial, e] : colliders_)
        if (e.built && e.body == &rb) {
            e.built = false;
            e.body = nullptr;
            e.c->collider_.reset();
            e.c->attached_.reset();
        }
    for (auto& [serial, e] : wheels_)
        if (e.body == &rb) {
            e.body = nullptr;
            e.w->wheel_.reset();
            e.w->attached_.reset();
        }
    world_->destroyBody(id);
    bodies_.erase(rb.serial_);
    rb.serial_ = 0;
    rb.body_.reset();
    shapesDirty_ = true;
}

// Only registers the collider. Its shape, pose and body are worked out at the next syncShapes,
// from whatever the object looks like by then.
void PhysicsSystem::addCollider(Collider& c) {
    if (c.serial_) return;
    c.serial_ = nextSerial_++;
    colliders_[c.serial_] = {.c = &c};
    shapesDirty_ = true;
}

void PhysicsSystem::removeCollider(Collider& c) {
    if (!c.serial_) return;
    auto it = colliders_.find(c.serial_);
    if (it != colliders_.end()) {
        dropCollider(it->second);
        colliders_.erase(it);
    }
    // The erased entry may still be listed in bodyColliders_. This flag makes the next pushPoses
    // rebuild that list before it follows a pointer from it.
    collidersChanged_ = true;
    // Ignored pairs go with the serial: a collider that is added again gets a new serial and
    // starts without them.
    std::erase_if(ignoredPairs_, [&](const auto& p) { return p.first == c.serial_ || p.second == c.serial_; });
    c.serial_ = 0;
}

void PhysicsSystem::colliderChanged(Collider& c) {
    // Serials start at 1, so an unregistered collider with serial 0 is not found and the call does
    // nothing.
    auto it = colliders_.find(c.serial_);
    if (it == colliders_.end()) return;
    dropCollider(it->second);
    shapesDirty_ = true;
}

void PhysicsSystem::addWheel(WheelCollider& w) {
    if (w.serial_) return;
    w.serial_ = nextSerial_++;
    wheels_[w.serial_] = {.w = &w};
    shapesDirty_ = true;
}

void PhysicsSystem::removeWheel(WheelCollider& w) {
    if (!w.serial_) return;
    world_->destroyWheel(wheelId(w.wheel_));
    w.wheel_.reset();
    w.attached_.reset();
    wheels_.erase(w.serial_);
    w.serial_ = 0;
}

// Marks a pending kinematic move. pullPoses otherwise skips kinematic bodies and would not write
// the new pose to the transform.
void PhysicsSystem::bodyMoved(Rigidbody& rb) {
    auto it = bodies_.find(rb.serial_);
    if (it != bodies_.end()) it->second.moved = true;
}

void PhysicsSystem::bodyTeleported(Rigidbody& rb) {
    auto it = bodies_.find(rb.serial_);
    if (it == bodies_.end()) return;
    Pose p = world_->pose(bodyId(rb.body_));
    Transform& t = rb.transform();
    t.setPosition(p.position);
    t.setRotation(p.rotation);
    // Taken back from the transform instead of from p, as the trip through parent transforms can
    // round the values. pushPoses compares exactly and would otherwise see a move by a script.
    it->second.lastPosition = t.position();
    it->second.lastRotation = t.rotation();
}

void PhysicsSystem::ignore(Collider& a, Collider& b, bool on) {
    if (!a.serial_ || !b.serial_ || &a == &b) return;
    // Smaller serial first, so 7 and 3 are stored as (3, 7) in whichever order the colliders are
    // passed.
    auto key = std::minmax(a.serial_, b.serial_);
    if (on) ignoredPairs_.insert(key);
    else ignoredPairs_.erase(key);
    // Without both handles only the stored pair changes; buildCollider applies it once both
    // colliders exist.
    if (a.collider_.valid() && b.collider_.valid())
        world_->ignoreCollision(colliderId(a.collider_), colliderId(b.collider_), on);
}

// Goes through the serial rather than a stored pointer, so a collider that has left physics gives
// null instead of a dangling pointer. One that is dropped and waits to be rebuilt gives null as
// well.
Collider* PhysicsSystem::colliderOf(ColliderId id) const {
    uint64_t serial = world_->userData(id);
    auto it = colliders_.find(serial);
    return it != colliders_.end() && it->second.built ? it->second.c : nullptr;
}

// ---- building shapes ----

MaterialId PhysicsSystem::materialFor(const PhysicMaterial& m) {
    auto key = std::make_tuple(m.name, m.dynamicFriction, m.staticFriction, m.bounciness, m.wheelGrip);
    auto it = materials_.find(key);
    if (it != materials_.end()) return it->second;
    MaterialId id = world_->createMaterial(
        {.name = m.name, .dynamicFriction = m.dynamicFriction, .staticFriction = m.staticFriction,
         .bounciness = m.bounciness, .wheelGrip = m.wheelGrip});
    materials_.emplace(key, id);
    return id;
}

// Takes the collider out of the world but keeps its entry. With built false, the next syncShapes
// that finds shapesDirty_ set builds it again; setting that flag is up to the caller.
void PhysicsSystem::dropCollider(ColliderEntry& e) {
    collidersChanged_ = true;
    if (e.c->collider_.valid()) world_->destroyCollider(colliderId(e.c->collider_));
    e.c->collider_.reset();
    e.c->attached_.reset();
    e.built = false;
    e.body = nullptr;
}

// Expects an entry that has been dropped. The object's scale is baked into the shape, and the
// scale, center and pose used are kept in the entry so that pushCollider can tell when they no
// longer fit.
void PhysicsSystem::buildCollider(ColliderEntry& e, Rigidbody* body) {
    collidersChanged_ = true;
    Collider& c = *e.c;
    GameObject& obj = c.gameObject();
    Vec3 s = obj.transform().lossyScale();
    Vec3 center;
    ColliderDef def;
    e.scale = s;
    e.layer = obj.layer();
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        center = box->center_;
        // Half extents, with the sign of the scale removed: size (2, 1, 4) at scale (1, -2, 1)
        // gives (1, 1, 2).
        def.shape = BoxShape{absVec(scale(box->size_, s)) * 0.5f};
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        center = sphere->center_;
        // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5.
        def.shape = SphereShape{sphere->radius_ * maxAbs(s)};
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        center = cap->center_;
        int axis = std::clamp(cap->direction_, 0, 2);
        Vec3 as = absVec(s);
        // The radius follows the larger of the two axes across the capsule, the height the axis
        // along it. With direction 1 and scale (2, 3, 1), radius 0.5 becomes 1 and height 2
        // becomes 6.
        float across = axis == 0 ? std::max(as.y, as.z) : axis == 1 ? std::max(as.x, as.z) : std::max(as.x, as.y);
        def.shape = CapsuleShape{cap->radius_ * across, cap->height_ * as[axis], axis};
    } else if (auto* mc = dynamic_cast<MeshCollider*>(&c)) {
        if (!mc->mesh_ || mc->mesh_->indices.empty()) {
            log::error(describe(c), ": field mesh is empty; the collider is left out");
            e.built = true;  // nothing to build until the mesh changes
            e.body = body;
            return;
        }
        std::vector<Vec3> pts(mc->mesh_->vertices.size());
        for (size_t i = 0; i < pts.size(); ++i) pts[i] = scale(mc->mesh_->vertices[i], s);
        if (mc->convex_) {
            def.shape = ConvexHullShape{std::move(pts)};
        } else {
            auto mesh = std::make_shared<TriangleMesh>();
            mesh->name = mc->mesh_->name.empty() ? obj.name() : mc->mesh_->name;
            mesh->vertices = std::move(pts);
            mesh->indices = mc->mesh_->indices;
            def.shape = MeshShape{std::move(mesh)};
        }
    } else if (auto* tc = dynamic_cast<TerrainCollider*>(&c)) {
        if (!tc->grid_) {
            log::error(describe(c), ": no terrain was given; the collider is left out");
            // Marked as built although the world has no collider, so that later syncs do not log
            // the same error again. colliderChanged clears the mark.
            e.built = true;
            e.body = body;
            return;
        }
        auto data = std::make_shared<TerrainData>();
        const TerrainGrid& g = *tc->grid_;
        data->name = obj.name();
        data->position = obj.transform().position();
        data->size = g.size;
        data->resolution = g.resolution;
        data->heights = g.heights;
        data->alphaWidth = g.alphaWidth;
        data->alphaHeight = g.alphaHeight;
        data->layers = g.textures;
        data->weights = g.weights;
        def.shape = TerrainShape{std::move(data)};
        // With no body, the pose below is taken in the world, even when the object sits under a
        // Rigidbody.
        body = nullptr;  // terrain never moves
        e.terrain = true;
    } else {
        log::error(describe(c), ": the physics system builds no shape for this collider type; the collider is left out");
        e.built = true;
        e.body = body;
        return;
    }
    // The body is the nearest one up the object's parents, so the pose always exists.
    e.pose = body ? poseInAncestor(obj, body->gameObject(), {center, Quat{}}).value() : worldPoseOf(obj, center);
    e.center = center;
    def.body = body ? bodyId(body->body_) : BodyId{};
    def.localPose = e.pose;
    def.trigger = c.isTrigger_;
    def.material = materialFor(c.material_);
    // An object layer outside the table's range is built on layer 0.
    def.layer = LayerTable::valid(e.layer) ? e.layer : 0;
    def.userData = e.c->serial_;
    ColliderId id = world_->createCollider(def);
    c.collider_ = handle(id);
    c.attached_ = body;
    e.built = true;
    e.body = body;
    // The entry already counts as built, so a shape the world refused is not tried again at each
    // sync.
    if (!id) return;
    // A new world collider knows nothing of earlier ignore calls, so the stored pairs are applied
    // again. If the partner is not built yet, the pair is applied when the partner's own turn
    // comes.
    for (const auto& [a, b] : ignoredPairs_) {
        if (a != c.serial_ && b != c.serial_) continue;
        auto other = colliders_.find(a == c.serial_ ? b : a);
        if (other != colliders_.end() && other->second.c->collider_.valid())
            world_->ignoreCollision(id, colliderId(other->second.c->collider_), true);
    }
}

// Creates the wheel with its body, place and layer only. Radius, suspension, friction and torques
// follow in pushWheels, which runs before the world steps.
void PhysicsSystem::buildWheel(WheelEntry& e, Rigidbody* body) {
    WheelCollider& w = *e.w;
    world_->destroyWheel(wheelId(w.wheel_));
    w.wheel_.reset();
    w.attached_.reset();
    e.body = body;
    if (!body) {
        // Logged once per registration; syncShapes also uses warned to leave a wheel without a
        // body alone.
        if (!e.warned) log::error(describe(w), ": no Rigidbody on the object or its parents; the wheel does nothing");
        e.warned = true;
        return;
    }
    e.pose = poseInAncestor(w.gameObject(), body->gameObject(), {w.center, Quat{}}).value();  // body: nearest up
    e.seenStructure = 0;  // looked at again on the next step
    WheelDef def;
    def.body = bodyId(body->body_);
    def.localPosition = e.pose.position;
    def.localRotation = e.pose.rotation;
    def.layer = w.gameObject().layer();
    w.wheel_ = handle(world_->createWheel(def));
    w.attached_ = body;
}

void PhysicsSystem::syncShapes() {
    if (!shapesDirty_) return;
    shapesDirty_ = false;
    for (auto& [serial, e] : colliders_) {
        Rigidbody* body = nearestBody(e.c->gameObject());
        // Kept only if it is built, still belongs to the nearest body and its world collider is
        // alive. An invalid handle on a built entry means it was left out on purpose, which also
        // counts as up to date.
        if (e.built && e.body == body && (!e.c->collider_.valid() || world_->alive(colliderId(e.c->collider_))))
            continue;
        dropCollider(e);
        buildCollider(e, body);
    }
    for (auto& [serial, e] : wheels_) {
        Rigidbody* body = nearestBody(e.w->gameObject());
        if (e.body == body && (body ? world_->alive(wheelId(e.w->wheel_)) : e.warned)) continue;
        buildWheel(e, body);
    }
}

// ---- the step ----

void PhysicsSystem::pushPoses() {
    for (auto& [serial, e] : bodies_) {
        const Transform& t = e.rb->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        // An exact comparison works because the last values were read from this same transform.
        // Any difference means that something other than this system wrote it, and the body is
        // teleported.
        if (p == e.lastPosition && q == e.lastRotation) continue;
        world_->setPose(bodyId(e.rb->body_), {p, q});
        e.lastPosition = p;
        e.lastRotation = q;
    }
    // Most colliders are the track's and never move. Their transforms are watched: while no
    // watched transform was written, no layer changed, the structure stayed and no collider was
    // built or dropped, only the colliders on bodies are looked at.
    const uint64_t structure = World::structureEpoch();
    if (!collidersChanged_ && structure == staticStructure_ && Transform::watchedWrites() == staticWrites_ &&
        GameObject::layerEpoch() == staticLayers_) {
        for (ColliderEntry* e : bodyColliders_) pushCollider(*e, structure);
    } else {
        for (auto& [serial, e] : colliders_) pushCollider(e, structure);
        bodyColliders_.clear();
        for (auto& [serial, e] : colliders_)
            if (e.built && e.body) bodyColliders_.push_back(&e);
        // Cleared before syncShapes on purpose: a collider built there sets it again, so the next
        // step makes a full pass and lists the new collider in bodyColliders_.
        collidersChanged_ = false;
        staticStructure_ = structure;
        staticWrites_ = Transform::watchedWrites();
        staticLayers_ = GameObject::layerEpoch();
    }
    syncShapes();
}

void PhysicsSystem::pushCollider(ColliderEntry& e, uint64_t structure) {
    if (!e.built) return;
    GameObject& obj = e.c->gameObject();
    if (!e.body && (!e.watched || e.seenStructure != structure)) {
        // (again after a change of structure: it may have new parents)
        for (GameObject* g = &obj; g; g = g->parent()) g->transform().watch();
        e.watched = true;
    }
    // Their transforms tell when to look.
    const uint64_t version = obj.transform().chainVersion();
    const bool unchanged = e.seenStructure == structure && e.seenVersion == version;
    // A new scale cannot be applied to a finished shape, so the collider is dropped and built
    // again by the syncShapes that ends pushPoses.
    if (!unchanged && obj.transform().lossyScale() != e.scale) {
        shapesDirty_ = true;
        dropCollider(e);
        return;
    }
    if (!e.c->collider_.valid()) return;
    ColliderId id = colliderId(e.c->collider_);
    // Checked even when the transforms are unchanged, because a layer change does not show in
    // their versions.
    if (obj.layer() != e.layer) {
        e.layer = obj.layer();
        world_->setLayer(id, e.layer);
    }
    if (unchanged) return;
    e.seenStructure = structure;
    e.seenVersion = version;
    // After the version is recorded, so an unchanged terrain leaves earlier from now on.
    if (e.terrain) return;
    Vec3 center = e.center;
    if (e.body) {
        // a child moved within its truck, or out of it: rebuild the compound
        std::optional<Pose> now = poseInAncestor(obj, e.body->gameObject(), {center, Quat{}});
        if (!now || now->position != e.pose.position || now->rotation != e.pose.rotation) {
            shapesDirty_ = true;
            dropCollider(e);
        }
    } else {
        Pose now = worldPoseOf(obj, center);
        // A static collider is moved in place, which spares the rebuild that one on a body needs.
        if (now.position != e.pose.position || now.rotation != e.pose.rotation) {
            e.pose = now;
            world_->setStaticPose(id, now);
        }
    }
}

void PhysicsSystem::pushWheels() {
    for (auto& [serial, e] : wheels_) {
        WheelCollider& w = *e.w;
        if (!e.body || !w.wheel_.valid()) continue;
        WheelId id = wheelId(w.wheel_);
        // A reference into the world, so the assignments below take effect directly. They are made
        // on every step, which is how changes to the component's public fields get through without
        // a notification.
        WheelDef& def = world_->wheel(id);
        // Its pose on the body is worked out again only when a transform between the two, the
        // body's scale, the structure or the wheel's centre changed.
        const GameObject& top = e.body->gameObject();
        const uint64_t structure = World::structureEpoch(), version = w.transform().chainVersionBelow(top);
        const Vec3 topScale = top.transform().lossyScale();
        if (structure != e.seenStructure || version != e.seenVersion || topScale != e.seenTopScale ||
            w.center != e.seenCenter) {
            std::optional<Pose> now = poseInAncestor(w.gameObject(), top, {w.center, Quat{}});
            if (!now) {
                // Moved out from under its body since it was built: built again on the next step.
                shapesDirty_ = true;
                e.body = nullptr;
                e.seenStructure = 0;
                continue;
            }
            e.pose = *now;
            e.seenStructure = structure;
            e.seenVersion = version;
            e.seenTopScale = topScale;
            e.seenCenter = w.center;
        }
        def.localPosition = e.pose.position;
        def.localRotation = e.pose.rotation;
        def.radius = w.radius;
        def.mass = w.mass;
        def.suspensionDistance = w.suspensionDistance;
        def.spring = w.suspensionSpring.spring;
        def.damper = w.suspensionSpring.damper;
        def.targetPosition = w.suspensionSpring.targetPosition;
        def.dampingRate = w.wheelDampingRate;
        def.forwardFriction = toCurve(w.forwardFriction);
        def.sidewaysFriction = toCurve(w.sidewaysFriction);
        def.layer = w.gameObject().layer();
        world_->setMotorTorque(id, w.motorTorque);
        world_->setBrakeTorque(id, w.brakeTorque);
        world_->setSteerAngle(id, w.steerAngle);
    }
}

void PhysicsSystem::pullPoses() {
    for (auto& [serial, e] : bodies_) {
        Rigidbody& rb = *e.rb;
        // A kinematic body is driven by its object, so its transform is left alone unless
        // bodyMoved has marked a move.
        if (rb.kinematic_ && !e.moved) continue;
        e.moved = false;
        Pose p = world_->pose(bodyId(rb.body_));
        Transform& t = rb.transform();
        t.setPosition(p.position);
        t.setRotation(p.rotation);
        // Read back for the same reason as in bodyTeleported: the next pushPoses must not mistake
        // this write for a script's.
        e.lastPosition = t.position();
        e.lastRotation = t.rotation();
    }
}

void PhysicsSystem::deliverEvents() {
    const std::vector<PhysicsEvent>& events = world_->events();
    std::vector<Component*> receivers;
    for (size_t i = 0; i < events.size(); ++i) {
        const PhysicsEvent& ev = events[i];
        if (ev.kind == EventKind::CollisionExit) continue;
        Collider* self = colliderOf(ev.self);
        Collider* other = colliderOf(ev.other);
        // A handler of an earlier event may have taken one of the colliders out of physics. Its
        // remaining events are then dropped, trigger exits included.
        if (!self || !other) continue;
        GameObject* objects[2] = {&self->gameObject(), nullptr};
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != objects[0])
            objects[1] = &rb->gameObject();
        receivers.clear();
        // The components are copied into a list before any handler runs, so a handler that adds a
        // component does not disturb the loop, and the new component does not get this event.
        for (GameObject* g : objects) {
            if (!g || g->destroying() || !g->activeInHierarchy()) continue;
            for (const auto& comp : g->components()) receivers.push_back(comp.get());
        }
        if (receivers.empty()) continue;
        Collision collision;
        bool isCollision = ev.kind == EventKind::CollisionEnter || ev.kind == EventKind::CollisionStay;
        if (isCollision) {
            collision.relativeVelocity = ev.relativeVelocity;
            collision.contacts.reserve(ev.contacts.size());
            for (const auto& cp : ev.contacts) collision.contacts.push_back({cp.point, cp.normal, cp.separation});
            collision.collider = other;
            Rigidbody* orb = other->attachedRigidbody();
            collision.rigidbody = orb;
            // As in RaycastHit::transform, the other side is its body's object if it has one, else
            // the collider's own.
            GameObject* og = orb ? &orb->gameObject() : &other->gameObject();
            collision.gameObject = og;
            collision.transform = &og->transform();
        }
        Ref<Collider> otherRef(other);
        for (Component* comp : receivers) {
            // a handler may hide or destroy either side
            if (!otherRef || comp->destroying() || !comp->gameObject().activeInHierarchy()) continue;
            switch (ev.kind) {
                case EventKind::TriggerEnter: comp->onTriggerEnter(*other); break;
                case EventKind::TriggerStay: comp->onTriggerStay(*other); break;
                case EventKind::TriggerExit: comp->onTriggerExit(*other); break;
                case EventKind::CollisionEnter: comp->onCollisionEnter(collision); break;
                case EventKind::CollisionStay: comp->onCollisionStay(collision); break;
                case EventKind::CollisionExit: break;
            }
        }
    }
}

// The order matters: pushPoses creates the wheels that pushWheels fills in, and the poses are
// pulled before the events go out, so handlers see the transforms as they are after the step.
void PhysicsSystem::physicsStep(float stepSeconds) {
    pushPoses();
    pushWheels();
    world_->step(stepSeconds);
    pullPoses();
    deliverEvents();
}

}  // namespace eng::physics
