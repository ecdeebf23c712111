/*
 * Keeps meshes, textures, scene objects, cameras, lights and particle systems in handle pools and
 * turns them, on each render call, into a FramePlan for the back end. Callers create and edit
 * entries through handles; render then culls and sorts them per camera, adds blob shadows or
 * shadow map casters, counts the work and restarts the canvas for the next frame. The pool index
 * of a mesh or texture doubles as its back end slot, so the entry and its upload are made and
 * released together.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/render/gl_backend.h"
#include "engine/render/handle_pool.h"
#include "engine/render/headless_backend.h"
#include "engine/render/horizon_ring.h"
#include "engine/render/render_backend.h"
#include "platform/log.h"

namespace eng::render {

namespace {

// What culling and draw listing need to know of an uploaded mesh. Vertices and indices go to the
// back end and are not kept here.
struct MeshRecord {
    Bounds bounds;
    std::vector<SubMesh> subMeshes;
    MeshUsage usage = MeshUsage::Static;
};

// Only the size is kept, for textureSize; the pixels go to the back end.
struct TextureRecord {
    int width = 0, height = 0;
};

// A point p is on the inner side when dot(n, p) + d >= 0.
struct Plane {
    Vec3 n;
    float d = 0;
};

// Frustum planes of a view-projection matrix (GL clip space), normals pointing inwards.
std::array<Plane, 6> frustumPlanes(const Mat4& vp) {
    // The matrix is indexed column first, so a row takes one element from each of the four
    // columns.
    auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x <= w in clip space, so w + x >= 0 and w - x >= 0 are planes
    // already: row 3 plus or minus row 0, and likewise for y and z. Dividing by the normal's
    // length turns dot(n, p) + d into a world distance that can be compared with a radius.
    auto make = [](Vec4 a, Vec4 b, float s) {
        Vec4 p{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // A zero normal would otherwise divide 0 by 0 and put NaN in the plane.
        if (len < 1e-12f) len = 1;
        return Plane{{p.x / len, p.y / len, p.z / len}, p.w / len};
    };
    return {make(r3, r0, 1), make(r3, r0, -1), make(r3, r1, 1),
            make(r3, r1, -1), make(r3, r2, 1), make(r3, r2, -1)};
}

// Conservative: a sphere is rejected only when it lies wholly outside one plane, so one near a
// frustum corner may pass with nothing of it in view. With radius 2, a distance of -1.5 passes and
// -2.5 fails.
bool sphereVisible(const std::array<Plane, 6>& planes, Vec3 c, float r) {
    for (const Plane& p : planes)
        if (dot(p.n, c) + p.d < -r) return false;
    return true;
}

// Length of the longest basis vector, so that a bounding radius multiplied by it still covers a
// mesh scaled unevenly: scales 1, 3 and 1 give 3.
float maxScale(const Mat4& m) {
    float sx = Vec3{m.m[0][0], m.m[0][1], m.m[0][2]}.magnitude();
    float sy = Vec3{m.m[1][0], m.m[1][1], m.m[1][2]}.magnitude();
    float sz = Vec3{m.m[2][0], m.m[2][1], m.m[2][2]}.magnitude();
    return std::max(sx, std::max(sy, sz));
}

// Blob shadows go under shadow casters of this bounding radius (m) that stand at least
// kBlobMinHeight tall: vehicles and crates, not their wheels, flat pieces or scenery chunks.
constexpr float kBlobMinRadius = 1.0f, kBlobMaxRadius = 10.0f, kBlobMinHeight = 0.5f;
constexpr float kBlobPull = 0.7f;  // m towards the eye, see addBlob

// A soft-edged round spot in alpha, flat in the middle so a stretched blob reads as a shadow.
TextureData blobSpot(int size) {
    TextureData t = TextureData::solid(size, size, Color::white());
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from texel centres, in units where the middle of each side of the square
            // lies at distance 1.
            float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            // Full strength within 0.45 of the radius, then a smoothstep down to 0 at the rim: at
            // distance 0.725, e is 0.5 and alpha comes out at about half.
            float e = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) / 0.55f, 0.0f, 1.0f);
            t.at(x, y).a = static_cast<uint8_t>(std::lround(e * e * (3 - 2 * e) * 255.0f));
        }
    return t;
}

}  // namespace

// The position in this list is the level number that setQualityLevel takes, and the constructor
// starts with the last one. Fields not named in an entry keep QualityDef's defaults.
const std::vector<QualityDef>& qualityLevels() {
    static const std::vector<QualityDef> levels = {
        {.name = "Low", .shadows = ShadowMode::Blob, .anisotropy = 1, .renderScale = 0.5f,
         .particleFraction = 0.5f, .blurSamples = 0, .maxLocalLights = 4, .skyDome = false, .clouds = false,
         .detailDistance = 0.6f},
        {.name = "Medium", .shadows = ShadowMode::Blob, .shadowMapSize = 1024, .anisotropy = 4,
         .renderScale = 0.5f, .antiAlias = AntiAlias::Fxaa, .blurSamples = 4, .detailDistance = 0.8f},
        {.name = "High", .shadows = ShadowMode::Map, .shadowMapSize = 2048, .anisotropy = 8,
         .antiAlias = AntiAlias::Msaa, .msaaSamples = 4},
    };
    return levels;
}

// State behind the public interface: the pools, the built-in materials and blob texture, what the
// horizon ring was last built from, the warnings already given and the plan reused from frame to
// frame.
struct Renderer::Impl {
    HandlePool<MeshRecord, MeshTag> meshes;
    HandlePool<TextureRecord, TextureTag> textures;
    HandlePool<ObjectDef, ObjectTag> objects;
    HandlePool<CameraDef, CameraTag> cameras;
    HandlePool<LightDef, LightTag> lights;
    // Entries are pointers, so a ParticleSystem keeps its address even if the pool moves its
    // storage.
    HandlePool<std::unique_ptr<ParticleSystem>, ParticlesTag> particles;
    MaterialRef missingMaterial;
    MeshId horizon;
    // This and the two colours below record the inputs of the current ring; render compares them
    // with the environment to decide on a rebuild.
    HorizonDef horizonBuilt;
    Color horizonHaze, horizonLand;
    // Sum of the positive steps given to simulate, copied into each plan.
    float time = 0;
    MaterialRef particleMaterial;
    TextureId blob;
    // Keyed by material and shader name together, so a material later given a different unknown
    // name is reported again.
    std::set<std::pair<const Material*, std::string>> warnedShaders;
    // Pool indices of objects already reported as having no mesh, so render does not log them each
    // frame.
    std::set<uint32_t> warnedObjects;
    FramePlan plan;

    ShaderKind resolveShader(const Material& m) {
        ShaderKind k = ShaderKind::Standard;
        if (!shaderFromName(m.shader, k)) {
            // insert reports true only when the pair is new, which keeps this to one warning
            // although shaders are resolved for each draw.
            if (warnedShaders.insert({&m, m.shader}).second)
                log::warning("Material '", m.name, "': unknown shader '", m.shader,
                             "', drawing with \"Standard\"");
        }
        return k;
    }
};

// Returns null when the back end cannot be created, so callers must test the result.
std::unique_ptr<Renderer> Renderer::createGl(Window& window) {
    std::unique_ptr<RenderBackend> b = createGlBackend(window);
    if (!b) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(b)));
}

std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height) {
    return std::unique_ptr<Renderer>(
        new Renderer(std::make_unique<HeadlessBackend>(width, height)));
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), impl_(std::make_unique<Impl>()) {
    // The two shared textures come first: createTexture hands out checker_ when data is bad, and
    // the materials below need their textures to exist.
    white_ = createTexture(TextureData::solid(4, 4, Color::white()), {.mipmaps = false});
    checker_ = createTexture(
        TextureData::checker(64, 64, 8, {1, 0, 1, 1}, {0.05f, 0.05f, 0.05f, 1}),
        {.mipmaps = false, .repeat = true, .linear = false});
    impl_->missingMaterial = makeMaterial({.name = "Missing", .mainTexture = checker_});
    TextureId dot = createTexture(TextureData::softDot(32), {.repeat = false});
    impl_->particleMaterial =
        makeMaterial({.name = "Default-Particle", .shader = "Particle", .mainTexture = dot});
    impl_->blob = createTexture(blobSpot(32), {.repeat = false});
    setQualityLevel(static_cast<int>(qualityLevels().size()) - 1);
    // Opens the canvas for the first frame; later frames are opened at the end of render.
    canvas_.begin(width(), height());
}

Renderer::~Renderer() = default;

// Out-of-range levels are clamped: -1 selects the first and 7 the last. Render reads the settings
// from quality_, so they apply from the next frame. Anisotropy alone is pushed to the back end
// here, and stays as it was when applyExpensiveChanges is false.
void Renderer::setQualityLevel(int level, bool applyExpensiveChanges) {
    const auto& levels = qualityLevels();
    qualityLevel_ = std::clamp(level, 0, static_cast<int>(levels.size()) - 1);
    quality_ = levels[static_cast<size_t>(qualityLevel_)];
    if (applyExpensiveChanges) backend_->setAnisotropy(quality_.anisotropy);
}

bool Renderer::headless() const { return backend_->headless(); }
int Renderer::width() const { return backend_->width(); }
int Renderer::height() const { return backend_->height(); }

// ---- Meshes ----

MeshId Renderer::createMesh(const MeshData& data, MeshUsage usage) {
    MeshRecord rec;
    rec.usage = usage;
    // The record has to be in the pool before updateMesh runs, which looks it up by handle and
    // uploads under its index.
    MeshId id = impl_->meshes.add(rec);
    updateMesh(id, data);
    return id;
}

void Renderer::updateMesh(MeshId id, const MeshData& data) {
    MeshRecord* rec = impl_->meshes.get(id);
    if (!rec) {
        log::warning("Mesh update ignored: the mesh was destroyed");
        return;
    }
    if (!data.isValid()) {
        log::error("Mesh ", id.index, ": inconsistent streams or indices out of range; "
                   "drawing it empty until valid data is given");
        // The empty upload replaces the slot's earlier geometry, and the handle stays good for a
        // later update with valid data.
        MeshData empty;
        backend_->uploadMesh(id.index, empty, rec->usage);
        // One default submesh replaces the old list, so render cannot use index ranges that
        // belonged to the earlier data.
        rec->subMeshes = {SubMesh{}};
        return;
    }
    backend_->uploadMesh(id.index, data, rec->usage);
    rec->subMeshes.clear();
    for (int i = 0; i < data.subMeshCount(); ++i) rec->subMeshes.push_back(data.subMesh(i));
    // A dynamic mesh whose bounds were set by hand keeps them.
    if (rec->usage == MeshUsage::Static || (rec->bounds.min == Vec3{} && rec->bounds.max == Vec3{}))
        rec->bounds = data.computeBounds();
}

void Renderer::destroyMesh(MeshId id) {
    // The pool decides first: a handle it no longer knows does not reach the back end, where the
    // slot may already hold another mesh.
    if (impl_->meshes.remove(id)) backend_->releaseMesh(id.index);
}

bool Renderer::meshExists(MeshId id) const { return impl_->meshes.get(id) != nullptr; }

Bounds Renderer::meshBounds(MeshId id) const {
    const MeshRecord* r = impl_->meshes.get(id);
    return r ? r->bounds : Bounds{};
}

// Culling, draw distance, detail levels and blob shadows all go by these bounds, so they have to
// enclose the mesh as drawn. The next update of a static mesh computes them anew.
void Renderer::setMeshBounds(MeshId id, const Bounds& b) {
    if (MeshRecord* r = impl_->meshes.get(id)) r->bounds = b;
}

int Renderer::meshSubMeshCount(MeshId id) const {
    const MeshRecord* r = impl_->meshes.get(id);
    return r ? static_cast<int>(r->subMeshes.size()) : 0;
}

// ---- Textures ----

TextureId Renderer::createTexture(const TextureData& data, const TextureDef& def) {
    // The cast makes the product size_t, so a large width and height do not overflow int.
    if (data.empty() || data.pixels.size() != static_cast<size_t>(data.width) * data.height) {
        log::error("Texture: empty or mis-sized pixel data; using the checker texture");
        // The shared handle is returned, so several callers may hold the same one; destroyTexture
        // refuses to free it.
        return checker_;
    }
    TextureId id = impl_->textures.add({data.width, data.height});
    backend_->uploadTexture(id.index, data, def);
    return id;
}

// White pixels with the coverage as alpha. The coverage array must hold w * h bytes, in the same
// order as the pixels of TextureData.
TextureId Renderer::createAlphaTexture(int w, int h, const uint8_t* coverage,
                                       const TextureDef& def) {
    TextureData t = TextureData::solid(w, h, Color::white());
    for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i].a = coverage[i];
    return createTexture(t, def);
}

// A stale handle or empty data leaves the texture as it was. The handle survives a change of size,
// so materials that refer to it need no edit.
void Renderer::updateTexture(TextureId id, const TextureData& data) {
    TextureRecord* r = impl_->textures.get(id);
    if (!r || data.empty()) return;
    r->width = data.width;
    r->height = data.height;
    backend_->uploadTexture(id.index, data, {});
}

// A failed load still returns a handle that can be drawn, so valid() does not tell whether the
// file was read.
TextureId Renderer::loadTexture(const std::string& path, const TextureDef& def) {
    TextureData t;
    std::string error;
    if (!loadPng(path, t, &error)) {
        log::error("Texture '", path, "': ", error, "; showing the magenta checker in its place");
        return checker_;
    }
    return createTexture(t, def);
}

void Renderer::destroyTexture(TextureId id) {
    // Both are shared fallbacks, white_ for materials without a live texture and checker_ for bad
    // data, so no caller may free them.
    if (id == white_ || id == checker_) return;
    if (impl_->textures.remove(id)) backend_->releaseTexture(id.index);
}

bool Renderer::textureExists(TextureId id) const { return impl_->textures.get(id) != nullptr; }

Vec2 Renderer::textureSize(TextureId id) const {
    const TextureRecord* r = impl_->textures.get(id);
    return r ? Vec2{static_cast<float>(r->width), static_cast<float>(r->height)} : Vec2{};
}

// ---- Objects, cameras, lights, particles ----

ObjectId Renderer::createObject(const ObjectDef& def) { return impl_->objects.add(def); }
void Renderer::destroyObject(ObjectId id) { impl_->objects.remove(id); }
// Null once the object is destroyed. Edits made through the pointer show in the next frame, since
// render reads the pool afresh each time.
ObjectDef* Renderer::object(ObjectId id) { return impl_->objects.get(id); }
const ObjectDef* Renderer::object(ObjectId id) const { return impl_->objects.get(id); }

CameraId Renderer::createCamera(const CameraDef& def) { return impl_->cameras.add(def); }
void Renderer::destroyCamera(CameraId id) { impl_->cameras.remove(id); }
CameraDef* Renderer::camera(CameraId id) { return impl_->cameras.get(id); }

namespace {
// The camera's viewport is in fractions of the drawable: x 0.5 and width 0.5 on 1280 pixels give
// 640 and 640.
Rect viewportPixels(const CameraDef& c, int w, int h) {
    return {c.viewport.x * w, c.viewport.y * h, c.viewport.width * w, c.viewport.height * h};
}
Mat4 projectionOf(const CameraDef& c, const Rect& vp) {
    // Taken from the viewport, not the window, so a split screen is not distorted: 640 x 720 gives
    // 0.89. Zero height falls back to 1 instead of dividing by zero.
    float aspect = vp.height > 0 ? vp.width / vp.height : 1.0f;
    return Mat4::perspective(c.fieldOfView, aspect, c.nearClip, c.farClip);
}
}  // namespace

// Carries the pixel back through the inverse view-projection at the near and far planes and joins
// the two points. The ray therefore starts on the near plane, not at the camera position. A
// missing camera gives a forward ray from the origin.
Ray Renderer::screenPointToRay(CameraId id, Vec2 pixel) const {
    const CameraDef* c = impl_->cameras.get(id);
    if (!c) return {{}, Vec3::forward()};
    Rect vp = viewportPixels(*c, width(), height());
    Mat4 inv = (projectionOf(*c, vp) * Mat4::view(c->position, c->rotation)).inverse();
    // Pixels to the range -1..1, with y flipped because pixels run down and clip space runs up. In
    // a viewport 800 wide at x 0, pixel 600 gives 0.5.
    float x = vp.width > 0 ? (pixel.x - vp.x) / vp.width * 2 - 1 : 0;
    float y = vp.height > 0 ? 1 - (pixel.y - vp.y) / vp.height * 2 : 0;
    auto unproject = [&](float z) {
        Vec4 p = inv * Vec4{x, y, z, 1};
        // The inverse projection yields homogeneous points, so w has to be divided out.
        return Vec3{p.x / p.w, p.y / p.w, p.z / p.w};
    };
    Vec3 a = unproject(-1), b = unproject(1);
    return {a, (b - a).normalized()};
}

// The returned z is the distance along the camera's forward axis in world units, not a depth
// buffer value. It is negative behind the camera, where x and y come out mirrored, so test it
// before using them.
Vec3 Renderer::worldToScreenPoint(CameraId id, Vec3 world) const {
    const CameraDef* c = impl_->cameras.get(id);
    if (!c) return {};
    Rect vp = viewportPixels(*c, width(), height());
    Vec4 clip = (projectionOf(*c, vp) * Mat4::view(c->position, c->rotation)) *
                Vec4{world.x, world.y, world.z, 1};
    // A point level with the eye has w near 0; the small substitute avoids a division by zero.
    float w = std::fabs(clip.w) < 1e-9f ? 1e-9f : clip.w;
    float x = clip.x / w, y = clip.y / w;
    return {vp.x + (x + 1) * 0.5f * vp.width, vp.y + (1 - y) * 0.5f * vp.height,
            dot(world - c->position, c->rotation * Vec3::forward())};
}

LightId Renderer::createLight(const LightDef& def) { return impl_->lights.add(def); }
void Renderer::destroyLight(LightId id) { impl_->lights.remove(id); }
LightDef* Renderer::light(LightId id) { return impl_->lights.get(id); }

ParticlesId Renderer::createParticles(const ParticleDef& def) {
    return impl_->particles.add(std::make_unique<ParticleSystem>(def));
}
void Renderer::destroyParticles(ParticlesId id) { impl_->particles.remove(id); }
ParticleSystem* Renderer::particles(ParticlesId id) {
    // The pool yields a pointer to the unique_ptr, which is unwrapped so callers see the system
    // itself, or null for a stale handle.
    auto* p = impl_->particles.get(id);
    return p ? p->get() : nullptr;
}

// The clock takes positive steps only and so does not run backwards, while the particle systems
// receive dt as given. The drawn flag picks which of their two stepping methods gets it.
void Renderer::simulate(float dt, bool drawn) {
    if (dt > 0) impl_->time += dt;
    if (drawn) impl_->particles.forEach([&](ParticlesId, std::unique_ptr<ParticleSystem>& p) { p->simulate(dt); });
    else impl_->particles.forEach([&](ParticlesId, std::unique_ptr<ParticleSystem>& p) { p->advanceUnseen(dt); });
}

// ---- Frame ----

namespace {
// A quad under the object's bounds, lined up with its heading and a little larger than its
// footprint, at the lower of the object's origin (a vehicle's is where its wheels touch the
// ground) and the bottom of its bounds, moved away from the sun by where the sun would throw
// the bounds' centre; corners top-left, top-right, bottom-right, bottom-left. The ground may
// lie a little above that height, so each corner is pulled towards the eye along its line of
// sight: the same pixels, nearer in depth.
void addBlob(std::vector<ParticleVertex>& out, const Mat4& world, const Bounds& local,
             Vec3 toSun, Vec3 eye) {
    Vec3 e = local.extents();
    // The object's side and forward axes flattened onto the ground: heading and scale are kept,
    // and pitch or roll only shortens the quad.
    Vec3 ax{world.m[0][0], 0, world.m[0][2]}, az{world.m[2][0], 0, world.m[2][2]};
    float sy = Vec3{world.m[1][0], world.m[1][1], world.m[1][2]}.magnitude();
    Vec3 c = world.transformPoint(local.center());
    // With the centre at height 1, a half height of 0.8 and the origin at 0, the bounds end at 0.2
    // and the origin wins, so ground is 0.
    float ground = std::min(c.y - e.y * sy, world.m[3][1]);
    // The floor of 0.35 limits the shift under a low sun: a centre 1 m up moves by at most 1 /
    // 0.35, about 2.9 m.
    float up = std::max(toSun.y, 0.35f);
    // Has to come before c.y is overwritten, since c.y - ground is the centre's height above the
    // ground.
    c += Vec3{-toSun.x, 0, -toSun.z} * ((c.y - ground) / up);
    c.y = ground;
    Vec3 rx = ax * (e.x * 1.25f), fz = az * (e.z * 1.15f);
    Color32 col = toColor32(Color::black());
    auto corner = [&](Vec3 p, Vec2 uv) {
        Vec3 d = eye - p;
        float len = d.magnitude();
        // The pull is at most half the way to the eye, so a corner close to the camera cannot pass
        // it: at 10 m it moves 0.7 m, at 1 m it moves 0.5 m. The lower limit on len avoids
        // dividing by zero when a corner lies at the eye.
        out.push_back({p + d * (std::min(kBlobPull, len * 0.5f) / std::max(len, 1e-3f)), uv, col});
    };
    corner(c - rx + fz, {0, 0});
    corner(c + rx + fz, {1, 0});
    corner(c + rx - fz, {1, 1});
    corner(c - rx - fz, {0, 1});
}
// What a back end switches between consecutive draws of a list: the shader variant (with or
// without shadows), the texture, the mesh's vertex arrays and the material's uniforms.
int stateChanges(const std::vector<DrawItem>& items) {
    int n = 0;
    const DrawItem* prev = nullptr;
    for (const DrawItem& d : items) {
        // The first item has no predecessor and counts for all four states, so two items that
        // differ only in mesh give 4 + 1 = 5.
        if (!prev || prev->shader != d.shader || prev->receiveShadows != d.receiveShadows) ++n;
        if (!prev || prev->textureSlot != d.textureSlot) ++n;
        if (!prev || prev->meshSlot != d.meshSlot) ++n;
        if (!prev || prev->material != d.material) ++n;
        prev = &d;
    }
    return n;
}
}  // namespace

// Builds the plan in stages that depend on each other: frame-wide settings, the sun and local
// lights, cameras by depth, one ViewPlan per camera, shadow map casters, then the statistics.
void Renderer::render() {
    const long frame = ++framesRendered_;
    FramePlan& plan = impl_->plan;
    plan.width = width();
    plan.height = height();
    // The two factors multiply: 0.5 set on the renderer and 0.5 from the level give 0.25.
    plan.renderScale = renderScale_ * quality_.renderScale;
    plan.blobTextureSlot = impl_->blob.index;
    plan.skyDome = quality_.skyDome;
    plan.clouds = quality_.clouds && quality_.skyDome;
    plan.antiAlias = quality_.antiAlias;
    plan.time = impl_->time;
    // The horizon ring is made again when its look or the haze at its feet changes.
    const Color haze = environment_.fog.enabled ? environment_.fog.color : environment_.sky.horizon;
    // Colours are compared as packed bytes, so a change too small to alter them causes no rebuild:
    // 0.500 and 0.501 both pack to 128.
    if (!impl_->horizon || !(impl_->horizonBuilt == environment_.horizon) ||
        !(toColor32(impl_->horizonHaze) == toColor32(haze)) ||
        !(toColor32(impl_->horizonLand) == toColor32(environment_.sky.ground))) {
        MeshData ring = horizonRing(environment_.horizon, haze, environment_.sky.ground);
        // Later rings reuse the first one's handle, so the back end slot stays the same.
        if (impl_->horizon) updateMesh(impl_->horizon, ring);
        else impl_->horizon = createMesh(ring);
        impl_->horizonBuilt = environment_.horizon;
        impl_->horizonHaze = haze;
        impl_->horizonLand = environment_.sky.ground;
    }
    plan.horizonMeshSlot = impl_->horizon.index;
    // Shape None keeps the mesh but sets the count to 0, which also takes the ring out of the draw
    // statistics below.
    plan.horizonIndexCount = static_cast<uint32_t>(
        meshSubMeshCount(impl_->horizon) > 0 && environment_.horizon.shape != HorizonShape::None
            ? impl_->meshes.get(impl_->horizon)->subMeshes[0].indexCount : 0);
    plan.msaaSamples = quality_.msaaSamples;
    plan.blobStrength = environment_.shadows.strength * 0.8f;
    const bool blobs = quality_.shadows == ShadowMode::Blob;
    const float particleFraction = std::clamp(quality_.particleFraction, 0.0f, 1.0f);
    // The plan outlives the frame, so without these resets the views and casters of the previous
    // frame would still be listed.
    plan.views.clear();
    plan.shadow.enabled = false;
    plan.shadow.casters.clear();
    plan.ambientSky = environment_.ambientSky;
    plan.ambientGround = environment_.ambientGround;
    plan.fog = environment_.fog;
    plan.sky = environment_.sky;
    plan.canvas = &canvas_;
    plan.whiteTextureSlot = white_.index;

    // Sun: the first enabled directional light that casts shadows, else the first enabled one.
    const LightDef* sun = nullptr;
    std::vector<LightData> locals;
    // These pointers, like sun and the camera list, point into the pools, so nothing later in
    // render may add or remove lights or cameras.
    std::vector<const LightDef*> flares;
    impl_->lights.forEach([&](LightId, LightDef& l) {
        if (!l.enabled || l.intensity <= 0) return;
        if (l.type == LightType::Directional) {
            // Once a shadow-casting sun is chosen no later light replaces it: A without shadows,
            // then B and C with them, gives B. The return below keeps the other directional lights
            // out of the local list.
            if (!sun || (l.shadows && !sun->shadows)) sun = &l;
            return;
        }
        if (l.flareSize > 0) flares.push_back(&l);
        LightData d;
        d.position = l.position;
        d.range = std::max(0.01f, l.range);
        d.direction = (l.rotation * Vec3::forward()).normalized();
        // spotAngle is the full cone, so 60 degrees gives cos 30, about 0.87. The value -2 lies
        // below any cosine, so a direction compared against it counts as inside the cone whichever
        // way it points.
        d.cosOuter = l.type == LightType::Spot
                         ? std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad)
                         : -2.0f;
        d.color = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 1};
        locals.push_back(d);
    });
    plan.hasSun = sun != nullptr;
    if (sun) {
        // Points from the scene to the sun, the reverse of the light's forward axis.
        plan.toSun = -(sun->rotation * Vec3::forward()).normalized();
        plan.sunColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                         sun->color.b * sun->intensity, 1};
    } else {
        plan.sunColor = Color::black();
    }

    std::vector<std::pair<float, CameraDef*>> cams;
    int order = 0;
    impl_->cameras.forEach([&](CameraId, CameraDef& c) {
        if (c.enabled && c.viewport.width > 0 && c.viewport.height > 0) cams.push_back({c.depth, &c});
        ++order;
    });
    // Views are planned in rising depth, and the stable sort keeps cameras of equal depth in pool
    // order.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // The shadow map follows the camera that covers most of the screen (the later on a tie).
    const CameraDef* shadowCam = nullptr;
    float bestArea = -1;
    for (auto& [d, c] : cams) {
        float area = c->viewport.width * c->viewport.height;
        if (area >= bestArea) {
            bestArea = area;
            shadowCam = c;
        }
    }

    // Submeshes past the end of the list share its last material: with two materials, submesh 3
    // gets material 1. An empty list or a null entry gives the missing material, so the result can
    // be dereferenced.
    auto materialFor = [&](const ObjectDef& o, int slot) -> const Material* {
        if (o.materials.empty()) return impl_->missingMaterial.get();
        const MaterialRef& m = o.materials[std::min<size_t>(slot, o.materials.size() - 1)];
        return m ? m.get() : impl_->missingMaterial.get();
    };
    // The pool lookup catches a texture destroyed while a material still names it; its slot may be
    // free or hold another texture by now.
    auto textureSlot = [&](const Material& m) {
        return (m.mainTexture && impl_->textures.get(m.mainTexture)) ? m.mainTexture.index
                                                                     : white_.index;
    };

    FrameStats st;
    // Each camera culls and sorts on its own, so an object seen by two cameras is counted twice in
    // the statistics.
    for (auto& entry : cams) {
        CameraDef* cam = entry.second;  // a plain name: lambdas below capture it
        ViewPlan v;
        v.viewport = viewportPixels(*cam, plan.width, plan.height);
        v.clear = cam->clear;
        v.clearColor = cam->clearColor;
        v.view = Mat4::view(cam->position, cam->rotation);
        v.projection = projectionOf(*cam, v.viewport);
        v.viewProjection = v.projection * v.view;
        v.eye = cam->position;
        v.farClip = cam->farClip;
        v.radialBlur = cam->radialBlur;
        // The blur reads the whole view once per tap: the level caps the taps.
        v.radialBlur.samples = std::min(v.radialBlur.samples, quality_.blurSamples);
        // A level with blurSamples 0, such as Low, therefore turns the blur off.
        if (v.radialBlur.samples < 2) v.radialBlur.enabled = false;
        Vec3 fwd = cam->rotation * Vec3::forward();
        auto planes = frustumPlanes(v.viewProjection);

        // Nearest local lights first.
        v.lights = locals;
        // Ordered by the distance to the light's centre alone; range and brightness play no part.
        // Squared distances give the same order without a square root.
        std::sort(v.lights.begin(), v.lights.end(), [&](const LightData& a, const LightData& b) {
            return (a.position - v.eye).sqrMagnitude() < (b.position - v.eye).sqrMagnitude();
        });
        size_t maxLights = static_cast<size_t>(
            std::clamp(quality_.maxLocalLights, 0, FramePlan::kMaxLights));
        // The order is fixed from here on, because bit i of an object's lightMask refers to
        // v.lights[i].
        if (v.lights.size() > maxLights) v.lights.resize(maxLights);

        impl_->objects.forEach([&](ObjectId oid, ObjectDef& o) {
            // Layers wrap to the 32 bits of the mask: layer 3 tests bit 3, and layer 35 tests it
            // too.
            if (!o.visible || !(cam->cullingMask & (1u << (o.layer & 31)))) return;
            const MeshRecord* mesh = impl_->meshes.get(o.mesh);
            // Reached both by an object never given a mesh and by one whose mesh was destroyed.
            if (!mesh) {
                if (impl_->warnedObjects.insert(oid.index).second)
                    log::warning("Object '", o.name, "': no mesh, nothing drawn");
                return;
            }
            Vec3 c = o.transform.transformPoint(mesh->bounds.center());
            // Half the box's diagonal times the largest scale: a 2 x 2 x 2 box at scale 3 gets
            // 1.73 * 3, about 5.2.
            float r = mesh->bounds.extents().magnitude() * maxScale(o.transform);
            if (!sphereVisible(planes, c, r)) return;
            // Distances to the bounds, so a long piece of road is near while any of it is.
            float dist = std::max(0.0f, (c - cam->position).magnitude() - r);
            const float detail = std::max(0.0f, quality_.detailDistance);
            // A drawDistance of 0 or less means no limit. At detailDistance 0.6, a limit of 200
            // ends at 120.
            if (o.drawDistance > 0 && dist > o.drawDistance * detail) return;
            uint32_t drawnSlot = o.mesh.index;
            const MeshRecord* drawn = mesh;
            // Takes the last level with a live mesh whose scaled distance is passed, so the list
            // must be sorted by rising distance or the break ends the walk early. With levels at
            // 50 and 150 and detail 0.8, the limits are 40 and 120, and an object at 60 draws the
            // first level. A level whose mesh was destroyed keeps the previous choice.
            for (const LodDef& lod : o.lods) {
                if (dist <= lod.distance * detail) break;
                if (const MeshRecord* m = impl_->meshes.get(lod.mesh)) {
                    drawn = m;
                    drawnSlot = lod.mesh.index;
                }
            }
            // Lights whose range reaches the bounds; the rest cost the vertex shader nothing.
            uint32_t lightMask = 0;
            // The mask has 32 bits, so FramePlan::kMaxLights, which bounds this list, must not
            // exceed 32.
            for (size_t i = 0; i < v.lights.size(); ++i)
                if ((v.lights[i].position - c).magnitude() < r + v.lights[i].range)
                    lightMask |= 1u << i;
            ++st.visibleObjects;
            // Records the latest frame in which the object passed culling for at least one camera.
            o.drawnInFrame = frame;
            // Depth of the bounds' centre along the view axis, the sort key for blended draws. All
            // submeshes of an object share it and so keep their listing order among themselves.
            float depth = dot(c - cam->position, fwd);
            // Uses the full mesh's bounds rather than the drawn level's, so the shadow keeps its
            // size when the detail changes. A cube of 1.2 m has radius 1.04 and height 1.2, and
            // just qualifies.
            if (blobs && sun && sun->shadows && o.castShadows && r >= kBlobMinRadius &&
                r <= kBlobMaxRadius &&
                mesh->bounds.extents().y * 2 * maxScale(o.transform) >= kBlobMinHeight)
                addBlob(v.blobVertices, o.transform, mesh->bounds, plan.toSun, cam->position);
            for (int s = 0; s < static_cast<int>(drawn->subMeshes.size()); ++s) {
                const SubMesh& sm = drawn->subMeshes[static_cast<size_t>(s)];
                // Skipped submeshes still count in s, so the ones after them keep their material
                // slots.
                if (sm.indexCount == 0) continue;
                // The number s belongs to the drawn detail level, so a level must list its
                // submeshes in the same order as the full mesh to get the matching materials.
                const Material* m = materialFor(o, s);
                DrawItem item;
                item.meshSlot = drawnSlot;
                item.firstIndex = sm.firstIndex;
                item.indexCount = sm.indexCount;
                item.shader = impl_->resolveShader(*m);
                item.textureSlot = textureSlot(*m);
                item.material = m;
                item.world = o.transform;
                item.receiveShadows = o.receiveShadows;
                item.viewDepth = depth;
                item.lightMask = lightMask;
                (isBlended(item.shader) ? v.blended : v.opaque).push_back(item);
                st.triangles += sm.indexCount / 3;
            }
        });
        // Grouped by state, materials ranked by their first draw in the listing (the same from
        // run to run, where their addresses are not), ties kept in listing order: faces that
        // lie on each other come out the same in every run.
        std::unordered_map<const Material*, uint32_t> ranks;
        // The map's size is read before the insertion, so the first material gets 0 and the next
        // new one 1, while a repeated one keeps its number.
        for (DrawItem& item : v.opaque)
            item.materialRank = ranks.try_emplace(item.material, uint32_t(ranks.size())).first->second;
        std::stable_sort(v.opaque.begin(), v.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.shader != b.shader) return a.shader < b.shader;
            if (a.textureSlot != b.textureSlot) return a.textureSlot < b.textureSlot;
            if (a.materialRank != b.materialRank) return a.materialRank < b.materialRank;
            return a.meshSlot < b.meshSlot;
        });
        // Far to near, because blending needs the farther surface drawn first; grouping by state
        // is given up for this.
        std::stable_sort(v.blended.begin(), v.blended.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
        // Counted after sorting, since the number depends on the draw order.
        st.stateChanges += stateChanges(v.opaque) + stateChanges(v.blended);

        // Particles: camera-facing quads, one batch per system.
        Vec3 right = cam->rotation * Vec3::right(), up = cam->rotation * Vec3::up();
        impl_->particles.forEach([&](ParticlesId, std::unique_ptr<ParticleSystem>& ps) {
            if (!ps->visible || ps->particleCount() == 0) return;
            const Material* m = ps->def().material ? ps->def().material.get()
                                                   : impl_->particleMaterial.get();
            ParticleBatch b;
            // An offset into the view's shared vertex array, so the quads of one batch must be
            // appended without those of another in between.
            b.firstVertex = static_cast<uint32_t>(v.particleVertices.size());
            b.textureSlot = textureSlot(*m);
            b.tint = m->color;
            b.additive = impl_->resolveShader(*m) == ShaderKind::Additive;
            const float stretch = ps->def().stretch;
            float kept = 0;
            for (const Particle& p : ps->particles()) {
                // At a fraction below 1, an even spread of the particles is drawn.
                float before = kept;
                // A particle is drawn when the running sum passes a whole number: at 0.5 the sums
                // 0.5, 1.0, 1.5 and 2.0 draw the second and the fourth, and at 1 each one is
                // drawn. This comes before culling, so the choice does not depend on the view.
                kept += particleFraction;
                if (std::floor(kept) == std::floor(before)) continue;
                Vec3 wp = ps->worldPosition(p);
                float h = p.size * 0.5f;
                if (!sphereVisible(planes, wp, h)) continue;
                Color32 col = toColor32(p.color);
                Vec3 rx = right * h, uy = up * h;
                if (stretch > 0) {
                    // Long along the velocity as the camera sees it, the particle's size across.
                    Vec3 vel = ps->worldVelocity(p);
                    Vec3 along = vel - fwd * dot(vel, fwd);
                    float len = along.magnitude();
                    // A particle at rest, or flying straight along the view axis, has no direction
                    // on screen and keeps the square set up above.
                    if (len > 1e-3f) {
                        along = along * (1.0f / len);
                        // Half the size plus half the stretched length: size 0.1, stretch 0.05 and
                        // speed 10 give 0.05 + 0.25 = 0.3.
                        uy = along * (h + len * stretch * 0.5f);
                        rx = cross(fwd, along).normalized() * h;
                    }
                }
                v.particleVertices.push_back({wp - rx + uy, {0, 0}, col});
                v.particleVertices.push_back({wp + rx + uy, {1, 0}, col});
                v.particleVertices.push_back({wp + rx - uy, {1, 1}, col});
                v.particleVertices.push_back({wp - rx - uy, {0, 1}, col});
                ++b.quadCount;
            }
            st.particles += static_cast<int>(b.quadCount);
            // A system with no quad left adds no batch, which keeps the batch count equal to the
            // particle draw calls counted below.
            if (b.quadCount > 0) v.particleBatches.push_back(b);
        });

        // Lamp flares: one additive batch of soft spots, as bright as the lamp is lit (brake
        // lights go from 0 to 8); a spot lamp's glow shows only to those in front of it.
        if (!flares.empty()) {
            // Flares go through the particle path, using the same vertex array and the default
            // particle texture, and cost a view at most one more draw call.
            ParticleBatch b;
            b.firstVertex = static_cast<uint32_t>(v.particleVertices.size());
            b.textureSlot = textureSlot(*impl_->particleMaterial);
            b.additive = true;
            for (const LightDef* l : flares) {
                // Full brightness is reached at intensity 4: 2 gives 0.5, and 8 still gives 1.
                float k = std::clamp(l->intensity / 4.0f, 0.0f, 1.0f);
                Vec3 toEye = v.eye - l->position;
                float dist = toEye.magnitude();
                // The squared cosine between the lamp's axis and the direction to the eye: 1
                // straight ahead, 0.25 at 60 degrees, 0 from the side or behind.
                if (l->type == LightType::Spot && dist > 1e-3f)
                    k *= std::pow(std::max(0.0f, dot(toEye * (1.0f / dist), (l->rotation * Vec3::forward()).normalized())), 2.0f);
                float h = l->flareSize * 0.5f;
                // Flares below 2 percent are dropped. The visibility test uses the lamp's own
                // position, before the pull towards the eye.
                if (k < 0.02f || !sphereVisible(planes, l->position, h)) continue;
                // Pulled a little towards the eye so the lamp's own housing does not hide it.
                Vec3 c = l->position + (dist > 1e-3f ? toEye * (std::min(0.3f, dist * 0.5f) / dist) : Vec3{});
                // The brightness k goes into alpha, leaving the lamp's hue unchanged as it dims.
                Color32 col = toColor32({std::min(1.0f, l->color.r), std::min(1.0f, l->color.g), std::min(1.0f, l->color.b), k});
                Vec3 rx = right * h, uy = up * h;
                v.particleVertices.push_back({c - rx + uy, {0, 0}, col});
                v.particleVertices.push_back({c + rx + uy, {1, 0}, col});
                v.particleVertices.push_back({c + rx - uy, {1, 1}, col});
                v.particleVertices.push_back({c - rx - uy, {0, 1}, col});
                ++b.quadCount;
            }
            if (b.quadCount > 0) v.particleBatches.push_back(b);
        }

        st.sceneDrawCalls += static_cast<int>(v.opaque.size() + v.blended.size());
        st.particleDrawCalls += static_cast<int>(v.particleBatches.size());
        st.blobShadows += static_cast<int>(v.blobVertices.size() / 4);
        // All blobs of a view count as one draw, whatever their number.
        if (!v.blobVertices.empty()) ++st.shadowDrawCalls;
        // The sky dome and the horizon ring are counted as post draws, and only for views that
        // clear to the sky.
        if (v.clear == ClearMode::Sky && quality_.skyDome) ++st.postDrawCalls;
        if (v.clear == ClearMode::Sky && plan.horizonIndexCount > 0) ++st.postDrawCalls;
        if (v.radialBlur.enabled) ++st.postDrawCalls;
        // The view is moved from here, so its statistics have to be taken before this line.
        plan.views.push_back(std::move(v));
    }

    // Shadow casters, culled against the light's box around the shadow camera's near view.
    if (sun && sun->shadows && shadowCam && quality_.shadows == ShadowMode::Map) {
        const ShadowDef& sd = environment_.shadows;
        ShadowPlan& sp = plan.shadow;
        sp.enabled = true;
        // The smaller of the two sizes wins: 4096 asked for at level High gives 2048.
        sp.mapSize = std::clamp(std::min(sd.mapSize, quality_.shadowMapSize), 256, 4096);
        sp.strength = sd.strength;
        sp.bias = sd.bias;
        // The box is centred one radius ahead of the camera and so spans from the eye to
        // sd.distance in front of it: a distance of 100 gives radius 50.
        float radius = std::max(1.0f, sd.distance * 0.5f);
        Vec3 centre = shadowCam->position + (shadowCam->rotation * Vec3::forward()) * radius;
        Vec3 lightDir = -plan.toSun;
        // The up vector must not be parallel to the view direction, so a nearly vertical sun uses
        // forward instead.
        Quat lrot = Quat::lookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? Vec3::forward()
                                                                                 : Vec3::up());
        // Snap the centre to whole shadow texels in light space so edges do not crawl.
        float texel = 2 * radius / static_cast<float>(sp.mapSize);
        // Only x and y are snapped, the two axes of the map; depth along the light needs no grid.
        // With radius 50 and 2048 texels the step is 100 / 2048, about 0.05.
        Vec3 ls = lrot.inverse() * centre;
        ls.x = std::floor(ls.x / texel) * texel;
        ls.y = std::floor(ls.y / texel) * texel;
        centre = lrot * ls;
        float back = radius * 4;  // casters behind the covered area still throw shadows into it
        Mat4 lview = Mat4::view(centre - lightDir * back, lrot);
        // With radius 50 the light's eye sits 200 before the centre, and the depth range of 0.1 to
        // 250 ends 50 beyond it.
        Mat4 lproj = Mat4::orthographic(-radius, radius, -radius, radius, 0.1f, back + radius);
        sp.lightViewProjection = lproj * lview;
        auto planes = frustumPlanes(sp.lightViewProjection);
        // Walks the whole pool again instead of the view lists, because an object off screen can
        // throw its shadow into view.
        impl_->objects.forEach([&](ObjectId, ObjectDef& o) {
            if (!o.visible || !o.castShadows) return;
            const MeshRecord* mesh = impl_->meshes.get(o.mesh);
            if (!mesh) return;
            Vec3 c = o.transform.transformPoint(mesh->bounds.center());
            float r = mesh->bounds.extents().magnitude() * maxScale(o.transform);
            if (!sphereVisible(planes, c, r)) return;
            // One call for the whole mesh: every opaque slot casts the same depth.
            uint32_t first = UINT32_MAX, last = 0;
            for (int s = 0; s < static_cast<int>(mesh->subMeshes.size()); ++s) {
                const SubMesh& sm = mesh->subMeshes[static_cast<size_t>(s)];
                if (sm.indexCount == 0) continue;
                ShaderKind k = impl_->resolveShader(*materialFor(o, s));
                if (isBlended(k) || k == ShaderKind::Sky) continue;
                // Widens one range over the submeshes: 0 to 300 and 300 to 900 become a single
                // draw of 900 indices.
                first = std::min(first, sm.firstIndex);
                last = std::max(last, sm.firstIndex + sm.indexCount);
            }
            // With no opaque submesh found, first is still UINT32_MAX and last 0, so the object is
            // dropped.
            if (first >= last) return;
            // Shader, texture and material stay at their defaults; a caster carries only its
            // geometry and placement.
            DrawItem item;
            item.meshSlot = o.mesh.index;
            item.firstIndex = first;
            item.indexCount = last - first;
            item.world = o.transform;
            sp.casters.push_back(item);
        });
        // Brings casters of the same mesh together. The order among them is free, since a depth
        // map keeps the nearest surface whatever the order.
        std::sort(sp.casters.begin(), sp.casters.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.meshSlot < b.meshSlot; });
        st.shadowDrawCalls += static_cast<int>(sp.casters.size());
    }

    // Views drawn below full size are stretched onto the drawable by one more pass, and FXAA
    // smooths them at their own size before that (multisampled ones are resolved by a blit,
    // not a draw).
    if (!plan.views.empty()) {
        // The margin lets a scale that rounding left just under 1 count as full size.
        const bool scaled = plan.renderScale < 0.999f, fxaa = plan.antiAlias == AntiAlias::Fxaa;
        st.postDrawCalls += (scaled ? 1 : 0) + (fxaa ? 1 : 0);
    }
    // Read before canvas_.begin below starts the next frame's canvas.
    st.canvasDrawCalls = canvas_.drawCallCount();
    st.cameras = static_cast<int>(plan.views.size());
    st.drawCalls = st.shadowDrawCalls + st.sceneDrawCalls + st.particleDrawCalls +
                   st.postDrawCalls + st.canvasDrawCalls;
    // The sum already holds the changes within the scene lists. Each particle, post and canvas
    // draw adds one, and all shadow draws together add one.
    st.stateChanges += st.particleDrawCalls + st.postDrawCalls + (st.shadowDrawCalls > 0 ? 1 : 0) +
                       st.canvasDrawCalls;
    // Must precede canvas_.begin, because the plan refers to canvas_ by pointer.
    backend_->drawFrame(plan);
    stats_ = st;
    canvas_.begin(width(), height());
}

void Renderer::present() { backend_->present(); }
void Renderer::finish() { backend_->finish(); }

bool Renderer::readPixels(TextureData& out) { return backend_->readPixels(out); }

// Returns false both when no frame can be read and when the PNG cannot be written; only the first
// case is logged here.
bool Renderer::saveScreenshot(const std::string& path) {
    TextureData img;
    if (!readPixels(img)) {
        log::error("Screenshot '", path, "': no frame to read (headless renderer?)");
        return false;
    }
    if (!savePng(path, img)) return false;
    log::info("Screenshot written to '", path, "' (", img.width, "x", img.height, ")");
    return true;
}

}  // namespace eng::render
