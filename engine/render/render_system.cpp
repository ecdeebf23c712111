/*
 * Copies mesh renderers, cameras, lights and particle systems into the renderer each frame, then
 * simulates, draws, takes due screenshots and presents. The app hook picks a window, renderer and
 * quality level and hands them to attach(); detach() lets them go. render() pairs components with
 * renderer items through State: renew() drops what a dead component left, the entry is stamped and
 * its item updated, and releaseDead() removes entries lacking this frame's stamp. With scene
 * drawing off, particles are still synced and simulated. The Camera, Quality and ParticleSystem
 * methods at the end reach the same renderer through RenderSystem::get() and have fallbacks for
 * when none is attached.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unordered_map>

#include "engine/app/app_hooks.h"
#include "engine/core/world.h"
#include "engine/input/input_facility.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_backend.h"
#include "engine/app/app_config.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/time.h"

namespace eng::render {

namespace {
// Index in the high 32 bits, generation in the low 32: index 2, generation 5 gives
// 0x0000000200000005. Callers read a packed 0 as "no item yet".
template <typename H>
uint64_t pack(H h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }
// Undoes pack(). The braces fill H in order, so H must declare its index before its generation.
template <typename H>
H unpack(uint64_t v) { return H{static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v)}; }
}  // namespace

// What the renderer holds for each live component and asset; entries whose component died
// are released at the next sync.
struct RenderSystem::State {
    struct Entry {
        // Shared with the component and outliving it, so `alive` can be read after the component's
        // memory is gone.
        std::shared_ptr<LifeToken> token;
        uint64_t handle = 0;
        // Stamp of the last sync that found the component. Stamps start at 1, so -1 matches none
        // of them.
        long seen = -1;
    };
    // Keyed by the component's address as its own type. render() casts the keys of `objects`
    // straight back to MeshRenderer, so no other type may be put in there.
    std::unordered_map<const void*, Entry> objects, cameras, lights, particles;
    struct MeshEntry {
        // Weak, so the cache does not keep a mesh alive; it also tells a new mesh at a reused
        // address from the one uploaded before.
        std::weak_ptr<Mesh> mesh;
        MeshId id;
        // Mesh version at the last upload; a different one makes meshFor() send the data again.
        uint64_t version = 0;
    };
    std::unordered_map<const Mesh*, MeshEntry> meshes;
    // One renderer material per component material, shared by whatever uses it; materialFor()
    // copies the fields afresh at each call.
    std::unordered_map<const eng::Material*, MaterialRef> materials;
    long stamp = 0;
};

RenderSystem& RenderSystem::get() {
    // Built on first use, so a quality level can be asked for before the hook has attached a
    // renderer.
    static RenderSystem s;
    return s;
}

RenderSystem::RenderSystem() : state_(std::make_unique<State>()) {}

void RenderSystem::attach(std::unique_ptr<Window> window, std::unique_ptr<Renderer> renderer) {
    // Ends the previous session first: its report is written and its handles are dropped, since
    // they mean nothing to the new renderer.
    detach();
    window_ = std::move(window);
    renderer_ = std::move(renderer);
    // The look outlives a renderer; marking it changed hands it to the new one on the next
    // render().
    lookChanged_ = true;
    if (window_) input::setWindowFeedsEvents(true);
    if (renderer_ && requestedQuality_ >= 0) {
        renderer_->setQualityLevel(requestedQuality_);
        // The request is spent here. Code that needs to know whether one was waiting must ask
        // before attach().
        requestedQuality_ = -1;
    }
}

void RenderSystem::requestQualityLevel(int level, bool applyExpensiveChanges) {
    if (renderer_) {
        renderer_->setQualityLevel(level, applyExpensiveChanges);
        requestedQuality_ = -1;
    } else {
        // Clamping keeps -1 free to mean "none asked for": with three levels, 9 is stored as 2 and
        // -4 as 0. The expensive-changes choice is not kept for later.
        requestedQuality_ = std::clamp(level, 0, static_cast<int>(qualityLevels().size()) - 1);
    }
}

void RenderSystem::detach() {
    // The report asks the renderer for its quality, name and size, so it is written before the
    // renderer goes.
    if (report_ && renderer_)
        report_->write(reportPath_, renderer_->quality().name, renderer_->backend().rendererName(),
                       renderer_->width(), renderer_->height());
    report_.reset();
    if (window_) input::setWindowFeedsEvents(false);
    state_ = std::make_unique<State>();
    // The renderer goes before the window, because a GL renderer needs the window's context to
    // free what it holds.
    renderer_.reset();
    window_.reset();
}

void RenderSystem::setSceneLook(const EnvironmentDef& look, std::shared_ptr<eng::Texture> clouds, const void* owner) {
    look_ = look;
    lookClouds_ = std::move(clouds);
    lookOwner_ = owner;
    lookChanged_ = true;
}

void RenderSystem::clearSceneLook(const void* owner) {
    // Guards against a late clear: if A sets a look, B sets another and then A clears, B's look
    // stays.
    if (owner != lookOwner_) return;
    look_ = {};
    lookClouds_.reset();
    lookOwner_ = nullptr;
    // With the clouds now null, this flag is what makes render() pass the defaults on.
    lookChanged_ = true;
}

void RenderSystem::recordFrames(std::string path) {
    reportPath_ = std::move(path);
    report_ = std::make_unique<FrameReport>();
}

bool RenderSystem::pumpEvents() {
    // Comes before the window check so that runs without a window are timed too.
    if (report_) report_->beginFrame(Time::gameTime());
    if (!window_) return true;
    return events_.pump(window_.get(), renderer_.get(), [](const SDL_Event& e) { input::feedSdlEvent(e); });
}

void RenderSystem::requestScreenshot(std::string path, std::vector<long> frames) {
    screenshot_ = std::move(path);
    // Latest first, so the next frame due is at the back and can be popped cheaply: {60, 900, 60}
    // becomes {900, 60}.
    std::sort(frames.begin(), frames.end(), std::greater<>());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    screenshotFrames_ = std::move(frames);
    // Counted after duplicates are gone, so asking for frame 60 twice still writes the plain path.
    screenshotNamed_ = screenshotFrames_.size() > 1;
}

// Nothing to do here: the next scene sync finds the dead tokens or old stamps and releases the
// items.
void RenderSystem::sceneUnloading() {}

namespace {

// Returns the renderer's id for a mesh, uploading only when the mesh is new or its version has
// moved on. `m` must not be null.
MeshId meshFor(RenderSystem::State& st, Renderer& r, const std::shared_ptr<Mesh>& m) {
    auto& e = st.meshes[m.get()];
    // All three must hold: something was uploaded, the address still belongs to the same mesh, and
    // its version is unchanged.
    if (e.id && e.mesh.lock() == m && e.version == m->version()) return e.id;
    MeshData d;
    d.positions = m->vertices();
    size_t n = d.positions.size();
    // An attribute is taken only when it has one value per vertex; otherwise it is left empty, as
    // if the mesh had none.
    if (m->normals().size() == n) d.normals = m->normals();
    if (m->uv().size() == n) d.uvs = m->uv();
    if (m->tangents().size() == n) d.tangents = m->tangents();
    // For example 0x80FF0040 unpacks to r 0x40, g 0x00, b 0xFF, a 0x80.
    if (m->colors32().size() == n) {
        d.colors.reserve(n);
        for (uint32_t c : m->colors32())  // 0xAABBGGRR: bytes r, g, b, a in memory order
            d.colors.push_back({static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 24)});
    }
    for (const auto& tris : m->subMeshes()) {
        // The start is read before the indices are appended, and the count is cut to whole
        // triangles: lists of 7 and 6 indices give {0, 6} and {6, 6}.
        d.subMeshes.push_back({static_cast<uint32_t>(d.indices.size()), static_cast<uint32_t>(tris.size() / 3 * 3)});
        d.indices.insert(d.indices.end(), tris.begin(), tris.begin() + static_cast<long>(tris.size() / 3 * 3));
    }
    if (d.normals.empty() && !d.indices.empty()) d.computeNormals();
    // Same mesh, new version: updating in place keeps the id. If another mesh now lives at this
    // address, the old upload is destroyed and a new one made.
    if (e.id && e.mesh.lock() == m) {
        r.updateMesh(e.id, d);
    } else {
        if (e.id) r.destroyMesh(e.id);
        e.id = r.createMesh(d, m->dynamic() ? MeshUsage::Dynamic : MeshUsage::Static);
        e.mesh = m;
    }
    // Turns centre and size into min and max corners: centre (0, 1, 0) with size (2, 2, 2) gives
    // (-1, 0, -1) to (1, 2, 1).
    if (m->hasBounds())
        r.setMeshBounds(e.id, {m->boundsCentre() - m->boundsSize() * 0.5f, m->boundsCentre() + m->boundsSize() * 0.5f});
    e.version = m->version();
    return e.id;
}

// Returns the renderer's id for a texture, uploading it on first use and remembering the id in the
// texture itself. Null gives an empty id.
TextureId textureFor(Renderer& r, Texture* t) {
    if (!t) return {};
    TextureId id = unpack<TextureId>(t->engineId);
    // An id the renderer does not know falls through, and the pixels are uploaded again.
    if (t->engineId && r.textureExists(id)) return id;
    // Tested before the size check, which would otherwise report the missing pixels as an error.
    if (t->pixelsLeftOut) return r.checkerTexture();  // nothing is drawn in this run
    const std::vector<uint8_t>& rgba = t->pixels();
    // Four bytes a pixel: 2 x 2 needs 16. The memcpy below relies on this match, and widening to
    // size_t first keeps large sizes from overflowing int.
    if (t->width <= 0 || t->height <= 0 || rgba.size() != static_cast<size_t>(t->width) * t->height * 4) {
        log::error("Texture '", t->name, "': pixel data does not match its size; showing the checker");
        return r.checkerTexture();
    }
    TextureData d;
    d.width = t->width;
    d.height = t->height;
    d.pixels.resize(static_cast<size_t>(t->width) * t->height);
    std::memcpy(d.pixels.data(), rgba.data(), rgba.size());
    id = r.createTexture(d);
    t->engineId = pack(id);
    return id;
}

// Refreshes the cached material from the component's at each call, so an edit to colour, texture
// or shader shows in the next frame that uses it.
MaterialRef materialFor(RenderSystem::State& st, Renderer& r, const std::shared_ptr<eng::Material>& m) {
    if (!m) return nullptr;
    MaterialRef& out = st.materials[m.get()];
    if (!out) out = makeMaterial();
    out->name = m->name;
    out->shader = m->shader;
    out->color = m->color;
    out->mainTexture = textureFor(r, m->mainTexture.get());
    out->textureOffset = m->mainTextureOffset;
    out->textureScale = m->mainTextureScale;
    out->emission = m->emission;
    return out;
}

}  // namespace

StartQuality startQuality(std::string_view glRenderer) {
    const std::string name(glRenderer);
    // On the CPU only "Low" holds 60 frames a second with the pack in view on two cores
    // (bench/README.md): "Medium" costs about a fifth more a frame.
    if (isSoftwareRenderer(glRenderer))
        return {0, "the GL renderer '" + name + "' rasterises on the CPU"};
    // Levels run from poorest to richest, so the last index is the richest: 2 when there are
    // three.
    int richest = static_cast<int>(qualityLevels().size()) - 1;
    return {richest, "the default for a GPU ('" + name + "')"};
}

// Reads the transform at the time of the call, so a look-up outside render() sees the camera where
// it is now, not where the last sync left it.
CameraDef cameraDef(const Camera& c) {
    const Transform& t = c.transform();
    return {.name = c.name(), .position = t.position(), .rotation = t.rotation(),
            .fieldOfView = c.fieldOfView, .nearClip = c.nearClipPlane, .farClip = c.farClipPlane,
            .depth = c.depth, .enabled = c.isActiveAndEnabled(),
            .viewport = {c.viewportPosition.x, c.viewportPosition.y, c.viewportSize.x, c.viewportSize.y},
            .clear = c.clearToSky ? ClearMode::Sky : ClearMode::SolidColor,
            .clearColor = c.backgroundColor, .cullingMask = c.cullingMask};
}

// Taken once, when systemFor() creates the system. Later frames refresh just the pose, visibility
// and material, which is why the setters for emission, rate and start colour also write to the
// live system. The material is not filled in here.
ParticleDef particleDef(const eng::ParticleSystem& p) {
    return {.maxParticles = p.maxParticles, .looping = p.looping, .duration = p.duration,
            .playOnCreate = p.playOnAwake, .emissionEnabled = p.emission_, .emissionRate = p.rate_,
            .startLifetime = p.startLifetime, .startSpeed = p.startSpeed, .startSize = p.startSize,
            .endSizeScale = p.endSizeScale, .startColor = p.startColor_, .endAlpha = p.endAlpha,
            .endTint = p.endTint, .sizeVariation = p.sizeVariation, .lifetimeVariation = p.lifetimeVariation,
            .speedVariation = p.speedVariation, .stretch = p.stretch, .coneAngle = p.coneAngle,
            .shapeRadius = p.shapeRadius, .gravity = p.gravity, .drag = p.drag,
            .space = p.simulationSpace == ParticleSpace::World ? SimulationSpace::World : SimulationSpace::Local};
}

// Both halves matter: a stopped system with three particles still alive is not idle, and neither
// is an empty one that is playing with emission on and a rate above 0.
bool idleParticles(const render::ParticleSystem& ps) {
    const bool emitting = ps.isPlaying() && ps.emissionEnabled() && ps.def().emissionRate > 0;
    return !emitting && ps.particleCount() == 0;
}

render::ParticleSystem* systemFor(const eng::ParticleSystem& p) {
    RenderSystem& rs = RenderSystem::get();
    Renderer* r = rs.renderer();
    if (!r) return nullptr;
    // Even const callers such as isPlaying() may create the system, and its id has to be stored in
    // the component.
    auto* self = const_cast<eng::ParticleSystem*>(&p);
    render::ParticleSystem* ps = r->particles(unpack<ParticlesId>(p.engineId));
    if (!ps) {
        ParticleDef d = particleDef(p);
        if (p.material) d.material = nullptr;  // the sync fills it in
        self->engineId = pack(r->createParticles(d));
        ps = r->particles(unpack<ParticlesId>(self->engineId));
        // The def carries no pose, so a new system is placed at once; play() or emit() may follow
        // before the next frame.
        ps->setTransform(p.transform().position(), p.transform().rotation());
    }
    return ps;
}

namespace {

// A component made at the address of one that died since the last sync (a scene load frees
// the old scene's and makes the new one's between two frames) finds the dead one's entry: its
// renderer item goes first, or it stays drawn, frozen where it last stood, for ever.
template <typename Destroy>
void renew(RenderSystem::State::Entry& e, const std::shared_ptr<LifeToken>& token, Destroy destroy) {
    // The same token means the same component, so its entry and renderer item are kept.
    if (e.token == token) return;
    if (e.handle) destroy(e.handle);
    // The fresh entry has no stamp; the caller must set one before releaseDead() runs, or it is
    // removed again.
    e = {token, 0, -1};
}

template <typename Map, typename Destroy>
void releaseDead(Map& map, long stamp, Destroy destroy) {
    for (auto it = map.begin(); it != map.end();) {
        // An entry goes when it has no token, when its component has died, or when this sync did
        // not come across the component.
        if (!it->second.token || !it->second.token->alive || it->second.seen != stamp) {
            destroy(it->second.handle);
            // erase() invalidates the iterator, so the loop continues from the one it returns.
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void RenderSystem::render() {
    if (!renderer_) return;
    Renderer& r = *renderer_;
    State& st = *state_;
    // A new stamp for each call; entries that still carry an older one after a sync loop are
    // released.
    long stamp = ++st.stamp;

    if (drawScene_) syncScene(st, r, stamp);
    // With clouds the look is handed over each frame, which also lets textureFor() upload the
    // cloud texture again if the renderer has lost it.
    if (lookChanged_ || lookClouds_) {
        r.environment() = look_;
        // Follows the copy of look_, which overwrites the whole environment, cloud texture
        // included.
        r.environment().sky.clouds.texture = textureFor(r, lookClouds_.get());
        lookChanged_ = false;
    }
    for (eng::ParticleSystem* p : findObjectsOfType<eng::ParticleSystem>()) {
        auto& e = st.particles[p];
        renew(e, p->lifeToken(), [&](uint64_t h) {
            // systemFor() may have given the new component a system before this frame, so the old
            // handle is destroyed only if it is not that one.
            if (r.particles(unpack<ParticlesId>(h)) && h != p->engineId) r.destroyParticles(unpack<ParticlesId>(h));
        });
        e.seen = stamp;
        render::ParticleSystem* ps = systemFor(*p);
        // Read after systemFor(), which may just have created the system and changed the id.
        e.handle = p->engineId;
        // An idle system (not emitting, nothing alive) has no use for its pose until it emits;
        // emit() gives it one, and so does the next frame once it plays with emission on.
        if (!idleParticles(*ps)) ps->setTransform(p->transform().position(), p->transform().rotation());
        ps->visible = p->isActiveAndEnabled();
        if (p->material && drawScene_) {  // only drawing reads it
            MaterialRef m = materialFor(st, r, p->material.asset);
            // Particles are drawn with one of two shaders: "Additive" stays, and any other name
            // becomes "Particle". materialFor() restores the component's own name at each call, so
            // this is redone each frame.
            if (m) m->shader = m->shader == "Additive" ? "Additive" : "Particle";
            const_cast<ParticleDef&>(ps->def()).material = m;
        }
    }
    releaseDead(st.particles, stamp, [&](uint64_t h) { r.destroyParticles(unpack<ParticlesId>(h)); });

    // Runs after the sync, so particles move from this frame's poses, and before drawing, so the
    // picture shows the result.
    r.simulate(Time::frameTime(), drawScene_);
    if (!drawScene_) {
        // Nothing is drawn, but the UI still records into the canvas every frame: start it
        // afresh, or a headless run's recording grows for as long as the run lasts.
        r.canvas().begin(r.width(), r.height());
        return;
    }
    // Times the render() call alone; the screenshot and present() below are left out.
    auto submit0 = std::chrono::steady_clock::now();
    r.render();
    if (report_)
        report_->rendered(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - submit0).count(),
                          r.stats());
    // What the frame just drawn showed, for the logic of the next one (MeshRenderer::isVisible).
    for (auto& [key, e] : st.objects) {
        // The key is a bare address, so the token is checked before the component behind it is
        // touched.
        if (!e.token || !e.token->alive) continue;
        const ObjectDef* o = r.object(unpack<ObjectId>(e.handle));
        const_cast<MeshRenderer*>(static_cast<const MeshRenderer*>(key))->engineVisible =
            o && o->drawnInFrame == r.framesRendered();
    }
    // ">=" rather than "==" still takes the picture if the exact frame was passed without a draw.
    // The back of the list is the earliest frame due.
    if (!screenshot_.empty() && !screenshotFrames_.empty() && Time::frameCount() >= screenshotFrames_.back()) {
        std::string path = screenshot_;
        if (screenshotNamed_) {
            const std::filesystem::path p(screenshot_);
            // Named by the frame asked for, not the one drawn: a request for 60 met at frame 61
            // still writes "-f60". One picture settles each request up to the current frame.
            path = (p.parent_path() / (p.stem().string() + "-f" + std::to_string(screenshotFrames_.back()) + p.extension().string())).string();
        }
        r.saveScreenshot(path);
        while (!screenshotFrames_.empty() && screenshotFrames_.back() <= Time::frameCount()) screenshotFrames_.pop_back();
    }
    r.present();
}

// Runs the same steps for meshes, cameras and lights: find the entry, drop a dead owner's item,
// stamp, create the item if missing, overwrite its settings, then release what was not seen.
// Nothing flows back from the renderer's settings, so the components decide.
void RenderSystem::syncScene(State& st, Renderer& r, long stamp) {
    for (MeshRenderer* mr : findObjectsOfType<MeshRenderer>()) {
        auto& e = st.objects[mr];
        renew(e, mr->lifeToken(), [&](uint64_t h) {
            if (r.object(unpack<ObjectId>(h))) r.destroyObject(unpack<ObjectId>(h));
        });
        e.seen = stamp;
        // A new entry's handle is 0, which finds nothing and leads to creation, as does a handle
        // the renderer no longer holds.
        ObjectDef* o = r.object(unpack<ObjectId>(e.handle));
        if (!o) {
            e.handle = pack(r.createObject({.name = mr->name()}));
            o = r.object(unpack<ObjectId>(e.handle));
        }
        mr->engineId = e.handle;
        o->mesh = mr->mesh.asset ? meshFor(st, r, mr->mesh.asset) : MeshId{};
        o->materials.clear();
        // A missing material is pushed as null, so the ones after it keep their slots.
        for (const auto& m : mr->materials) o->materials.push_back(materialFor(st, r, m.asset));
        o->transform = mr->transform().localToWorldMatrix();
        // Without a mesh there is nothing to draw, so the object is hidden however the component
        // is set.
        o->visible = mr->isActiveAndEnabled() && o->mesh;
        o->castShadows = mr->castShadows;
        o->receiveShadows = mr->receiveShadows;
        o->drawDistance = mr->drawDistance;
        o->lods.clear();
        // The far mesh needs both an asset and a distance above 0; otherwise the object keeps its
        // main mesh alone.
        if (mr->farMesh.asset && mr->farDistance > 0)
            o->lods.push_back({meshFor(st, r, mr->farMesh.asset), mr->farDistance});
        o->layer = mr->gameObject().layer();
    }
    releaseDead(st.objects, stamp, [&](uint64_t h) { r.destroyObject(unpack<ObjectId>(h)); });

    for (Camera* c : findObjectsOfType<Camera>()) {
        auto& e = st.cameras[c];
        renew(e, c->lifeToken(), [&](uint64_t h) {
            if (r.camera(unpack<CameraId>(h))) r.destroyCamera(unpack<CameraId>(h));
        });
        e.seen = stamp;
        CameraDef* d = r.camera(unpack<CameraId>(e.handle));
        if (!d) {
            e.handle = pack(r.createCamera({}));
            d = r.camera(unpack<CameraId>(e.handle));
        }
        *d = cameraDef(*c);
        // Set after the assignment above, which replaces the whole def. With no RadialBlur
        // component the effect is off, with strength 0, the centre at (0.5, 0.5) and 8 samples.
        RadialBlur* blur = c->getComponent<RadialBlur>();
        d->radialBlur = {.enabled = blur && blur->isActiveAndEnabled(),
                         .strength = blur ? blur->strength : 0, .center = blur ? blur->center : Vec2{0.5f, 0.5f},
                         .samples = blur ? blur->samples : 8};
    }
    releaseDead(st.cameras, stamp, [&](uint64_t h) { r.destroyCamera(unpack<CameraId>(h)); });

    for (Light* l : findObjectsOfType<Light>()) {
        auto& e = st.lights[l];
        renew(e, l->lifeToken(), [&](uint64_t h) {
            if (r.light(unpack<LightId>(h))) r.destroyLight(unpack<LightId>(h));
        });
        e.seen = stamp;
        LightDef* d = r.light(unpack<LightId>(e.handle));
        if (!d) {
            e.handle = pack(r.createLight({}));
            d = r.light(unpack<LightId>(e.handle));
        }
        // Indexed by the number behind the light's kind, so the order must match that enum: 0
        // directional, 1 point, 2 spot. A new kind needs its entry here.
        static constexpr LightType kTypes[] = {LightType::Directional, LightType::Point, LightType::Spot};
        *d = {.name = l->name(), .type = kTypes[static_cast<int>(l->kind)], .color = l->color,
              .intensity = l->intensity, .range = l->range, .spotAngle = l->spotAngle,
              .position = l->transform().position(), .rotation = l->transform().rotation(),
              .enabled = l->isActiveAndEnabled(), .shadows = l->shadows, .flareSize = l->flareSize};
    }
    releaseDead(st.lights, stamp, [&](uint64_t h) { r.destroyLight(unpack<LightId>(h)); });

}

namespace {

// A level by name ("Medium") or index ("1"); -1 when it is neither.
int parseQualityLevel(const std::string& text) {
    const auto& levels = qualityLevels();
    // Names are tried first and must match exactly, capitals included.
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].name == text) return static_cast<int>(i);
    // A single digit below the level count: with three levels "2" gives 2, while "3" and "10" are
    // refused.
    if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + static_cast<int>(levels.size()))
        return text[0] - '0';
    return -1;
}

// The flag wins; else the saved "GraphicsApi" ("OpenGL" or "OpenGLES").
bool wantsGles(const AppConfig& cfg) {
    if (cfg.gles) return true;
    // With nothing saved this yields "OpenGL", so a first run gets no warning.
    std::string api = Store::getString(kGraphicsApiKey, "OpenGL");
    if (api == "OpenGLES") return true;
    if (api != "OpenGL")
        log::warning("render: saved \"", kGraphicsApiKey, "\" is \"", api,
                     "\", not \"OpenGL\" or \"OpenGLES\"; using OpenGL");
    return false;
}

// Tries the wanted context, and after a failed ES one tries desktop GL once. Null means no window
// could be made; the caller then goes headless.
std::unique_ptr<Window> openWindow(const AppConfig& cfg) {
    WindowDef def{.width = cfg.width, .height = cfg.height, .fullscreen = cfg.fullscreen,
                  .hidden = cfg.headless, .gles = wantsGles(cfg)};
    std::unique_ptr<Window> w = Window::create(def);
    if (!w && def.gles) {
        log::warning("render: no OpenGL ES 3.0 context; trying OpenGL 3.3 core");
        def.gles = false;
        w = Window::create(def);
    }
    return w;
}

}  // namespace

namespace {
// Shared by the whole process: the render hook sets it at start and puts it back to true at
// shutdown.
bool gTexturePixelsKept = true;
}  // namespace

void setTexturePixelsKept(bool kept) { gTexturePixelsKept = kept; }
bool texturePixelsKept() { return gTexturePixelsKept; }

void addRenderAppHook() {
    AppHooks::add({.name = "render",
                   .start = [](const AppConfig& cfg) {
                       registerRenderComponents();
                       RenderSystem& rs = RenderSystem::get();
                       int asked = -1;
                       // Checked before a window is opened, so a mistyped level ends the start
                       // early. Without the flag `asked` stays -1.
                       if (!cfg.quality.empty() && (asked = parseQualityLevel(cfg.quality)) < 0) {
                           log::error("--quality \"", cfg.quality, "\" is not a quality level (Low, Medium, High or 0-",
                                      qualityLevels().size() - 1, ")");
                           return false;
                       }
                       std::unique_ptr<Window> w;
                       // Headless runs draw only when a screenshot is wanted, offscreen.
                       if (!cfg.headless || !cfg.screenshot.empty()) {
                           // SDL reads this variable when its video part starts, so it must be set
                           // before the window is created; the 1 replaces a value already set.
                           if (cfg.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
                           w = openWindow(cfg);
                       }
                       std::unique_ptr<Renderer> r = w ? Renderer::createGl(*w) : nullptr;
                       if (!r) {
                           if (!cfg.headless) log::warning("render: no GL window; drawing headless");
                           // Also reached when the window opened but the GL renderer failed;
                           // dropping the window keeps attach() from routing its events to input.
                           w.reset();
                           r = Renderer::createHeadless(cfg.width, cfg.height);
                       }
                       // Asked before attach(), which applies the request and resets it to -1.
                       bool gameChose = rs.requestedQualityLevel() >= 0;
                       rs.attach(std::move(w), std::move(r));
                       Renderer& ren = *rs.renderer();
                       // The command line beats the game's choice, which attach() has already
                       // applied; the automatic choice comes last and is skipped for the headless
                       // renderer.
                       if (asked >= 0) {
                           ren.setQualityLevel(asked);
                           log::info("render: quality \"", ren.quality().name, "\", as --quality asked");
                       } else if (gameChose) {
                           log::info("render: quality \"", ren.quality().name, "\", as the game set it");
                       } else if (!ren.headless()) {
                           StartQuality q = startQuality(ren.backend().rendererName());
                           ren.setQualityLevel(q.level);
                           log::info("render: quality \"", ren.quality().name, "\": ", q.reason);
                       }
                       if (!cfg.screenshot.empty()) rs.requestScreenshot(cfg.screenshot, cfg.screenshotFrames);
                       // Must follow attach(), whose call to detach() would throw the new report
                       // away.
                       if (!cfg.frameReport.empty()) rs.recordFrames(cfg.frameReport);
                       rs.setDrawScene(!cfg.headless || !cfg.screenshot.empty());
                       // A run that draws nothing reads no texture's pixels (megabytes of ground).
                       setTexturePixelsKept(!cfg.headless || !cfg.screenshot.empty() || !cfg.frameReport.empty());
                       World::get().addSystem(&rs);
                       return true;
                   },
                   .shutdown = [] {
                       RenderSystem::get().detach();
                       // Back to the default, so a later start in the same process does not
                       // inherit this run's choice.
                       setTexturePixelsKept(true);
                   },
                   .pump = [] { return RenderSystem::get().pumpEvents(); }});
}

}  // namespace eng::render

namespace eng {

using render::RenderSystem;

// The first active camera tagged "MainCamera" wins; failing that, the first active one; null when
// none is active.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : findObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

namespace {
// A throwaway camera for one look-up, which the caller must destroy. It works before the first
// sync and in runs where cameras are not synced, and is gone before render() could draw it.
render::CameraId tempCamera(const Camera& c, render::Renderer& r) {
    return r.createCamera(render::cameraDef(c));
}
}  // namespace

Vec3 Camera::screenPointToRayDirection(Vec2 pixel) const {
    render::Renderer* r = RenderSystem::get().renderer();
    // Without a renderer there is no screen to measure against, so the view direction stands in.
    if (!r) return transform().forward();
    render::CameraId id = tempCamera(*this, *r);
    Vec3 d = r->screenPointToRay(id, pixel).direction;
    r->destroyCamera(id);
    return d;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    render::Renderer* r = RenderSystem::get().renderer();
    if (!r) return {};
    render::CameraId id = tempCamera(*this, *r);
    Vec3 p = r->worldToScreenPoint(id, world);
    r->destroyCamera(id);
    return p;
}

Vec2 Camera::screenToViewportPoint(Vec2 pixel) const {
    render::Renderer* r = RenderSystem::get().renderer();
    // A zero size would divide by zero below.
    if (!r || r->width() <= 0 || r->height() <= 0) return {};
    float x = pixel.x / static_cast<float>(r->width()), y = pixel.y / static_cast<float>(r->height());
    // The viewport is held as fractions of the screen. On 800 x 600 with the right half as
    // viewport, pixel (600, 300) is (0.75, 0.5) of the screen and becomes (0.5, 0.5). Pixels
    // outside the viewport fall outside 0 to 1.
    return {(x - viewportPosition.x) / viewportSize.x, (y - viewportPosition.y) / viewportSize.y};
}

int Quality::levelCount() { return static_cast<int>(render::qualityLevels().size()); }

std::string Quality::name(int level) {
    // An unknown level gives an empty name rather than reading past the list.
    if (level < 0 || level >= levelCount()) return {};
    return render::qualityLevels()[static_cast<size_t>(level)].name;
}

void Quality::set(int level, bool applyExpensiveChanges) {
    RenderSystem::get().requestQualityLevel(level, applyExpensiveChanges);
}

int Quality::current() {
    RenderSystem& rs = RenderSystem::get();
    if (const render::Renderer* r = rs.renderer()) return r->qualityLevel();
    // Before a renderer exists, answers with the level waiting for attach(), or else the richest,
    // which is also what startQuality() picks for a GPU.
    return rs.requestedQualityLevel() >= 0 ? rs.requestedQualityLevel() : levelCount() - 1;
}

// Creates the renderer's system if there is none yet. Without a renderer the call has no effect
// and is not remembered; the same goes for stop() and clear().
void ParticleSystem::play() { if (auto* p = render::systemFor(*this)) p->play(); }
void ParticleSystem::stop() { if (auto* p = render::systemFor(*this)) p->stop(); }
void ParticleSystem::clear() { if (auto* p = render::systemFor(*this)) p->clear(); }
bool ParticleSystem::isPlaying() const {
    auto* p = render::systemFor(*this);
    // Without a renderer, answers what the system would do once created.
    return p ? p->isPlaying() : playOnAwake;
}
void ParticleSystem::emit(int count) {
    render::ParticleSystem* p = render::systemFor(*this);
    if (!p) return;
    // render() leaves an idle system's pose alone, so it may be out of date: one moved from x = 0
    // to x = 5 while idle would otherwise emit at 0.
    if (render::idleParticles(*p)) p->setTransform(transform().position(), transform().rotation());
    p->emit(count);
}
void ParticleSystem::setEmissionEnabled(bool on) {
    // Kept in the component as well, so a system created later starts with it through
    // particleDef().
    emission_ = on;
    if (auto* p = render::systemFor(*this)) p->setEmissionEnabled(on);
}
void ParticleSystem::setRateOverTime(float perSecond) {
    // A negative rate counts as none: -5 is stored as 0.
    rate_ = perSecond < 0 ? 0 : perSecond;
    if (auto* p = render::systemFor(*this)) p->setEmissionRate(rate_);
}
void ParticleSystem::setStartColor(Color c) {
    startColor_ = c;
    if (auto* p = render::systemFor(*this)) p->setStartColor(c);
}
int ParticleSystem::particleCount() const {
    auto* p = render::systemFor(*this);
    return p ? p->particleCount() : 0;
}

}  // namespace eng
