#pragma once
// GLSL sources of the built-in shaders, written in the subset that compiles both as
// "#version 330 core" and as "#version 300 es". The back end prepends the version line and
// the variant defines (LIT, FOG, SKY_MESH).

namespace eng::render::shaders {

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
uniform mat4 uShadowVP;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vColor = aColor * uColor;
    vShadow = uShadowVP * w;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFragment = R"(
uniform sampler2D uTex;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec4 uFog;        // start, 1 / (end - start), on, -
uniform vec3 uFogColor;
uniform vec4 uShadow;     // strength, bias, on (this draw), -
uniform vec3 uEmission;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, range
uniform vec4 uLightDir[8];    // xyz, cos of the outer half angle (< -1: point light)
uniform vec4 uLightColor[8];
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
out vec4 oColor;
void main() {
    vec4 albedo = texture(uTex, vUv) * vColor;
    vec3 c = albedo.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToSun), 0.0);
    float lit = 1.0;
    if (uShadow.z > 0.5) {
        vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
        if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
            float s = texture(uShadowMap, vec3(p.xy, p.z - uShadow.y));
            lit = 1.0 - uShadow.x * (1.0 - s);
        }
    }
    vec3 light = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5) + uSunColor * (ndl * lit);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = max(length(d), 0.0001);
        vec3 l = d / dist;
        float att = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
        att *= att;
        float cosOuter = uLightDir[i].w;
        if (cosOuter > -1.5) {
            float cd = dot(-l, uLightDir[i].xyz);
            att *= smoothstep(cosOuter, mix(cosOuter, 1.0, 0.25), cd);
        }
        light += uLightColor[i].rgb * (max(dot(n, l), 0.0) * 0.7 + 0.3) * att;
    }
    c *= light;
#endif
    c += uEmission;
#ifdef FOG
    float f = clamp((length(vWorld - uEye) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    c = mix(c, uFogColor, f);
#endif
    oColor = vec4(c, albedo.a);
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

// Full-screen triangle at the far plane; the sky colour comes from the view ray.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
in vec3 vRay;
out vec4 oColor;
void main() {
    float y = normalize(vRay).y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uGround, min(-y * 4.0, 1.0));
    oColor = vec4(c, 1.0);
}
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
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

inline constexpr const char* kBlurVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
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

}  // namespace eng::render::shaders
