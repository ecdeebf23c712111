#pragma once
// Rendering as the game sees it: cameras, mesh renderers with materials, lights, particle
// systems and the radial-blur camera effect, as components on scene objects; meshes, textures
// and materials as assets. The engine draws the active scene after every frame (after the
// after-frame calls), cameras in depth order, the UI on top.
//
// Assets by path (AssetRef fields or Assets::load<T>):
//   Mesh:     "mesh:box", "mesh:plane", "mesh:sphere", "mesh:cylinder", "mesh:cone",
//             "mesh:wheel", "mesh:truck", "mesh:tree", "mesh:barrier", "mesh:trafficcone",
//             "mesh:arrowboard", with numeric options: "mesh:box?x=2&y=1&z=4",
//             "mesh:wheel?radius=0.4&width=0.3".
//   Texture:  a PNG path under the content folder ("textures/board.png"), or "texture:white",
//             "texture:checker", "texture:dot". A missing file logs and shows the checker.
//   Material: "material:<Shader>?r=1&g=0&b=0&a=1&texture=<texture path>", Shader one of
//             Standard, Unlit, Transparent, Particle, Sky (unknown: Standard, with a log line).
// Every asset loaded by path is shared; MeshRenderer::material() gives the renderer its own
// copy first (changing it changes only that renderer), sharedMaterial() does not.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace eng {

/// Geometry, CPU side. Setting the streams marks the mesh changed; the engine uploads a
/// changed mesh once, before the next draw. Winding: clockwise front faces.
class Mesh {
public:
    static constexpr const char* kAssetKind = "mesh";
    std::string name = "Mesh";
    void markDynamic() { dynamic_ = true; }
    bool dynamic() const { return dynamic_; }
    void setVertices(std::vector<Vec3> v) { vertices_ = std::move(v); ++version_; }
    void setNormals(std::vector<Vec3> v) { normals_ = std::move(v); ++version_; }
    void setTangents(std::vector<Vec4> v) { tangents_ = std::move(v); ++version_; }
    void setColors32(std::vector<uint32_t> rgba) { colors_ = std::move(rgba); ++version_; }  // 0xAABBGGRR
    void setUv(std::vector<Vec2> v) { uv_ = std::move(v); ++version_; }
    void setTriangles(std::vector<uint32_t> t, int subMesh = 0);
    /// In-place write access to one stream, for a dynamic mesh that changes a few entries at a
    /// time: counts as a change. The caller keeps the streams' lengths consistent.
    std::vector<Vec3>& editVertices() { ++version_; return vertices_; }
    std::vector<Vec3>& editNormals() { ++version_; return normals_; }
    std::vector<Vec4>& editTangents() { ++version_; return tangents_; }
    std::vector<uint32_t>& editColors32() { ++version_; return colors_; }
    std::vector<Vec2>& editUv() { ++version_; return uv_; }
    std::vector<uint32_t>& editTriangles(int subMesh = 0);
    /// Bounds for culling; a huge box (size 10000) is never culled.
    void setBounds(Vec3 centre, Vec3 size) { boundsCentre_ = centre; boundsSize_ = size; hasBounds_ = true; ++version_; }
    /// Empties every stream.
    void clear();
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec4>& tangents() const { return tangents_; }
    const std::vector<uint32_t>& colors32() const { return colors_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<std::vector<uint32_t>>& subMeshes() const { return triangles_; }
    int subMeshCount() const { return static_cast<int>(triangles_.size()); }
    bool hasBounds() const { return hasBounds_; }
    Vec3 boundsCentre() const { return boundsCentre_; }
    Vec3 boundsSize() const { return boundsSize_; }
    /// Changes so far; the engine compares it with what it uploaded.
    uint64_t version() const { return version_; }

private:
    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec4> tangents_;
    std::vector<uint32_t> colors_;
    std::vector<Vec2> uv_;
    std::vector<std::vector<uint32_t>> triangles_;
    Vec3 boundsCentre_, boundsSize_;
    bool hasBounds_ = false;
    bool dynamic_ = false;
    uint64_t version_ = 1;
};

/// A texture file's pixels being decoded on the engine's loader threads (engine side).
struct PendingPixels;

/// An image. Pixels are RGBA bytes, row 0 at the top.
class Texture {
public:
    static constexpr const char* kAssetKind = "texture";
    std::string name = "Texture";
    int width = 0, height = 0;
    /// Read through pixels(): a texture file's pixels come in from a loader thread.
    std::vector<uint8_t> rgba;
    /// The pixels, waiting for the loader when they are still being decoded (the size is
    /// known at once). A file whose pixels turn out bad is logged then and becomes the
    /// magenta checker, size and all.
    const std::vector<uint8_t>& pixels();
    std::shared_ptr<PendingPixels> pending;
    /// Loaded for its size only, its pixels left out: a headless run that draws nothing.
    bool pixelsLeftOut = false;
    /// Opaque number the engine uses to find its GPU copy (0: not uploaded yet).
    uint64_t engineId = 0;
};

struct Material {
    static constexpr const char* kAssetKind = "material";
    std::string name = "Material";
    std::string shader = "Standard";  // Standard, Unlit, Transparent, Particle, Sky
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;  // null: plain white
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    Color emission = Color::black();
};

/// A view of the scene; looks along its object's forward (+z).
class Camera : public Component {
    ENG_COMPONENT(Camera)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;         // lower draws first
    Vec2 viewportPosition{0, 0};  // fraction of the screen, (0, 0) top-left
    Vec2 viewportSize{1, 1};
    bool clearToSky = true;  // false: clear to backgroundColor
    Color backgroundColor{0.2f, 0.3f, 0.45f, 1};
    uint32_t cullingMask = 0xffffffffu;
    static void reflect(FieldList<Camera>& r);
    /// The first enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();
    /// Ray through a screen pixel (origin top-left).
    Vec3 screenPointToRayDirection(Vec2 pixel) const;
    /// Screen pixel (origin top-left) and depth in metres of a world point.
    Vec3 worldToScreenPoint(Vec3 world) const;
    /// Screen pixel to viewport fraction (0..1, origin top-left).
    Vec2 screenToViewportPoint(Vec2 pixel) const;
};

/// Draws a mesh with one material per sub-mesh. Hidden with its object or when disabled.
class MeshRenderer : public Component {
    ENG_COMPONENT(MeshRenderer)
public:
    AssetRef<Mesh> mesh;
    std::vector<AssetRef<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    /// A plainer mesh (same material slots) drawn from `farDistance` m on; none: always `mesh`.
    AssetRef<Mesh> farMesh;
    float farDistance = 0;
    /// m beyond which nothing is drawn; 0: any distance. Both distances shrink at the cheaper
    /// quality levels.
    float drawDistance = 0;
    static void reflect(FieldList<MeshRenderer>& r);
    /// The first slot's material, copied for this renderer on first use.
    Material* material();
    /// Every slot, each copied for this renderer on first use. A material this renderer did
    /// not copy or make itself (a shared asset, or the copy a clone of its object brought
    /// along from the original) is copied again, so an edit never reaches another renderer.
    std::vector<Material*> materialArray();
    /// Replaces every slot with shared materials (not copied).
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    std::shared_ptr<Material> sharedMaterial(int slot = 0) const;
    void setMesh(std::shared_ptr<Mesh> m) { mesh.asset = std::move(m); mesh.path.clear(); }
    /// Whether a camera's view drew it in the last frame rendered (shadows aside); false until
    /// then and while the scene is not drawn at all (headless). Work that only shows on screen
    /// can wait while it is false.
    bool isVisible() const { return engineVisible; }
    /// Engine bookkeeping (render object handle, visibility), not for game code.
    uint64_t engineId = 0;
    bool engineVisible = false;

private:
    std::vector<std::weak_ptr<Material>> own_;  // the materials this renderer made (not copied with it)
};

enum class LightKind { Directional, Point, Spot };
template <>
struct EnumNames<LightKind> {
    static constexpr std::array<std::string_view, 3> names{"Directional", "Point", "Spot"};
};

/// A light at its object's position, shining along its forward.
class Light : public Component {
    ENG_COMPONENT(Light)
public:
    LightKind kind = LightKind::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;      // m
    float spotAngle = 40;  // degrees, full cone
    bool shadows = false;  // directional only
    float flareSize = 0;   // m: a soft glow drawn round the lamp while it shines; 0: none
    static void reflect(FieldList<Light>& r);
    uint64_t engineId = 0;
};

enum class ParticleSpace { Local, World };
template <>
struct EnumNames<ParticleSpace> {
    static constexpr std::array<std::string_view, 2> names{"Local", "World"};
};

/// A particle emitter at its object, emitting along its forward.
class ParticleSystem : public Component {
    ENG_COMPONENT(ParticleSystem)
public:
    // Authored settings, read when the system is first drawn.
    int maxParticles = 256;
    bool looping = true;
    float duration = 5;
    bool playOnAwake = true;
    float startLifetime = 1.5f;
    float startSpeed = 3;
    float startSize = 0.5f;
    float endSizeScale = 2;
    float endAlpha = 0;                 // alpha multiplier at the end of a particle's life
    Color endTint = Color::white();     // colour multiplier at the end of life
    float sizeVariation = 0;            // 0..1, each particle's size +- this share
    float lifetimeVariation = 0;        // 0..1
    float speedVariation = 0;           // 0..1
    float stretch = 0;                  // s of motion a particle is drawn long (sparks); 0: square
    float drag = 0;                     // 1/s
    float shapeRadius = 0.1f;           // m, spawn disc radius
    float coneAngle = 25;
    Vec3 gravity{0, 0, 0};
    ParticleSpace simulationSpace = ParticleSpace::World;
    AssetRef<Material> material;
    static void reflect(FieldList<ParticleSystem>& r);

    void play();
    void stop();
    void clear();
    bool isPlaying() const;
    void emit(int count);
    bool emissionEnabled() const { return emission_; }
    void setEmissionEnabled(bool on);
    float rateOverTime() const { return rate_; }
    void setRateOverTime(float perSecond);
    Color startColor() const { return startColor_; }
    void setStartColor(Color c);
    int particleCount() const;
    uint64_t engineId = 0;
    // Authored initial values of the runtime settings.
    bool emission_ = true;
    float rate_ = 10;
    Color startColor_ = Color::white();
};

/// The radial-blur image effect of the camera on the same object.
class RadialBlur : public Component {
    ENG_COMPONENT(RadialBlur)
public:
    float strength = 0.15f;  // fraction of the way to the centre
    int samples = 8;
    Vec2 center{0.5f, 0.5f};
    static void reflect(FieldList<RadialBlur>& r);
};

/// The look of the world round a track for one setting ("hills", "desert", "snow"): sky,
/// clouds, the distant horizon, fog that matches the sky, the sun and ambient light, and the
/// tint of the ground materials, read from content/environments/<setting>.json when the
/// object is created (that file also lists the setting's props, for the track tools). One per
/// scene; its sun is the scene's first directional light (made when there is none). A missing
/// or bad file, or a bad field, is logged naming the file and field, and the defaults stand in.
class Environment : public Component {
    ENG_COMPONENT(Environment)
public:
    std::string setting = "hills";
    static void reflect(FieldList<Environment>& r);
    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;
    /// The props file lists of the setting by group ("trees", "bushes", "rocks",
    /// "trackside"): template paths; empty when the group is not listed.
    const std::vector<std::string>& props(const std::string& group) const;

    struct Look;  // what the file says (engine side)

private:
    std::shared_ptr<Look> look_;
};

/// The shared material of a ground surface by name: "asphalt", "kerb", "grass", "dirt",
/// "gravel", "sand", "snow" (textured from content/textures/ground/<surface>.png, which tiles)
/// and "concrete" (barriers). The scene's Environment tints them for its setting. An unknown
/// name logs once and gives the grass material. A material (and its texture) is made the first
/// time a scene asks for it.
std::shared_ptr<Material> groundMaterial(const std::string& surface);
/// The tint of a ground surface's material, now and when it is made later (white by default):
/// a setting tints every surface without loading the textures of those its track never uses.
void setGroundTint(const std::string& surface, Color tint);

/// Picks the mesh of the MeshRenderer on the same object, once it stands where it will stay
/// (its first frame), from `meshes` by a hash of its position: scenery placed from one template
/// comes in several shapes and colours, and the same spot always gets the same one. With
/// `farMeshes` (one for each of `meshes`) the renderer's far mesh is the pick's far version.
class MeshVariant : public Component {
    ENG_COMPONENT(MeshVariant)
public:
    std::vector<AssetRef<Mesh>> meshes;
    std::vector<AssetRef<Mesh>> farMeshes;
    static void reflect(FieldList<MeshVariant>& r);
    void onFirstFrame() override;
};

/// Registers the rendering components and asset loaders (the app and tests call it).
void registerRenderComponents();

/// Rendering quality levels, cheapest first ("Low", "Medium", "High"), for the settings menu;
/// the game keeps the player's choice under the saved key "GraphicLevel". At start the
/// engine picks "Low" when the GL renderer rasterises on the CPU, else the richest level, and
/// logs which and why; a level the game sets, before or after start, wins.
struct Quality {
    static int levelCount();
    /// The level's name; "" out of range.
    static std::string name(int level);
    /// Uses `level` (clamped to 0..levelCount() - 1) from the next frame. With
    /// `applyExpensiveChanges` false what touches every texture (filtering) waits for a
    /// later call with true.
    static void set(int level, bool applyExpensiveChanges = true);
    /// The level in use; before the renderer starts, the one set for it, else the richest.
    static int current();
};

}  // namespace eng
