#pragma once
// GLSL sources of the built-in shaders, written in the subset that compiles both as
// "#version 330 core" and as "#version 300 es". The back end prepends the version line and
// the variant defines.

namespace eng::render::shaders {

// Mesh shaders light per vertex (sun, ambient, point and spot lights, fog) so that the
// fragment stage is one texture read, one shadow tap and a fog mix: cheap enough for a
// software rasteriser at 720p (without SHADOW: one texture read and a multiply-add).
// Variants: LIT, SHADOW, FOG, PLAIN (no texture: the white one would be read for nothing).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uEye;
uniform vec4 uFog;        // start, 1 / (end - start), on, -
uniform vec3 uFogColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, range
uniform vec4 uLightDir[8];    // xyz, cos of the outer half angle (< -1: point light)
uniform vec4 uLightColor[8];
uniform mat4 uShadowVP;
uniform float uShadowStrength;
uniform float uShadowBias;
out vec2 vUv;
out vec4 vBase;     // light that shadows do not block, times the surface colour; alpha
out vec3 vSun;      // SHADOW: sunlight that shadows block, times the surface colour; else fog
#ifdef SHADOW
out vec3 vShadow;   // shadow-map coordinate and depth
out float vFog;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec4 albedo = aColor * uColor;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vec3 base = vec3(1.0);
    vec3 sun = vec3(0.0);
#ifdef LIT
    vec3 n = normalize(uNormalMat * aNormal);
    base = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPos[i].xyz - w.xyz;
        float dist = max(length(d), 0.0001);
        vec3 l = d / dist;
        float att = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
        att *= att;
        float cosOuter = uLightDir[i].w;
        if (cosOuter > -1.5)
            att *= smoothstep(cosOuter, mix(cosOuter, 1.0, 0.25), dot(-l, uLightDir[i].xyz));
        base += uLightColor[i].rgb * (max(dot(n, l), 0.0) * 0.7 + 0.3) * att;
    }
    sun = uSunColor * max(dot(n, uToSun), 0.0);
#endif
#ifdef SHADOW
    // The unshadowed part of the sun goes to the base term; the fragment stage scales the rest.
    base += sun * (1.0 - uShadowStrength);
    sun *= uShadowStrength;
    vec4 s = uShadowVP * w;  // orthographic: w is 1
    vShadow = vec3(s.xy * 0.5 + 0.5, s.z * 0.5 + 0.5 - uShadowBias);
    // Beyond the far side of the box nothing is shadowed; beyond its sides the lookup clamps
    // to the map's clear border.
    vShadow.z = min(vShadow.z, 1.0);
#endif
    float fog = 0.0;
#ifdef FOG
    fog = clamp((length(w.xyz - uEye) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
#endif
#ifdef SHADOW
    vBase = vec4(base * albedo.rgb + uEmission, albedo.a);
    vSun = sun * albedo.rgb;
    vFog = fog;
#else
    // Without a shadow tap the whole light is known here, and so is the fog: the fragment
    // stage is texel * vBase + vSun (the fog's share of the colour).
    vBase = vec4(((base + sun) * albedo.rgb + uEmission) * (1.0 - fog), albedo.a);
    vSun = uFogColor * fog;
#endif
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFragment = R"(
uniform sampler2D uTex;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uFogColor;
in vec2 vUv;
in vec4 vBase;
in vec3 vSun;
#ifdef SHADOW
in vec3 vShadow;
in float vFog;
#endif
out vec4 oColor;
void main() {
#ifdef PLAIN
    vec4 t = vec4(1.0);
#else
    vec4 t = texture(uTex, vUv);
#endif
#ifdef SHADOW
    vec3 light = vBase.rgb + vSun * texture(uShadowMap, vShadow);
    oColor = vec4(mix(t.rgb * light, uFogColor, vFog), t.a * vBase.a);
#else
    oColor = vec4(t.rgb * vBase.rgb + vSun, t.a * vBase.a);
#endif
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kDepthFragment = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// Sky dome around the eye, pinned to the far plane; the gradient is worked out per vertex.
// CLOUDS: the sun's wide glow and the clouds' fade towards the horizon also per vertex (the
// dome is fine enough for both); per pixel only the sun's small disc and one cloud read.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uRadius;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
#ifdef CLOUDS
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform vec4 uCloud;       // cover, scale, wind offset x, wind offset y
out float vCloudFade;
out float vSunLight;
out vec2 vCloudUv;
#endif
out vec3 vColor;
out vec3 vDir;
void main() {
    float y = aPos.y;
    vColor = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uGround, min(-y * 4.0, 1.0));
#ifdef CLOUDS
    float s = max(dot(aPos, uToSun), 0.0);
    vColor += uSunColor * (pow(s, 24.0 / max(uSunSize, 0.05)) * 0.35);
    vSunLight = s * 0.4;
    vCloudFade = smoothstep(0.0, 0.12, max(y, 0.0)) * 0.92;
    // The cloud layer as a flat ceiling seen from below; near the horizon, where this bends
    // fastest between the dome's rings, the clouds have faded out.
    vCloudUv = aPos.xz / (max(y, 0.0) + 0.08) * uCloud.y + uCloud.zw;
#endif
    vDir = aPos;
    vec4 p = uViewProj * vec4(uEye + aPos * uRadius, 1.0);
    gl_Position = p.xyww;
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vColor;
in vec3 vDir;
#ifdef CLOUDS
uniform sampler2D uTex;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec4 uCloud;       // cover, scale, wind offset x, wind offset y
uniform vec3 uCloudColor;
uniform vec3 uCloudShade;
uniform float uSunSize;
in float vCloudFade;
in float vSunLight;
in vec2 vCloudUv;
#endif
out vec4 oColor;
void main() {
    vec3 c = vColor;
#ifdef CLOUDS
    // The sun's hard disc with a soft rim (its glow came with the vertex colour), worked out
    // only in the blocks of pixels around it.
    float toSun = dot(vDir, uToSun);
    if (toSun > 0.99) {
        c += uSunColor * (smoothstep(1.0 - 0.00012 * uSunSize, 1.0 - 0.00006 * uSunSize,
                                     dot(normalize(vDir), uToSun)) * 3.0);
    }
    float n = texture(uTex, vCloudUv).r;
    float edge = 1.0 - uCloud.x;
    float cloud = smoothstep(edge, edge + 0.28, n) * vCloudFade;
    vec3 lit = mix(uCloudShade, uCloudColor, clamp((n - edge) * 1.2, 0.0, 0.6) + vSunLight);
    c = mix(c, lit, cloud);
#endif
    oColor = vec4(c, 1.0);
}
)";

// The horizon ring (unit directions with vertex colours), pinned to the far plane like the dome.
inline constexpr const char* kHorizonVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uRadius;
out vec3 vColor;
void main() {
    vColor = aColor.rgb;
    vec4 p = uViewProj * vec4(uEye + aPos * uRadius, 1.0);
    gl_Position = p.xyww;
}
)";

inline constexpr const char* kHorizonFragment = R"(
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

inline constexpr const char* kCanvasVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kCanvasFragment = R"(
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
#ifdef PLAIN
    oColor = vColor;
#else
    oColor = texture(uTex, vUv) * vColor;
#endif
}
)";

// A triangle that covers the viewport (draw 3 vertices, no buffers); uv 0..1 over it.
inline constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The upscale of the scaled 3D views (after FXAA, when the level has it).
inline constexpr const char* kCopyFragment = R"(
uniform sampler2D uSource;
in vec2 vUv;
out vec4 oColor;
void main() { oColor = texture(uSource, vUv); }
)";

// FXAA over the views at their own size (texel for pixel, before any stretch): edges are
// found and smoothed once per rendered pixel rather than once per window pixel, which a
// stretch to the window multiplies. The test reads the pixel and its four diagonal neighbours
// with texel fetches; only where their luma differs enough (whole blocks of pixels are no
// edge, and a software rasteriser skips a branch no pixel of its block takes) the pixel is
// blended with two texels a step along the edge each way, the direction worked out from the
// same five. Filtered reads there would cost a software rasteriser several times as much.
// uScreen: the source size in texels.
inline constexpr const char* kFxaaFragment = R"(
uniform sampler2D uSource;
uniform vec2 uScreen;
out vec4 oColor;
vec3 at(ivec2 p, ivec2 hi) { return texelFetch(uSource, clamp(p, ivec2(0), hi), 0).rgb; }
void main() {
    const vec3 toLuma = vec3(0.299, 0.587, 0.114);
    ivec2 hi = ivec2(uScreen) - 1;
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 m = at(p, hi);
    float lm = dot(m, toLuma);
    // GL rows go up: north is +y.
    float lnw = dot(at(p + ivec2(-1, 1), hi), toLuma), lne = dot(at(p + ivec2(1, 1), hi), toLuma);
    float lsw = dot(at(p + ivec2(-1, -1), hi), toLuma), lse = dot(at(p + ivec2(1, -1), hi), toLuma);
    float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
    vec3 color = m;
    // Flat areas and the small steps of texture detail (grass, asphalt) stay as they are.
    if (lmax - lmin > max(0.08, lmax * 0.125)) {
        // Along the edge, across the luma gradient; as FXAA does, the flatter the edge the
        // longer the step (up to 2 texels each way).
        vec2 dir = vec2((lsw + lse) - (lnw + lne), (lne + lse) - (lnw + lsw));
        float reduce = max((lnw + lne + lsw + lse) * 0.03125, 0.0078);
        dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-4.0), vec2(4.0)) * 0.5;
        vec2 c = vec2(p) + 0.5;
        vec3 along = at(ivec2(floor(c + dir)), hi) + at(ivec2(floor(c - dir)), hi);
        color = (m * 2.0 + along) * 0.25;
    }
    oColor = vec4(color, 1.0);
}
)";

// Radial blur: averages taps along the line from each pixel towards the centre.
inline constexpr const char* kBlurFragment = R"(
uniform sampler2D uSource;
uniform vec2 uCenter;     // source uv
uniform float uStrength;
uniform int uSamples;
in vec2 vUv;
out vec4 oColor;
void main() {
    vec2 toCenter = (uCenter - vUv) * uStrength;
    vec3 sum = vec3(0.0);
    float n = float(uSamples);
    for (int i = 0; i < uSamples; ++i)
        sum += texture(uSource, vUv + toCenter * (float(i) / n)).rgb;
    oColor = vec4(sum / n, 1.0);
}
)";

// The version lines the back end puts before every stage: GLSL 3.30 core, or GLSL ES 3.00
// with its default precisions.
inline constexpr const char* kVersionCore = "#version 330 core\n";
inline constexpr const char* kVersionEs = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

/// One program the back end builds: its stages and the variant defines put before them.
struct ProgramSource {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* defines;
};
inline constexpr ProgramSource kPrograms[] = {
    {"Standard+Shadow", kMeshVertex, kMeshFragment, "#define LIT 1\n#define FOG 1\n#define SHADOW 1\n"},
    {"Standard", kMeshVertex, kMeshFragment, "#define LIT 1\n#define FOG 1\n"},
    {"Unlit", kMeshVertex, kMeshFragment, "#define FOG 1\n"},
    {"Standard+Shadow, untextured", kMeshVertex, kMeshFragment, "#define LIT 1\n#define FOG 1\n#define SHADOW 1\n#define PLAIN 1\n"},
    {"Standard, untextured", kMeshVertex, kMeshFragment, "#define LIT 1\n#define FOG 1\n#define PLAIN 1\n"},
    {"Unlit, untextured", kMeshVertex, kMeshFragment, "#define FOG 1\n#define PLAIN 1\n"},
    {"Canvas, untextured", kCanvasVertex, kCanvasFragment, "#define PLAIN 1\n"},
    {"Sky", kMeshVertex, kMeshFragment, ""},
    {"ShadowDepth", kDepthVertex, kDepthFragment, ""},
    {"SkyGradient", kSkyVertex, kSkyFragment, ""},
    {"SkyClouds", kSkyVertex, kSkyFragment, "#define CLOUDS 1\n"},
    {"Horizon", kHorizonVertex, kHorizonFragment, ""},
    {"Canvas", kCanvasVertex, kCanvasFragment, ""},
    {"RadialBlur", kFullScreenVertex, kBlurFragment, ""},
    {"Upscale", kFullScreenVertex, kCopyFragment, ""},
    {"Fxaa", kFullScreenVertex, kFxaaFragment, ""},
};

}  // namespace eng::render::shaders
