#pragma once
// One frame as the renderer hands it to a back end: culled, sorted draw items per camera view,
// the shadow casters, the lights and environment, particle quads and the 2D list. Every draw
// call the back end makes corresponds to one entry here, so both back ends count the same.

#include <cstdint>
#include <vector>

#include "engine/render/canvas_renderer.h"
#include "engine/render/renderer.h"

namespace eng::render {

struct DrawItem {
    uint32_t meshSlot = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    ShaderKind shader = ShaderKind::Standard;
    uint32_t textureSlot = 0;  // 0: the white texture slot
    const Material* material = nullptr;
    uint32_t materialRank = 0;  // the material's place in the view's listing order (sorting)
    Mat4 world;
    bool receiveShadows = true;
    float viewDepth = 0;       // distance along the view, for sorting
    uint32_t lightMask = 0;    // bit i: ViewPlan::lights[i] reaches the object
};

/// A light as the shaders take it; colour already scaled by intensity.
struct LightData {
    Vec3 position;
    float range = 10;
    Vec3 direction{0, 0, 1};
    float cosOuter = -2;  // below -1: point light
    Color color;
};

/// Vertex of a particle quad (same layout as a mesh vertex without a normal).
struct ParticleVertex {
    Vec3 position;
    Vec2 uv;
    Color32 color;
};

struct ParticleBatch {
    uint32_t firstVertex = 0;  // into ViewPlan::particleVertices, 4 per quad
    uint32_t quadCount = 0;
    uint32_t textureSlot = 0;
    Color tint = Color::white();
    bool additive = false;     // added to what is behind (flames, sparks, light flares)
};

struct ViewPlan {
    Rect viewport;  // pixels, origin top-left
    ClearMode clear = ClearMode::Sky;
    Color clearColor;
    Mat4 view, projection, viewProjection;
    Vec3 eye;
    float farClip = 1000;
    std::vector<DrawItem> opaque;   // sorted by shader, texture, material
    std::vector<DrawItem> blended;  // far to near
    std::vector<LightData> lights;  // nearest first, at most kMaxLights
    std::vector<ParticleVertex> particleVertices;
    std::vector<ParticleBatch> particleBatches;
    std::vector<ParticleVertex> blobVertices;  // blob shadow quads, 4 per quad, drawn in one call
    RadialBlurDef radialBlur;
};

struct ShadowPlan {
    bool enabled = false;
    int mapSize = 2048;
    Mat4 lightViewProjection;
    std::vector<DrawItem> casters;
    float strength = 0.75f;
    float bias = 0.0015f;
};

struct FramePlan {
    static constexpr int kMaxLights = 8;
    int width = 0, height = 0;
    float renderScale = 1;  // 3D views draw at this fraction of the size, then stretch
    bool hasSun = false;
    Vec3 toSun{0, 1, 0};  // unit, towards the light
    Color sunColor = Color::black();
    Color ambientSky, ambientGround;
    FogDef fog;
    SkyDef sky;
    ShadowPlan shadow;
    std::vector<ViewPlan> views;  // in draw order
    const CanvasRenderer* canvas = nullptr;
    uint32_t whiteTextureSlot = 0;  // drawn where a texture is missing
    uint32_t blobTextureSlot = 0;   // soft round spot of the blob shadows (alpha)
    float blobStrength = 0.6f;      // alpha at a blob's centre
    bool skyDome = true;            // false: ClearMode::Sky clears to the sky's plain colour
    bool clouds = true;             // the dome's cloud layer and sun disc
    uint32_t horizonMeshSlot = 0;   // the horizon ring (HorizonDef), 0 indices: none
    uint32_t horizonIndexCount = 0;
    float time = 0;                 // s of simulated time, for the drifting clouds
    AntiAlias antiAlias = AntiAlias::None;
    int msaaSamples = 4;
};

}  // namespace eng::render
