// Collider components: settings kept on the component, shapes built by the physics system.

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_system.h"
#include "engine/physics/terrain_data.h"
#include "platform/physics.h"

namespace eng {

using physics::PhysicsSystem;

namespace {

// Keeps the engine's terrain data of a grid placed at `corner`.
physics::TerrainData terrainData(const TerrainGrid& g, Vec3 corner) {
    physics::TerrainData d;
    d.position = corner;
    d.size = g.size;
    d.resolution = g.resolution;
    d.heights = g.heights;
    d.alphaWidth = g.alphaWidth;
    d.alphaHeight = g.alphaHeight;
    // Layers keep the order of the grid's textures, so textureAt() can use a layer number as an
    // index into that list.
    d.layers = g.textures;
    d.weights = g.weights;
    return d;
}

}  // namespace

// ---- Collider ----

Collider::~Collider() {
    if (serial_) PhysicsSystem::get().removeCollider(*this);
}

void Collider::onEnable() { PhysicsSystem::get().addCollider(*this); }
void Collider::onDisable() { PhysicsSystem::get().removeCollider(*this); }

void Collider::shapeChanged() {
    // With serial_ zero the physics system is not told, so the setters then just store their
    // value. Otherwise each change is reported at once, and several setters in a row mean several
    // reports.
    if (serial_) PhysicsSystem::get().colliderChanged(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setMaterial(const PhysicMaterial& m) {
    material_ = m;
    shapeChanged();
}

Vec3 Collider::closestPointOnBounds(Vec3 p) const {
    // Works on the world-aligned box, so the result may lie off the real shape. A point inside the
    // box comes back unchanged; with bounds from -1 to 1, (3, 0.5, 0) gives (1, 0.5, 0).
    Bounds b = bounds();
    Vec3 lo = b.min(), hi = b.max();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

Bounds Collider::boxBounds(Vec3 localCenter, Vec3 localHalf) const {
    const Transform& t = transform();
    // The scaled half axes are rotated into world space and their absolute parts summed per world
    // axis, giving the half size of the smallest world-aligned box around the turned one. Half
    // sizes (2, 1, 1) turned 90 degrees about y give (1, 1, 2). The absolute values also make
    // mirrored (negative) scales harmless to the extents.
    Vec3 h = scale(localHalf, t.lossyScale());
    Quat q = t.rotation();
    Vec3 ax = q * Vec3{h.x, 0, 0}, ay = q * Vec3{0, h.y, 0}, az = q * Vec3{0, 0, h.z};
    Vec3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
           std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {t.transformPoint(localCenter), e};
}

// ---- Box, sphere, capsule ----

void BoxCollider::reflect(FieldList<BoxCollider>& r) {
    reflectCommon(r);
    r.field("center", &BoxCollider::center_);
    r.field("size", &BoxCollider::size_);
}
void BoxCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}
void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
}
Bounds BoxCollider::bounds() const { return boxBounds(center_, size_ * 0.5f); }

void SphereCollider::reflect(FieldList<SphereCollider>& r) {
    reflectCommon(r);
    r.field("center", &SphereCollider::center_);
    r.field("radius", &SphereCollider::radius_);
}
void SphereCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}
void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
Bounds SphereCollider::bounds() const {
    Vec3 s = transform().lossyScale();
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 with scale
    // (1, -3, 2) gives 1.5. Rotation cannot change the extents.
    float r = radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return {transform().transformPoint(center_), {r, r, r}};
}

void CapsuleCollider::reflect(FieldList<CapsuleCollider>& r) {
    reflectCommon(r);
    r.field("center", &CapsuleCollider::center_);
    r.field("radius", &CapsuleCollider::radius_);
    r.field("height", &CapsuleCollider::height_);
    r.field("direction", &CapsuleCollider::direction_);
}
void CapsuleCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}
void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    direction_ = axis;
    shapeChanged();
}
Bounds CapsuleCollider::bounds() const {
    Vec3 half{radius_, radius_, radius_};
    // The height includes both round ends, so half of it may not fall below the radius: radius 0.5
    // with height 0.6 gives 0.5, a sphere. Directions 0 and 2 mean x and z; any other value is
    // treated as y.
    float h = std::max(height_ * 0.5f, radius_);
    if (direction_ == 0) half.x = h;
    else if (direction_ == 2) half.z = h;
    else half.y = h;
    return boxBounds(center_, half);
}

// ---- Mesh ----

void MeshCollider::reflect(FieldList<MeshCollider>& r) {
    reflectCommon(r);
    r.field("convex", &MeshCollider::convex_);
    r.field("mesh", &MeshCollider::mesh_);
}
void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices, std::string name) {
    auto m = std::make_shared<PhysicsMesh>();
    m->name = std::move(name);
    m->vertices = std::move(vertices);
    m->indices = std::move(indices);
    setMesh(std::move(m));
}
void MeshCollider::setMesh(std::shared_ptr<const PhysicsMesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}
void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}
Bounds MeshCollider::bounds() const {
    // Without vertices the bounds shrink to a point at the transform. Otherwise every call walks
    // all vertices, then turns their local box, so the result can be larger than a tight fit
    // around a rotated mesh.
    if (!mesh_ || mesh_->vertices.empty()) return {transform().position(), {}};
    Vec3 lo = mesh_->vertices.front(), hi = lo;
    for (Vec3 v : mesh_->vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    return boxBounds((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// ---- Terrain ----

void TerrainCollider::setTerrain(TerrainGrid grid) {
    grid_ = std::make_shared<const TerrainGrid>(std::move(grid));
    shapeChanged();
}

std::string TerrainCollider::textureAt(Vec3 p) const {
    if (!grid_ || grid_->textures.empty()) return {};
    int layer = 0;
    // Prefers the terrain held by the physics world; if there is none for this collider, a
    // temporary one is made from the grid at the current position, so the query still gets an
    // answer. heightAt() does the same.
    if (auto built = PhysicsSystem::get().world().terrain(PhysicsSystem::colliderId(colliderHandle())))
        layer = built->dominantLayer(p);
    else
        layer = terrainData(*grid_, transform().position()).dominantLayer(p);
    // The sign is tested before the cast, as a negative layer would turn into a huge index.
    return layer >= 0 && size_t(layer) < grid_->textures.size() ? grid_->textures[size_t(layer)] : std::string();
}

float TerrainCollider::heightAt(Vec3 p) const {
    if (!grid_) return transform().position().y;
    if (auto built = PhysicsSystem::get().world().terrain(PhysicsSystem::colliderId(colliderHandle())))
        return built->heightAt(p.x, p.z);
    return terrainData(*grid_, transform().position()).heightAt(p.x, p.z);
}

Bounds TerrainCollider::bounds() const {
    Vec3 corner = transform().position();
    if (!grid_) return {corner, {}};
    // Starts as an inverted range, so an empty height list is caught by lo > hi below and treated
    // as flat at 0. Heights are fractions of size.y, and the position is the corner, not the
    // centre: heights 0.2 to 0.6 with size.y 100 and corner y 10 give centre y 50 and half height
    // 20, so 30 to 70. Rotation and scale play no part.
    float lo = 1, hi = 0;
    for (float h : grid_->heights) {
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    if (lo > hi) lo = hi = 0;
    Vec3 s = grid_->size;
    return {corner + Vec3{s.x * 0.5f, (lo + hi) * 0.5f * s.y, s.z * 0.5f},
            {s.x * 0.5f, (hi - lo) * 0.5f * s.y, s.z * 0.5f}};
}

}  // namespace eng
