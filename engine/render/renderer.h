#pragma once
// The renderer: GPU resources, the objects, cameras and lights of the world, and one frame of
// drawing. Two back ends behind the same API: OpenGL (3.3 core, or GLES 3 on Android; the GL
// used is the common subset) and headless (no GL; counts draw calls and keeps what a test needs).
//
// A frame: the game updates objects, cameras, lights and particle systems, the UI records its
// 2D items in canvas(), then render() draws every enabled camera in depth order (lowest first)
// and the canvas on top, and present() shows it. readPixels() / saveScreenshot() read the frame
// last drawn.
//
// Handles stay valid until destroyed; a destroyed handle looks up as null.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_data.h"
#include "platform/mesh_data.h"

namespace eng::render {

class Window;
class RenderBackend;

enum class MeshUsage { Static, Dynamic };  // Dynamic: updated often (skid marks)

enum class TextureFormat { Rgba8, Alpha8 };  // Alpha8: one coverage byte per pixel, white colour

struct TextureDef {
    bool mipmaps = true;
    bool repeat = true;   // false: clamp to edge
    bool linear = true;   // false: nearest (pixel art, test patterns)
};

/// A cheaper mesh drawn in place of an object's own from `distance` on.
struct LodDef {
    MeshId mesh;          // same sub-mesh slots as the object's mesh
    float distance = 0;   // m from the camera to the object's bounds, see QualityDef::detailDistance
};

/// A drawn mesh with one material per sub-mesh (the renderer of a scene object).
struct ObjectDef {
    std::string name = "Object";          // for log lines
    MeshId mesh;
    std::vector<MaterialRef> materials;   // slot i draws sub-mesh i; missing slots reuse the last
    Mat4 transform = Mat4::identity();    // local to world
    bool visible = true;
    bool castShadows = true;
    bool receiveShadows = true;
    int layer = 0;                        // 0..31, see CameraDef::cullingMask
    std::vector<LodDef> lods;             // nearest first; the farthest one passed is drawn
    float drawDistance = 0;               // m to the bounds beyond which nothing is drawn; 0: any
    long drawnInFrame = 0;                // set by render(): the last framesRendered() a camera view drew it in
};

enum class ClearMode { Sky, SolidColor, DepthOnly, Nothing };

/// Full-screen radial blur after the camera's view (the nitro effect).
struct RadialBlurDef {
    bool enabled = false;
    float strength = 0.15f;    // fraction of the way to the centre the blur reaches
    Vec2 center{0.5f, 0.5f};   // viewport uv, (0, 0) top-left
    int samples = 8;           // taps, 2..16
};

struct CameraDef {
    std::string name = "Camera";
    Vec3 position;
    Quat rotation;               // looks along rotation * +z
    float fieldOfView = 60;      // vertical, degrees
    float nearClip = 0.3f;       // m
    float farClip = 1000;        // m
    float depth = 0;             // draw order, lowest first
    bool enabled = true;
    Rect viewport{0, 0, 1, 1};   // fraction of the drawable, (0, 0) top-left
    ClearMode clear = ClearMode::Sky;
    Color clearColor{0.2f, 0.3f, 0.45f, 1};
    uint32_t cullingMask = 0xffffffffu;  // bit n draws objects on layer n
    RadialBlurDef radialBlur;
};

enum class LightType { Directional, Point, Spot };

struct LightDef {
    std::string name = "Light";
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;       // m, point and spot
    float spotAngle = 40;   // degrees, full cone, spot
    Vec3 position;
    Quat rotation;          // shines along rotation * +z (directional, spot)
    bool enabled = true;
    bool shadows = false;   // directional only: the first enabled shadowed one is the sun
    float flareSize = 0;    // m, point and spot: a glow drawn at the lamp while it shines
};

struct FogDef {
    bool enabled = false;
    Color color{0.7f, 0.75f, 0.8f, 1};
    float start = 60;   // m, linear fog
    float end = 400;
};

/// A cloud layer painted on the sky dome from a tiling density texture.
struct CloudsDef {
    TextureId texture;                  // density in red, 0 clear .. 1 thick; none: no clouds
    float cover = 0.4f;                 // 0..1, share of the sky the clouds cover
    float scale = 0.3f;                 // texture repeats per unit of the sky plane (more: smaller clouds)
    Vec2 wind{0.004f, 0.0015f};         // texture offset per second
    Color color{1, 1, 1, 1};            // sunlit tops
    Color shade{0.7f, 0.74f, 0.82f, 1}; // undersides
};

struct SkyDef {
    Color top{0.25f, 0.45f, 0.8f, 1};
    Color horizon{0.75f, 0.82f, 0.9f, 1};
    Color ground{0.35f, 0.33f, 0.3f, 1};
    float sunSize = 1;                  // the sun disc and its glow; 0: none
    CloudsDef clouds;
};

/// Distant land drawn round the sky's horizon, behind everything: two ridges of hills,
/// dunes or mountains (with snow on their tops), their feet fading into the fog colour.
enum class HorizonShape { None, Hills, Dunes, Mountains };
struct HorizonDef {
    HorizonShape shape = HorizonShape::None;
    float height = 4;                        // degrees above the horizon of the highest ridge
    Color nearColor{0.3f, 0.42f, 0.3f, 1};   // the nearer ridge
    Color farColor{0.5f, 0.6f, 0.68f, 1};    // the farther, hazier one
    float snow = 0;                          // share of a ridge's height, from the top, that is snow
    uint32_t seed = 1;
    bool operator==(const HorizonDef&) const = default;
};

struct ShadowDef {
    int mapSize = 1024;      // texels
    float distance = 60;     // m in front of the shadow camera that is covered
    float strength = 0.75f;  // 0 none .. 1 black
    float bias = 0.0015f;
};

struct EnvironmentDef {
    Color ambientSky{0.45f, 0.5f, 0.6f, 1};
    Color ambientGround{0.25f, 0.23f, 0.2f, 1};
    FogDef fog;
    SkyDef sky;
    HorizonDef horizon;
    ShadowDef shadows;
};

enum class ShadowMode { Off, Blob, Map };  // Blob: a soft dark patch under small objects

/// How a level smooths edges: not at all, by a post pass over the finished 3D (FXAA, at the
/// views' own size, before a scaled view is stretched), or by multisampling.
enum class AntiAlias { None, Fxaa, Msaa };

/// What a quality level turns on; levels go from the cheapest (0) to the richest. Every level
/// draws mipmapped textures with trilinear filtering; `anisotropy` adds anisotropic filtering
/// where the GL has it.
struct QualityDef {
    std::string name = "High";
    ShadowMode shadows = ShadowMode::Map;  // the sun's shadows (when the sun casts any)
    int shadowMapSize = 1024;              // texels, ShadowMode::Map
    int anisotropy = 1;                    // max anisotropic filtering, 1: none
    float renderScale = 1;                 // 3D views, see Renderer::setRenderScale
    AntiAlias antiAlias = AntiAlias::None;
    int msaaSamples = 4;                   // AntiAlias::Msaa
    float particleFraction = 1;            // share of each system's particles drawn, 0..1
    int blurSamples = 8;                   // most taps of a camera's radial blur; 0: no blur
    int maxLocalLights = 8;                // point and spot lights per view, nearest first
    bool skyDome = true;                   // false: sky cameras clear to one sky colour
    bool clouds = true;                    // the sky dome's cloud layer and sun disc
    float detailDistance = 1;              // scales every LodDef::distance and drawDistance
};

/// The built-in levels, cheapest first: "Low" (software GL and phone-class GPUs: the 3D at
/// half size stretched with filtering under a full-size canvas, blob shadows, half the
/// particles, a plain sky with its horizon, cheaper meshes and fewer far objects sooner),
/// "Medium" (the 3D at half size smoothed by FXAA before it is stretched, blob shadows,
/// 4x anisotropy, the sky dome with clouds, far meshes and draw distances at 0.8), "High"
/// (full size, 4x multisampling, the shadow map, 8x anisotropy).
const std::vector<QualityDef>& qualityLevels();

/// What one render() did.
struct FrameStats {
    int drawCalls = 0;        // every draw: shadow, scene, sky, particles, effects and canvas
    int shadowDrawCalls = 0;
    int sceneDrawCalls = 0;   // meshes in camera views
    int particleDrawCalls = 0;
    int canvasDrawCalls = 0;
    int postDrawCalls = 0;    // sky, radial blur, FXAA and upscale passes
    int blobShadows = 0;      // blob shadow quads (one draw call per view that has any)
    int stateChanges = 0;     // shader, texture, mesh or material switches between the scene's
                              // consecutive draws, one per particle batch and one per pass
    long triangles = 0;
    int visibleObjects = 0;
    int particles = 0;
    int cameras = 0;
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit
};

class Renderer {
public:
    /// Draws into `window`'s GL context; null (with a log line) when the GL set-up fails.
    static std::unique_ptr<Renderer> createGl(Window& window);
    /// No GL: a frame of `width` x `height` pixels that is only counted.
    static std::unique_ptr<Renderer> createHeadless(int width = 1280, int height = 720);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool headless() const;
    /// Drawable size in pixels (follows window resizes).
    int width() const;
    int height() const;

    // ---- Meshes ----
    MeshId createMesh(const MeshData& data, MeshUsage usage = MeshUsage::Static);
    /// Replaces the whole mesh (at most once per frame for dynamic meshes).
    void updateMesh(MeshId id, const MeshData& data);
    void destroyMesh(MeshId id);
    bool meshExists(MeshId id) const;
    /// Local bounds; a dynamic mesh can override them (skid marks: never culled).
    Bounds meshBounds(MeshId id) const;
    void setMeshBounds(MeshId id, const Bounds& b);
    int meshSubMeshCount(MeshId id) const;

    // ---- Textures ----
    TextureId createTexture(const TextureData& data, const TextureDef& def = {});
    /// Alpha8 from one byte per pixel (glyph atlases), row 0 at the top.
    TextureId createAlphaTexture(int width, int height, const uint8_t* coverage,
                                 const TextureDef& def = {});
    /// Replaces the pixels (same or new size).
    void updateTexture(TextureId id, const TextureData& data);
    /// Loads a PNG; a missing or bad file logs and gives the checker texture.
    TextureId loadTexture(const std::string& path, const TextureDef& def = {});
    void destroyTexture(TextureId id);
    bool textureExists(TextureId id) const;
    Vec2 textureSize(TextureId id) const;
    TextureId whiteTexture() const { return white_; }
    /// Magenta and black squares: what a missing texture looks like.
    TextureId checkerTexture() const { return checker_; }

    // ---- Objects ----
    ObjectId createObject(const ObjectDef& def);
    void destroyObject(ObjectId id);
    /// The live definition (edit it in place), or null when destroyed.
    ObjectDef* object(ObjectId id);
    const ObjectDef* object(ObjectId id) const;

    // ---- Cameras ----
    CameraId createCamera(const CameraDef& def);
    void destroyCamera(CameraId id);
    CameraDef* camera(CameraId id);
    /// Ray from a camera through a drawable pixel (origin top-left).
    Ray screenPointToRay(CameraId id, Vec2 pixel) const;
    /// A world point in drawable pixels (origin top-left) and metres in front of the camera.
    Vec3 worldToScreenPoint(CameraId id, Vec3 world) const;

    // ---- Lights and environment ----
    LightId createLight(const LightDef& def);
    void destroyLight(LightId id);
    LightDef* light(LightId id);
    EnvironmentDef& environment() { return environment_; }

    // ---- Particles ----
    ParticlesId createParticles(const ParticleDef& def);
    void destroyParticles(ParticlesId id);
    ParticleSystem* particles(ParticlesId id);
    /// Advances every particle system by `dt` seconds of game time; with `drawn` false
    /// (nothing will draw them) only their clocks (ParticleSystem::advanceUnseen).
    void simulate(float dt, bool drawn = true);

    // ---- 2D ----
    /// The 2D list of the frame being built; drawn over every camera by render().
    CanvasRenderer& canvas() { return canvas_; }

    /// Fraction (0.25..1) of the drawable size the 3D views are drawn at before being
    /// stretched to fill it; the canvas always draws at full size. Multiplies the quality
    /// level's own scale. The stretch is a full-screen copy, so on software GL it only pays
    /// below about 0.6.
    void setRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }
    float renderScale() const { return renderScale_; }

    // ---- Quality ----
    /// Applies qualityLevels()[level] (clamped to the list) from the next frame on.
    /// `applyExpensiveChanges` false leaves the anisotropic filtering as it is (every texture
    /// would be touched) until a later call with true. A new renderer starts at the richest level.
    void setQualityLevel(int level, bool applyExpensiveChanges = true);
    int qualityLevel() const { return qualityLevel_; }
    const QualityDef& quality() const { return quality_; }

    // ---- Frame ----
    /// Draws the frame, then begins a new canvas at the current drawable size.
    void render();
    /// Shows the frame (GL: swaps buffers). Read pixels before this.
    void present();
    /// Waits until the frame is fully drawn (benchmarks; offscreen swaps do not wait).
    void finish();
    const FrameStats& stats() const { return stats_; }
    /// render() calls so far; an object drawn in the last one has drawnInFrame equal to it.
    long framesRendered() const { return framesRendered_; }
    /// Pixels of the frame last drawn, row 0 at the top. Headless: false.
    bool readPixels(TextureData& out);
    /// readPixels() to a PNG; logs and returns false on failure.
    bool saveScreenshot(const std::string& path);

    /// The back end, for the engine's own tests and tools.
    RenderBackend& backend() { return *backend_; }

private:
    explicit Renderer(std::unique_ptr<RenderBackend> backend);
    struct Impl;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<Impl> impl_;
    EnvironmentDef environment_;
    CanvasRenderer canvas_;
    FrameStats stats_;
    long framesRendered_ = 0;
    TextureId white_, checker_;
    float renderScale_ = 1;
    int qualityLevel_ = 0;
    QualityDef quality_;
};

}  // namespace eng::render
