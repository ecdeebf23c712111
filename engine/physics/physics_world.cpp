/*
 * Runs a rigid-body world on top of Bullet, handing out index-and-generation handles in place of
 * pointers. Bodies and colliders live in slot vectors, and Bullet objects carry the slot index and
 * an object kind so that callbacks can find their record again. Solid colliders of a body become
 * children of one compound shape centred on the centre of mass, while triggers and static
 * colliders get collision objects of their own. Setters write to the record and to Bullet
 * together, or rebuild the body. A step applies pending moves, runs the wheels, advances Bullet,
 * brings triggers along and then gathers events.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/physics/triangle_grid_shape.h"
#include "engine/physics/world_impl.h"
#include "platform/log.h"

namespace eng::physics {

namespace {

// Takes a slot for a new record and marks it alive. The generation survives the reset because the
// destroy functions have already raised it: destroying handle (3, 1) leaves slot 3 at generation
// 2, so the next object there is (3, 2) and the old handle no longer matches. New slots start at
// 1, which keeps a default handle's generation 0 from matching. Growing the vector invalidates
// references and pointers to its records.
template <typename Rec>
uint32_t allocate(std::vector<Rec>& recs, std::vector<uint32_t>& freeList) {
    uint32_t index;
    if (!freeList.empty()) {
        // Oldest freed slot first, so slot reuse does not depend on anything but call order.
        index = freeList.front();
        freeList.erase(freeList.begin());
        uint32_t gen = recs[index].generation;
        recs[index] = Rec{};
        recs[index].generation = gen;
    } else {
        index = uint32_t(recs.size());
        recs.emplace_back();
        recs[index].generation = 1;
    }
    recs[index].alive = true;
    return index;
}

bool finite(float v) { return std::isfinite(v); }

// A static mesh with more triangles than this is split by the grid cell (object frame x and
// z) its triangles' centres fall in, the cell sized for about kPieceTriangles per piece if the
// triangles were spread evenly. The broadphase then pairs a truck only with the pieces near
// it, and each piece's grid stays small.
constexpr size_t kPieceMinTriangles = 512;
constexpr float kPieceTriangles = 256;
constexpr float kPieceMinCell = 16.0f;  // m

// The mesh's triangles, cell by cell in a fixed order; empty when it stays whole.
std::vector<std::vector<uint32_t>> meshPieces(const TriangleMesh& m) {
    const size_t count = m.triangleCount();
    // An empty result tells makeShape to build a single grid over the whole index list, so it is
    // not an error.
    if (count <= kPieceMinTriangles) return {};
    Vec3 lo = m.vertices.front(), hi = lo;
    for (Vec3 v : m.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Each side counts as at least 1 m, so a mesh that is flat in x or z still gives a usable
    // area.
    const float area = std::max(hi.x - lo.x, 1.0f) * std::max(hi.z - lo.z, 1.0f);
    // The area per triangle times the wanted count gives the cell's area. For example 4096
    // triangles over 256 m by 256 m give sqrt(65536 * 256 / 4096) = 64 m, so 16 cells of about 256
    // triangles. Dense meshes stop at the 16 m minimum and get fuller pieces instead.
    const float cell = std::max(std::sqrt(area * kPieceTriangles / float(count)), kPieceMinCell);
    std::map<std::pair<int, int>, std::vector<uint32_t>> cells;
    for (size_t t = 0; t < count; ++t) {
        const uint32_t* tri = &m.indices[3 * t];
        Vec3 centre = (m.vertices[tri[0]] + m.vertices[tri[1]] + m.vertices[tri[2]]) / 3.0f;
        std::pair<int, int> key{int(std::floor((centre.x - lo.x) / cell)), int(std::floor((centre.z - lo.z) / cell))};
        // A triangle goes whole into the one cell that holds its centre, so none is duplicated or
        // cut, and a piece may reach beyond its cell's edges.
        cells[key].insert(cells[key].end(), tri, tri + 3);
    }
    std::vector<std::vector<uint32_t>> out;
    if (cells.size() < 2) return out;
    out.reserve(cells.size());
    // The map is sorted by cell x and then z, so the piece order depends on the mesh alone.
    for (auto& [key, indices] : cells) out.push_back(std::move(indices));
    return out;
}

// Weights a collider when rebuildBody averages the centre of mass. A capsule of radius 0.5 and
// height 2 has a cylinder of length 1, giving 0.785 + 0.524 = 1.309 m³. Hulls, meshes and terrain
// are not measured and count as 1.
float shapeVolume(const Shape& s) {
    if (auto* b = std::get_if<BoxShape>(&s)) return 8 * b->halfExtents.x * b->halfExtents.y * b->halfExtents.z;
    if (auto* sp = std::get_if<SphereShape>(&s)) return 4.18879f * sp->radius * sp->radius * sp->radius;
    if (auto* c = std::get_if<CapsuleShape>(&s))
        return kPi * c->radius * c->radius * std::max(c->height - 2 * c->radius, 0.0f) +
               4.18879f * c->radius * c->radius * c->radius;
    return 1.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Impl basics

PhysicsWorld::Impl::Impl(const WorldDef& d, LayerTable table) : def(d), layers(std::move(table)) {
    world = std::make_unique<FilteredWorld>(this, &dispatcher, &broadphase, &solver, &config);
    world->setGravity(toBt(def.gravity));
    // Bullet then refreshes bounds only for active objects in a step. Static colliders are put to
    // sleep on creation, so code that moves one has to call updateSingleAabb itself.
    world->setForceUpdateAllAabbs(false);
    world->getSolverInfo().m_numIterations = std::max(1, def.solverIterations);
    // Fixed order every step: no randomised constraint order, no sleeping.
    world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    // The owner must be set before the first object enters the world, because the filter reads the
    // records through it.
    pairFilter.owner = this;
    world->getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Slot 0 is the default material that createCollider and material() fall back to, so it has to
    // exist before any collider is made.
    materials.push_back(MaterialDef{});
}

// Objects leave the Bullet world while the records that own them still exist, so the world is not
// left pointing at freed objects.
PhysicsWorld::Impl::~Impl() {
    for (auto& c : colliders)
        if (c.alive) forEachObject(c, [&](btCollisionObject& o) { world->removeCollisionObject(&o); });
    for (auto& b : bodies)
        if (b.alive && b.rb) world->removeRigidBody(b.rb.get());
}

// Turns a handle into its record, or null if the index is out of range, the slot is free or the
// generation differs. The pointer goes into a vector, so do not hold it across a call that may
// create another body.
BodyRec* PhysicsWorld::Impl::get(BodyId id) {
    if (id.index >= bodies.size()) return nullptr;
    BodyRec& b = bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}
const BodyRec* PhysicsWorld::Impl::get(BodyId id) const {
    return const_cast<Impl*>(this)->get(id);
}
ColliderRec* PhysicsWorld::Impl::get(ColliderId id) {
    if (id.index >= colliders.size()) return nullptr;
    ColliderRec& c = colliders[id.index];
    return c.alive && c.generation == id.generation ? &c : nullptr;
}
const ColliderRec* PhysicsWorld::Impl::get(ColliderId id) const {
    return const_cast<Impl*>(this)->get(id);
}
WheelRec* PhysicsWorld::Impl::get(WheelId id) {
    if (id.index >= wheels.size()) return nullptr;
    WheelRec& w = wheels[id.index];
    return w.alive && w.generation == id.generation ? &w : nullptr;
}
const WheelRec* PhysicsWorld::Impl::get(WheelId id) const {
    return const_cast<Impl*>(this)->get(id);
}

// Bullet's transform sits at the centre of mass, so the object's position is found by stepping
// back along the rotated offset. With com (0, -0.5, 0), no rotation and Bullet's origin at y = 1,
// the object is at y = 1.5. The result is cached in the record even though the method is const.
Pose PhysicsWorld::Impl::objectPose(const BodyRec& b) const {
    const btTransform& t = b.rb->getWorldTransform();
    // Worked out again only when the transform or the centre of mass changed, bit for bit.
    auto same = [](const btVector3& x, const btVector3& y) {
        // Comparing bytes can only err towards extra work: 0 and -0 count as different and merely
        // cause a recalculation.
        return std::memcmp(x.m_floats, y.m_floats, 3 * sizeof(btScalar)) == 0;
    };
    if (same(t.getOrigin(), b.poseFrom.getOrigin()) && same(t.getBasis()[0], b.poseFrom.getBasis()[0]) &&
        same(t.getBasis()[1], b.poseFrom.getBasis()[1]) && same(t.getBasis()[2], b.poseFrom.getBasis()[2]) &&
        std::memcmp(&b.com, &b.poseFromCom, sizeof(Vec3)) == 0)
        return b.pose;
    Pose c = fromBt(t);
    b.pose = {c.position - c.rotation * b.com, c.rotation};
    b.poseFrom = t;
    b.poseFromCom = b.com;
    return b.pose;
}

// Teleports a body, the reverse of objectPose. Both transforms are written so that Bullet sees no
// motion between them; for a kinematic body a difference would be turned into a velocity.
// Velocities are left alone.
void PhysicsWorld::Impl::setBulletPose(BodyRec& b, const Pose& p) {
    btTransform t(toBt(p.rotation.normalized()), toBt(p.position + p.rotation * b.com));
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    // The broadphase handle is null while the body is outside the world, as during rebuildBody;
    // entering the world computes the bounds then.
    if (b.rb->getBroadphaseHandle()) world->updateSingleAabb(b.rb.get());
    syncTriggers(b);
}

// Triggers are not in the compound, so Bullet does not carry them with the body. Each is placed
// from the object pose and its local pose, and this must be repeated whenever the body has moved.
void PhysicsWorld::Impl::syncTriggers(const BodyRec& b) {
    if (b.triggers.empty()) return;
    Pose op = objectPose(b);
    for (ColliderId id : b.triggers) {
        ColliderRec* c = get(id);
        if (!c || !c->object) continue;
        c->object->setWorldTransform(toBt(op * c->localPose));
        if (c->object->getBroadphaseHandle()) world->updateSingleAabb(c->object.get());
    }
}

void PhysicsWorld::Impl::applyDamping(BodyRec& b) {
    // Bullet multiplies velocity by (1 - damping)^dt each step, so damping = 1 - exp(-drag) gives
    // exactly exp(-drag * dt). A drag of 0.05 becomes about 0.0488, and the decay does not depend
    // on the step length. Negative drag counts as zero.
    b.rb->setDamping(1.0f - std::exp(-std::max(b.drag, 0.0f)),
                     1.0f - std::exp(-std::max(b.angularDrag, 0.0f)));
}

void PhysicsWorld::Impl::addBodyToWorld(BodyRec& b) {
    // Group 1 and mask -1 carry no meaning here: pairFilter replaces Bullet's own group test, and
    // layers are checked per collider in pairAllowed.
    world->addRigidBody(b.rb.get(), 1, -1);
    // Gravity is set per body because createBody turns off the world's. It comes after the mass is
    // set, since Bullet stores gravity as a force scaled by the mass.
    b.rb->setGravity(b.useGravity && !b.kinematic ? toBt(def.gravity) : btVector3(0, 0, 0));
}

// Makes Bullet match the record after a change to the solids or the kinematic flag. The object
// pose must be read first, because the centre of mass may change below and the same Bullet
// transform would then mean another pose. The body leaves the world meanwhile and enters it again
// with its new shape, flags and mass.
void PhysicsWorld::Impl::rebuildBody(BodyRec& b) {
    Pose op = objectPose(b);
    btVector3 v = b.rb->getLinearVelocity(), w = b.rb->getAngularVelocity();
    if (b.rb->isInWorld()) world->removeRigidBody(b.rb.get());

    // Unless setCentreOfMass fixed it, the centre is the volume-weighted mean of the solids' local
    // positions: volume 3 at x = 0 and volume 1 at x = 4 give x = 1. Triggers do not count, and a
    // body with no solids uses its origin.
    if (!b.comSet) {
        Vec3 sum;
        float total = 0;
        for (ColliderId id : b.solids) {
            const ColliderRec* c = get(id);
            sum += c->localPose.position * c->volume;
            total += c->volume;
        }
        b.com = total > 0 ? sum / total : Vec3{};
    }
    b.compound = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
    // Children are added in the order of b.solids, so child i is solids[i]. colliderAt and
    // setCentreOfMass rely on this match; any change to the list needs a rebuild.
    for (ColliderId id : b.solids) {
        ColliderRec* c = get(id);
        Pose child{c->localPose.position - b.com, c->localPose.rotation};
        b.compound->addChildShape(toBt(child), c->shape.get());
    }
    b.rb->setCollisionShape(b.solids.empty() ? static_cast<btCollisionShape*>(&b.emptyShape)
                                             : b.compound.get());
    // A Bullet body has a single friction and restitution, so the first solid's material stands
    // for the whole body. setMaterial follows the same rule.
    if (!b.solids.empty()) {
        const ColliderRec* first = get(b.solids.front());
        const MaterialDef& m = materials[first->material.index];
        b.rb->setFriction(m.dynamicFriction);
        b.rb->setRestitution(m.bounciness);
    }

    int flags = b.rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet treats zero mass as immovable, as a kinematic body needs. b.mass keeps the real
    // value, so switching back restores it.
    if (b.kinematic) {
        b.rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rb->setMassProps(0, btVector3(0, 0, 0));
    } else {
        b.rb->setCollisionFlags(flags);
        btVector3 inertia(1, 1, 1);
        // Without solids there is no shape to derive inertia from, so each axis gets a tenth of
        // the mass: 1000 kg gives 100 kg·m². A zero inertia would leave the body unable to turn
        // under torque.
        if (!b.solids.empty()) b.compound->calculateLocalInertia(b.mass, inertia);
        else inertia *= 0.1f * b.mass;
        b.rb->setMassProps(b.mass, inertia);
    }
    b.rb->updateInertiaTensor();
    // Written again from the saved object pose because the centre of mass may have moved; the
    // object stays where it was.
    setBulletPose(b, op);
    b.rb->setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : v);
    b.rb->setAngularVelocity(b.kinematic ? btVector3(0, 0, 0) : w);
    addBodyToWorld(b);
}

// Maps a Bullet object and child shape back to a collider. Static and trigger objects carry their
// collider slot directly, while a body needs the child index. An index outside the list, such as
// Bullet's -1 for no child, falls back to the first solid.
ColliderId PhysicsWorld::Impl::colliderAt(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return {};
    if (obj->getUserIndex2() == kColliderObject) return colliderId(uint32_t(obj->getUserIndex()));
    if (obj->getUserIndex2() == kBodyObject) {
        const BodyRec& b = bodies[size_t(obj->getUserIndex())];
        if (childIndex < 0 || size_t(childIndex) >= b.solids.size())
            return b.solids.empty() ? ColliderId{} : b.solids.front();
        return b.solids[size_t(childIndex)];
    }
    return {};
}

// Decides per collider, where the broadphase filter can only judge whole objects: one body may
// hold solids on different layers. Stale handles, colliders of one body, layers that do not
// collide and ignored pairs are refused.
bool PhysicsWorld::Impl::pairAllowed(ColliderId a, ColliderId b) const {
    const ColliderRec* ca = get(a);
    const ColliderRec* cb = get(b);
    if (!ca || !cb) return false;
    if (ca->body.valid() && ca->body == cb->body) return false;
    if (!layers.collides(ca->layer, cb->layer)) return false;
    // Ignored pairs are stored with the smaller handle first, so the lookup has to order them the
    // same way.
    if (!ignored.empty() && ignored.count(a < b ? ColliderPair{a, b} : ColliderPair{b, a})) return false;
    return true;
}

// A cheap first test on whole objects. A trigger pairs with anything that belongs to another body,
// even a kinematic one or a static collider if the trigger itself is on a body. Two colliders
// without bodies are dropped, so a static trigger does not see static geometry.
bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                            btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    struct Side { int body = -1; bool trigger = false; bool dynamic = false; };
    auto side = [&](const btCollisionObject* o) {
        Side s;
        if (o->getUserIndex2() == kBodyObject) {
            s.body = o->getUserIndex();
            s.dynamic = !owner->bodies[size_t(s.body)].kinematic;
        } else {
            const ColliderRec& c = owner->colliders[size_t(o->getUserIndex())];
            s.trigger = c.trigger;
            if (c.body.valid()) s.body = int(c.body.index);
        }
        return s;
    };
    Side a = side(o0), b = side(o1);
    if (a.body < 0 && b.body < 0) return false;  // static with static
    if (a.body == b.body) return false;          // parts of one body
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;               // kinematic/static pairs neither push nor report
}

// Builds the Bullet shape for a definition and returns it with ownership passed to the caller, or
// null after logging an error. Mesh and terrain cases also fill the record with data the shape
// depends on, so the record has to keep that data as long as the shape lives.
btCollisionShape* PhysicsWorld::Impl::makeShape(ColliderRec& c, const Shape& shape, bool onBody,
                                                 const std::string& what) {
    struct Maker {
        Impl& impl;
        ColliderRec& c;
        bool onBody;
        const std::string& what;
        btCollisionShape* hull(const std::vector<Vec3>& pts) {
            if (pts.size() < 1) {
                log::error(what, ": field points of the convex hull is empty; collider not made");
                return nullptr;
            }
            auto* h = new btConvexHullShape();
            // Passing false puts off the bounds update per point; the single recalcLocalAabb
            // afterwards covers them all.
            for (Vec3 p : pts) h->addPoint(toBt(p), false);
            h->recalcLocalAabb();
            return h;
        }
        btCollisionShape* operator()(const BoxShape& s) {
            Vec3 e = s.halfExtents;
            if (!(e.x > 0 && e.y > 0 && e.z > 0) || !e.isFinite()) {
                log::error(what, ": field halfExtents (", e.x, ", ", e.y, ", ", e.z,
                           ") must be positive; using 0.5");
                e = {std::max(e.x, 0.5f), std::max(e.y, 0.5f), std::max(e.z, 0.5f)};
                // std::max(NaN, 0.5f) returns NaN and infinity also survives it, so a non-finite
                // extent resets the whole box.
                if (!e.isFinite()) e = {0.5f, 0.5f, 0.5f};
            }
            return new btBoxShape(toBt(e));
        }
        btCollisionShape* operator()(const SphereShape& s) {
            float r = s.radius;
            // Written as !(r > 0) so that NaN is caught as well, since every ordered comparison
            // with NaN is false.
            if (!(r > 0) || !finite(r)) {
                log::error(what, ": field radius ", r, " must be positive; using 0.5");
                r = 0.5f;
            }
            return new btSphereShape(r);
        }
        btCollisionShape* operator()(const CapsuleShape& s) {
            float r = s.radius > 0 && finite(s.radius) ? s.radius : 0.5f;
            if (r != s.radius) log::error(what, ": field radius ", s.radius, " must be positive; using 0.5");
            // Bullet's capsule height is the cylinder alone, without caps. Radius 0.5 and height 2
            // give 1; a height of 0.6 is less than the two caps, so the cylinder is 0 and the
            // shape acts as a sphere.
            float cyl = std::max(finite(s.height) ? s.height : 0.0f, 2 * r) - 2 * r;
            switch (s.axis) {
                case 0: return new btCapsuleShapeX(r, cyl);
                case 2: return new btCapsuleShapeZ(r, cyl);
                default: return new btCapsuleShape(r, cyl);
            }
        }
        btCollisionShape* operator()(const ConvexHullShape& s) { return hull(s.points); }
        btCollisionShape* operator()(const MeshShape& s) {
            if (!s.mesh || s.mesh->indices.size() < 3 || s.mesh->indices.size() % 3 != 0) {
                log::error(what, ": field mesh has no whole triangles; collider not made");
                return nullptr;
            }
            // Every index is checked before the pieces and grids are built, because they read
            // vertices through these indices without a further test.
            for (uint32_t i : s.mesh->indices)
                if (i >= s.mesh->vertices.size()) {
                    log::error(what, ": mesh '", s.mesh->name, "' has index ", i, " past its ",
                               s.mesh->vertices.size(), " vertices; collider not made");
                    return nullptr;
                }
            if (onBody) {
                log::warning(what, ": a triangle mesh on a moving body collides as the hull of its vertices");
                return hull(s.mesh->vertices);
            }
            c.mesh = s.mesh;
            const std::vector<std::vector<uint32_t>> pieces = meshPieces(*s.mesh);
            if (pieces.empty()) c.probeGrids.push_back(std::make_unique<TriangleGrid>(*s.mesh, s.mesh->indices));
            for (const auto& indices : pieces) c.probeGrids.push_back(std::make_unique<TriangleGrid>(*s.mesh, indices));
            // Grid 0 belongs to the shape returned below, and grid k to morePieces[k - 1].
            // createCollider pairs grids with objects by the same offset.
            for (size_t k = 1; k < c.probeGrids.size(); ++k)
                c.morePieces.emplace_back().shape = std::make_unique<TriangleGridShape>(*c.probeGrids[k]);
            return new TriangleGridShape(*c.probeGrids.front());
        }
        btCollisionShape* operator()(const TerrainShape& s) {
            if (!s.terrain) {
                log::error(what, ": field terrain is empty; collider not made");
                return nullptr;
            }
            if (onBody) {
                log::error(what, ": terrain '", s.terrain->name, "' cannot be on a moving body; collider not made");
                return nullptr;
            }
            const TerrainData& t = *s.terrain;
            c.terrain = s.terrain;
            int res = t.resolution;
            // Terrain data that fails validation still yields a collider: a flat 2 by 2 grid at
            // the terrain's own height.
            if (!t.validate()) {
                res = 2;
                c.terrainHeights.assign(4, t.position.y);
            } else {
                // Bullet keeps a pointer to these heights and does not copy them, so the buffer
                // must stay unchanged in size while the shape exists. The values are world
                // heights, so only the spacing needs scaling.
                c.terrainHeights.resize(t.heights.size());
                for (size_t i = 0; i < t.heights.size(); ++i)
                    c.terrainHeights[i] = t.position.y + t.heights[i] * t.size.y;
            }
            auto [lo, hi] = std::minmax_element(c.terrainHeights.begin(), c.terrainHeights.end());
            // Flat ground would have equal bounds; the extra millimetre keeps the shape's box from
            // having no thickness.
            float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
            auto* hf = new btHeightfieldTerrainShape(res, res, c.terrainHeights.data(), minH, maxH, 1, false);
            // There is one interval fewer than there are samples: 1000 m with a resolution of 501
            // gives a spacing of 2 m.
            hf->setLocalScaling(btVector3(t.size.x / float(res - 1), 1, t.size.z / float(res - 1)));
            // Bullet centres a height field on its own bounds, so the object must stand at the
            // middle of the terrain. Heights from 10 to 30 put it at y = 20, which brings each
            // sample back to its world height.
            c.terrainOffset = {Vec3{t.position.x + t.size.x * 0.5f, (minH + maxH) * 0.5f,
                                    t.position.z + t.size.z * 0.5f},
                               Quat{}};
            return hf;
        }
    };
    return std::visit(Maker{*this, c, onBody, what}, shape);
}

// Drops every remembered contact, trigger overlap and ignore entry that names the collider, on
// either side of the pair. The containers are keyed by pairs, so each needs a full scan.
void PhysicsWorld::Impl::forgetCollider(ColliderId id) {
    for (auto it = collisionPairs.begin(); it != collisionPairs.end();)
        it = (it->first.a == id || it->first.b == id) ? collisionPairs.erase(it) : std::next(it);
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();)
        it = (it->first.trigger == id || it->second.otherCollider == id) ? triggerPairs.erase(it)
                                                                         : std::next(it);
    for (auto it = ignored.begin(); it != ignored.end();)
        it = (it->a == id || it->b == id) ? ignored.erase(it) : std::next(it);
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(const WorldDef& def, LayerTable layers)
    : impl_(std::make_unique<Impl>(def, std::move(layers))) {}
PhysicsWorld::~PhysicsWorld() = default;

// Advances the world by one step of exactly dt seconds. Events from the previous step are cleared
// first, even when dt is zero, negative or not finite and nothing else happens.
void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    m.events.clear();
    if (!(dt > 0) || !finite(dt)) return;
    m.lastDt = dt;
    for (uint32_t i = 0; i < m.bodies.size(); ++i) {
        BodyRec& b = m.bodies[i];
        if (!b.alive) continue;
        // Saved before the wheels and the solver change it, so it is the speed the body had on
        // entering the step.
        b.stepStartVelocity = fromBt(b.rb->getLinearVelocity());
        if (b.hasTargetPos || b.hasTargetRot) {
            // Position and rotation can be requested separately; the part not requested stays as
            // it is now.
            Pose cur = m.objectPose(b);
            Pose target{b.hasTargetPos ? b.targetPos : cur.position,
                        b.hasTargetRot ? b.targetRot.normalized() : cur.rotation};
            if (b.kinematic) {
                // Only the current transform moves: Bullet derives the kinematic velocity from
                // the interpolation transform (the old pose) to this one over the step.
                b.rb->setWorldTransform(
                    btTransform(toBt(target.rotation), toBt(target.position + target.rotation * b.com)));
            } else {
                m.setBulletPose(b, target);
            }
            // A move request lasts for one step. A kinematic body without a new one stands still
            // in the next.
            b.hasTargetPos = b.hasTargetRot = false;
        }
        // The kinematic branch above moves only the body's transform, so its triggers have to be
        // brought to the target before Bullet looks for overlaps.
        m.syncTriggers(b);
    }
    m.stepWheels(dt);
    // Zero substeps switch off Bullet's time accumulator: each call simulates one step of dt, with
    // no remainder carried over and no interpolated pose.
    m.world->stepSimulation(dt, 0, dt);
    // The solver has moved the bodies since the last sync, so queries made between steps would
    // otherwise meet triggers at their old places.
    for (auto& b : m.bodies)
        if (b.alive) m.syncTriggers(b);
    m.updateWheelPoses(dt);
    m.gatherEvents();
}

const std::vector<PhysicsEvent>& PhysicsWorld::events() const { return impl_->events; }
Vec3 PhysicsWorld::gravity() const { return impl_->def.gravity; }
void PhysicsWorld::setGravity(Vec3 g) {
    impl_->def.gravity = g;
    impl_->world->setGravity(toBt(g));
    // Bodies opt out of Bullet's world gravity, so changing the world's value alone would not
    // reach them.
    for (auto& b : impl_->bodies)
        if (b.alive) b.rb->setGravity(b.useGravity && !b.kinematic ? toBt(g) : btVector3(0, 0, 0));
}
void PhysicsWorld::setQueriesHitTriggers(bool hit) { impl_->def.queriesHitTriggers = hit; }

LayerTable& PhysicsWorld::layers() { return impl_->layers; }
const LayerTable& PhysicsWorld::layers() const { return impl_->layers; }

// Stale handles and a collider paired with itself are silently skipped. The pair is symmetric:
// either argument order finds the same entry.
void PhysicsWorld::ignoreCollision(ColliderId a, ColliderId b, bool ignore) {
    if (!impl_->get(a) || !impl_->get(b) || a == b) return;
    ColliderPair p = a < b ? ColliderPair{a, b} : ColliderPair{b, a};
    if (ignore) impl_->ignored.insert(p);
    else impl_->ignored.erase(p);
}
bool PhysicsWorld::isIgnored(ColliderId a, ColliderId b) const {
    return impl_->ignored.count(a < b ? ColliderPair{a, b} : ColliderPair{b, a}) > 0;
}

MaterialId PhysicsWorld::createMaterial(const MaterialDef& def) {
    impl_->materials.push_back(def);
    // Materials are not freed, so every handle has generation 1 and the index alone selects the
    // definition.
    return {uint32_t(impl_->materials.size() - 1), 1};
}
const MaterialDef& PhysicsWorld::material(MaterialId id) const {
    if (id.index < impl_->materials.size()) return impl_->materials[id.index];
    return impl_->materials[0];
}

// ---- Bodies ----

BodyId PhysicsWorld::createBody(const BodyDef& def) {
    Impl& m = *impl_;
    uint32_t i = allocate(m.bodies, m.freeBodies);
    BodyRec& b = m.bodies[i];
    // NaN fails both tests and is replaced by 1; as 1 also differs from NaN, the error below is
    // still logged.
    b.mass = def.mass > 0 && finite(def.mass) ? def.mass : 1.0f;
    if (b.mass != def.mass) log::error("Rigid body: field mass ", def.mass, " must be positive; using 1");
    b.drag = def.drag;
    b.angularDrag = def.angularDrag;
    b.kinematic = def.kinematic;
    b.useGravity = def.useGravity;
    b.userData = def.userData;
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, &b.emptyShape, btVector3(1, 1, 1));
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(int(i));
    b.rb->setUserIndex2(kBodyObject);
    // Without this Bullet could put a resting body to sleep, and later forces or velocity changes
    // would not wake it by themselves.
    b.rb->setActivationState(DISABLE_DEACTIVATION);
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setSleepingThresholds(0, 0);
    m.applyDamping(b);
    // A new body has no colliders and its centre of mass is at the origin, so the object pose can
    // be used directly. rebuildBody reads it back from here.
    b.rb->setWorldTransform(toBt(def.pose));
    m.rebuildBody(b);
    // Set after the rebuild, which writes velocities itself. A kinematic body starts at rest
    // because Bullet works out its velocity from its moves.
    if (!b.kinematic) {
        b.rb->setLinearVelocity(toBt(def.velocity));
        b.rb->setAngularVelocity(toBt(def.angularVelocity));
    }
    return m.bodyId(i);
}

void PhysicsWorld::destroyBody(BodyId id) {
    Impl& m = *impl_;
    BodyRec* b = m.get(id);
    if (!b) return;
    // Iterates over a copy, so the loop does not depend on what destroyWheel does to the body's
    // list.
    for (WheelId w : std::vector<WheelId>(b->wheels)) destroyWheel(w);
    // Both lists are copied before the solids are cleared. The colliders are freed here directly
    // instead of through destroyCollider, which would rebuild the body after each solid.
    std::vector<ColliderId> all = b->solids;
    all.insert(all.end(), b->triggers.begin(), b->triggers.end());
    b->solids.clear();
    for (ColliderId c : all) {
        ColliderRec* cr = m.get(c);
        if (cr->object) m.world->removeCollisionObject(cr->object.get());
        m.forgetCollider(c);
        uint32_t gen = cr->generation;
        *cr = ColliderRec{};
        cr->generation = gen + 1;
        m.freeColliders.push_back(c.index);
    }
    m.world->removeRigidBody(b->rb.get());
    uint32_t gen = b->generation;
    *b = BodyRec{};
    b->generation = gen + 1;
    m.freeBodies.push_back(id.index);
}

bool PhysicsWorld::alive(BodyId id) const { return impl_->get(id) != nullptr; }
uint64_t PhysicsWorld::userData(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b ? b->userData : 0;
}

Pose PhysicsWorld::pose(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b ? impl_->objectPose(*b) : Pose{};
}
// Moves the body at once and keeps its velocity; movePosition and moveRotation wait for the next
// step instead. A non-finite pose is refused, as it would spread through the bounds and the
// solver.
void PhysicsWorld::setPose(BodyId id, const Pose& p) {
    BodyRec* b = impl_->get(id);
    if (!b) return;
    if (!p.position.isFinite() || !p.rotation.isFinite()) {
        log::error("Rigid body: a pose with a non-finite value was ignored");
        return;
    }
    impl_->setBulletPose(*b, p);
}
// Only records the target, so pose() returns the old place until step runs. A later call before
// the step replaces the earlier one.
void PhysicsWorld::movePosition(BodyId id, Vec3 position) {
    BodyRec* b = impl_->get(id);
    if (!b || !position.isFinite()) return;
    b->targetPos = position;
    b->hasTargetPos = true;
}
void PhysicsWorld::moveRotation(BodyId id, Quat rotation) {
    BodyRec* b = impl_->get(id);
    if (!b || !rotation.isFinite()) return;
    b->targetRot = rotation;
    b->hasTargetRot = true;
}

float PhysicsWorld::mass(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b ? b->mass : 0;
}
void PhysicsWorld::setMass(BodyId id, float kg) {
    BodyRec* b = impl_->get(id);
    if (!b) return;
    if (!(kg > 0) || !finite(kg)) {
        log::error("Rigid body: field mass ", kg, " must be positive; kept ", b->mass);
        return;
    }
    if (kg == b->mass) return;
    b->mass = kg;
    // A kinematic body only remembers the mass; rebuildBody applies it when the body becomes
    // dynamic again.
    if (b->kinematic) return;
    btVector3 inertia(1, 1, 1);
    if (!b->solids.empty()) b->compound->calculateLocalInertia(kg, inertia);
    else inertia *= 0.1f * kg;
    b->rb->setMassProps(kg, inertia);
    b->rb->updateInertiaTensor();
}

Vec3 PhysicsWorld::centreOfMass(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b ? b->com : Vec3{};
}
void PhysicsWorld::setCentreOfMass(BodyId id, Vec3 local) {
    BodyRec* b = impl_->get(id);
    if (!b || !local.isFinite()) return;
    if (b->comSet && b->com == local) return;  // set every step by some trucks: keep it cheap
    Pose op = impl_->objectPose(*b);
    Vec3 w = fromBt(b->rb->getAngularVelocity());
    Vec3 shift = op.rotation * (local - b->com);
    // The velocity Bullet stores is that of the centre of mass, so it must be restated for the new
    // point or the body's motion would change. Spinning at (0, 2, 0) rad/s with a shift of (0, 0,
    // 1) m adds (2, 0, 0) m/s.
    Vec3 v = fromBt(b->rb->getLinearVelocity()) + cross(w, shift);
    b->com = local;
    // From now on rebuildBody keeps this centre when colliders are added or removed.
    b->comSet = true;
    // Bullet's body frame sits at the centre of mass: move it and hang the compound's children
    // off the new centre, keeping the object where it is.
    btTransform t(toBt(op.rotation), toBt(op.position + op.rotation * local));
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    // Children are updated in place, avoiding the full rebuild that would take the body out of the
    // world. Bounds are recomputed once after the loop, not per child.
    for (size_t i = 0; i < b->solids.size(); ++i) {
        const ColliderRec* c = impl_->get(b->solids[i]);
        Pose child{c->localPose.position - local, c->localPose.rotation};
        b->compound->updateChildTransform(int(i), toBt(child), false);
    }
    if (!b->solids.empty()) b->compound->recalculateLocalAabb();
    if (!b->kinematic) {
        // Inertia is measured about the body frame's origin, which has just moved, so it has to be
        // worked out again even though the mass is the same.
        btVector3 inertia(1, 1, 1);
        if (!b->solids.empty()) b->compound->calculateLocalInertia(b->mass, inertia);
        else inertia *= 0.1f * b->mass;
        b->rb->setMassProps(b->mass, inertia);
        b->rb->updateInertiaTensor();
    }
    // a body waiting outside the world (its object hidden) has no broadphase entry yet
    if (b->rb->getBroadphaseHandle()) impl_->world->updateSingleAabb(b->rb.get());
    if (!b->kinematic) b->rb->setLinearVelocity(toBt(v));
}
Vec3 PhysicsWorld::worldCentreOfMass(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b ? fromBt(b->rb->getWorldTransform().getOrigin()) : Vec3{};
}

bool PhysicsWorld::bodyBounds(BodyId id, Vec3& lo, Vec3& hi) const {
    const BodyRec* b = impl_->get(id);
    // Only solids count. Without them the function returns false and leaves lo and hi untouched.
    if (!b || b->solids.empty()) return false;
    btVector3 mn, mx;
    b->rb->getAabb(mn, mx);
    lo = fromBt(mn);
    hi = fromBt(mx);
    return true;
}

float PhysicsWorld::drag(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b ? b->drag : 0;
}
void PhysicsWorld::setDrag(BodyId id, float perSecond) {
    BodyRec* b = impl_->get(id);
    if (!b || !finite(perSecond)) return;
    b->drag = std::max(perSecond, 0.0f);
    impl_->applyDamping(*b);
}
float PhysicsWorld::angularDrag(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b ? b->angularDrag : 0;
}
void PhysicsWorld::setAngularDrag(BodyId id, float perSecond) {
    BodyRec* b = impl_->get(id);
    if (!b || !finite(perSecond)) return;
    b->angularDrag = std::max(perSecond, 0.0f);
    impl_->applyDamping(*b);
}
bool PhysicsWorld::isKinematic(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b && b->kinematic;
}
void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    BodyRec* b = impl_->get(id);
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    // Turning kinematic on stops the body. Turning it off lets the rebuild carry over the velocity
    // Bullet derived from the last kinematic move.
    impl_->rebuildBody(*b);
}
bool PhysicsWorld::useGravity(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b && b->useGravity;
}
void PhysicsWorld::setUseGravity(BodyId id, bool use) {
    BodyRec* b = impl_->get(id);
    if (!b) return;
    b->useGravity = use;
    b->rb->setGravity(use && !b->kinematic ? toBt(impl_->def.gravity) : btVector3(0, 0, 0));
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b ? fromBt(b->rb->getLinearVelocity()) : Vec3{};
}
void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
    BodyRec* b = impl_->get(id);
    if (!b || b->kinematic || !v.isFinite()) return;
    b->rb->setLinearVelocity(toBt(v));
}
Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    return b ? fromBt(b->rb->getAngularVelocity()) : Vec3{};
}
void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
    BodyRec* b = impl_->get(id);
    if (!b || b->kinematic || !w.isFinite()) return;
    b->rb->setAngularVelocity(toBt(w));
}
Vec3 PhysicsWorld::pointVelocity(BodyId id, Vec3 p) const {
    const BodyRec* b = impl_->get(id);
    if (!b) return {};
    // The offset is taken from the centre of mass, as Bullet expects; the result is the linear
    // velocity plus the spin crossed with this offset.
    btVector3 rel = toBt(p) - b->rb->getWorldTransform().getOrigin();
    return fromBt(b->rb->getVelocityInLocalPoint(rel));
}

void PhysicsWorld::addForce(BodyId id, Vec3 f, ForceMode mode) {
    BodyRec* b = impl_->get(id);
    if (!b) return;
    // Acting at the centre of mass makes the lever arm zero, so the force adds no spin.
    addForceAtPosition(id, f, fromBt(b->rb->getWorldTransform().getOrigin()), mode);
}
void PhysicsWorld::addRelativeForce(BodyId id, Vec3 f, ForceMode mode) {
    BodyRec* b = impl_->get(id);
    if (!b) return;
    addForce(id, fromBt(b->rb->getWorldTransform().getRotation()) * f, mode);
}
void PhysicsWorld::addForceAtPosition(BodyId id, Vec3 f, Vec3 p, ForceMode mode) {
    BodyRec* b = impl_->get(id);
    if (!b || b->kinematic) return;
    if (!f.isFinite() || !p.isFinite()) {
        log::error("Rigid body: a force with a non-finite value was ignored");
        return;
    }
    // The lever arm runs from the centre of mass to the world point. Bullet gathers forces until
    // the next step but applies impulses to the velocity at once, which is why the four modes
    // reduce to two calls. Mass-free modes multiply by the mass first: 2 m/s² on 1500 kg becomes
    // 3000 N.
    btVector3 rel = toBt(p) - b->rb->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force: b->rb->applyForce(toBt(f), rel); break;
        case ForceMode::Acceleration: b->rb->applyForce(toBt(f * b->mass), rel); break;
        case ForceMode::Impulse: b->rb->applyImpulse(toBt(f), rel); break;
        case ForceMode::VelocityChange: b->rb->applyImpulse(toBt(f * b->mass), rel); break;
    }
}
void PhysicsWorld::addTorque(BodyId id, Vec3 t, ForceMode mode) {
    BodyRec* b = impl_->get(id);
    if (!b || b->kinematic) return;
    if (!t.isFinite()) {
        log::error("Rigid body: a torque with a non-finite value was ignored");
        return;
    }
    btVector3 bt = toBt(t);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Mass ignored: turn the wanted angular acceleration into a torque with the inertia.
        const btMatrix3x3& r = b->rb->getWorldTransform().getBasis();
        // Bullet keeps inertia as one value per body axis, so the vector is turned into body axes,
        // scaled and turned back. With 400 kg·m² about local y, an acceleration of 2 rad/s² there
        // becomes 800 N·m.
        btVector3 local = r.transpose() * bt;
        bt = r * (local * b->rb->getLocalInertia());
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b->rb->applyTorque(bt);
    else b->rb->applyTorqueImpulse(bt);
}
void PhysicsWorld::addRelativeTorque(BodyId id, Vec3 t, ForceMode mode) {
    BodyRec* b = impl_->get(id);
    if (!b) return;
    addTorque(id, fromBt(b->rb->getWorldTransform().getRotation()) * t, mode);
}

// ---- Colliders ----

ColliderId PhysicsWorld::createCollider(const ColliderDef& def) {
    Impl& m = *impl_;
    BodyRec* b = nullptr;
    if (def.body.valid()) {
        b = m.get(def.body);
        if (!b) {
            log::error("Collider: its body no longer exists; collider not made");
            return {};
        }
    }
    uint32_t i = allocate(m.colliders, m.freeColliders);
    ColliderRec& c = m.colliders[i];
    c.body = def.body;
    c.localPose = {def.localPose.position, def.localPose.rotation.normalized()};
    c.trigger = def.trigger;
    // An invalid handle has index UINT32_MAX, so it fails the range test and gets the default
    // material.
    c.material = def.material.index < m.materials.size() ? def.material : MaterialId{0, 1};
    c.layer = LayerTable::valid(def.layer) ? def.layer : 0;
    if (c.layer != def.layer) log::error("Collider: field layer ", def.layer, " is outside 0..31; using Default");
    c.userData = def.userData;
    // The lower limit keeps the total weight in rebuildBody above zero, even for a shape of no
    // volume.
    c.volume = std::max(shapeVolume(def.shape), 1e-6f);
    btCollisionShape* shape = m.makeShape(c, def.shape, b != nullptr, "Collider");
    if (!shape) {
        // Frees the slot again with a raised generation, and the caller gets an invalid handle.
        c = ColliderRec{.generation = c.generation + 1};
        m.freeColliders.push_back(i);
        return {};
    }
    c.shape.reset(shape);
    shape->setUserIndex(int(i));
    ColliderId id = m.colliderId(i);
    // A solid on a body gets no collision object of its own; the rebuild hangs its shape in the
    // compound. An empty c.object is how other methods recognise such a collider.
    if (b && !c.trigger) {
        b->solids.push_back(id);
        m.rebuildBody(*b);
        return id;
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(shape);
    for (auto& piece : c.morePieces) {
        piece.object = std::make_unique<btCollisionObject>();
        piece.object->setCollisionShape(piece.shape.get());
        // Every piece carries the same collider slot, so a hit on any piece is reported as this
        // one collider.
        piece.shape->setUserIndex(int(i));
    }
    if (!c.probeGrids.empty()) {
        c.object->setUserPointer(c.probeGrids[0].get());
        for (size_t k = 0; k < c.morePieces.size(); ++k) c.morePieces[k].object->setUserPointer(c.probeGrids[k + 1].get());
    }
    if (b) b->triggers.push_back(id);
    const MaterialDef& mat = m.materials[c.material.index];
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds overlaps with such an object but does not push anything apart.
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    Impl::forEachObject(c, [&](btCollisionObject& o) {
        o.setUserIndex(int(i));
        o.setUserIndex2(kColliderObject);
        o.setFriction(mat.dynamicFriction);
        o.setRestitution(mat.bounciness);
        o.setCollisionFlags(flags);
        if (b) {
            // A trigger that rides on a body must stay active: Bullet skips pairs in which both
            // objects are inactive, so it would miss sleeping static colliders.
            o.setActivationState(DISABLE_DEACTIVATION);
            o.setWorldTransform(toBt(m.objectPose(*b) * c.localPose));
        } else {
            o.setWorldTransform(toBt(c.terrain ? c.terrainOffset : c.localPose));
            // Static objects need no per-step bounds update.
            o.setActivationState(ISLAND_SLEEPING);
        }
        m.world->addCollisionObject(&o, 1, -1);
    });
    // Only marks the static lookup data as out of date, so adding many colliders in a row does not
    // rebuild it each time. Colliders on bodies do not affect it.
    if (!b && !c.probeGrids.empty()) m.staticGridStale = true;
    if (!b) m.staticIndexStale = true;
    return id;
}

void PhysicsWorld::destroyCollider(ColliderId id) {
    Impl& m = *impl_;
    ColliderRec* c = m.get(id);
    if (!c) return;
    BodyRec* b = c->body.valid() ? m.get(c->body) : nullptr;
    Impl::forEachObject(*c, [&](btCollisionObject& o) { m.world->removeCollisionObject(&o); });
    if (!c->probeGrids.empty()) m.staticGridStale = true;
    if (!b) m.staticIndexStale = true;
    m.forgetCollider(id);
    // The body's compound still points at this shape, so it must outlive the record until
    // rebuildBody has made a new compound.
    std::unique_ptr<btCollisionShape> keep = std::move(c->shape);  // until the body drops it
    uint32_t gen = c->generation;
    bool wasSolid = b && !c->trigger;
    if (b) {
        std::erase(b->solids, id);
        std::erase(b->triggers, id);
    }
    m.colliders[id.index] = ColliderRec{};
    m.colliders[id.index].generation = gen + 1;
    m.freeColliders.push_back(id.index);
    // Runs last, when the collider is already out of b->solids, so the new compound, centre of
    // mass and inertia are made from the remaining solids.
    if (wasSolid) m.rebuildBody(*b);
}

bool PhysicsWorld::alive(ColliderId id) const { return impl_->get(id) != nullptr; }
BodyId PhysicsWorld::body(ColliderId id) const {
    const ColliderRec* c = impl_->get(id);
    return c ? c->body : BodyId{};
}
bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderRec* c = impl_->get(id);
    return c && c->trigger;
}
uint64_t PhysicsWorld::userData(ColliderId id) const {
    const ColliderRec* c = impl_->get(id);
    return c ? c->userData : 0;
}
MaterialId PhysicsWorld::materialOf(ColliderId id) const {
    const ColliderRec* c = impl_->get(id);
    return c ? c->material : MaterialId{};
}
void PhysicsWorld::setMaterial(ColliderId id, MaterialId material) {
    ColliderRec* c = impl_->get(id);
    if (!c || material.index >= impl_->materials.size()) return;
    c->material = material;
    const MaterialDef& mat = impl_->materials[material.index];
    // Static colliders and triggers own their objects and are updated directly. A solid matters to
    // Bullet only if it is the body's first; any other just stores the material, which takes
    // effect if a rebuild finds it at the front.
    if (c->object) {
        Impl::forEachObject(*c, [&](btCollisionObject& o) {
            o.setFriction(mat.dynamicFriction);
            o.setRestitution(mat.bounciness);
        });
    } else if (BodyRec* b = impl_->get(c->body); b && !b->solids.empty() && b->solids.front() == id) {
        b->rb->setFriction(mat.dynamicFriction);
        b->rb->setRestitution(mat.bounciness);
    }
}
int PhysicsWorld::layer(ColliderId id) const {
    const ColliderRec* c = impl_->get(id);
    return c ? c->layer : 0;
}
void PhysicsWorld::setLayer(ColliderId id, int layer) {
    ColliderRec* c = impl_->get(id);
    if (!c) return;
    if (!LayerTable::valid(layer)) {
        log::error("Collider: layer ", layer, " is outside 0..31; kept ", c->layer);
        return;
    }
    // Nothing in Bullet needs updating, because pairAllowed reads the layer from the record each
    // time it is asked.
    c->layer = layer;
}
Pose PhysicsWorld::colliderPose(ColliderId id) const {
    const ColliderRec* c = impl_->get(id);
    if (!c) return {};
    if (const BodyRec* b = impl_->get(c->body)) return impl_->objectPose(*b) * c->localPose;
    return c->localPose;
}
void PhysicsWorld::setStaticPose(ColliderId id, const Pose& p) {
    ColliderRec* c = impl_->get(id);
    // Colliders on a body follow that body, and terrain takes its place from its data, so both are
    // left alone.
    if (!c || c->body.valid() || !c->object || c->terrain) return;
    c->localPose = p;
    if (!c->probeGrids.empty()) impl_->staticGridStale = true;
    // All pieces of a split mesh keep their vertices in collider coordinates, so each takes the
    // same pose. Their bounds need an explicit update because sleeping objects are passed over in
    // the step.
    Impl::forEachObject(*c, [&](btCollisionObject& o) {
        o.setWorldTransform(toBt(p));
        if (o.getBroadphaseHandle()) impl_->world->updateSingleAabb(&o);
        impl_->staticMovedTo(o);
    });
}
std::shared_ptr<const TerrainData> PhysicsWorld::terrain(ColliderId id) const {
    const ColliderRec* c = impl_->get(id);
    return c ? c->terrain : nullptr;
}

}  // namespace eng::physics
