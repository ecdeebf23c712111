#pragma once
// Materials: which shader draws a surface and with what colour and texture. Plain shared data:
// every object holding the same MaterialRef sees a change at once; copy the Material to give
// one object its own.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/render_types.h"

namespace eng::render {

/// The built-in shaders, picked by name.
///   "Standard"    lit by sun, ambient, point and spot lights; shadows; fog.
///   "Unlit"       colour x texture x vertex colour; fog.
///   "Transparent" as Standard, alpha-blended, no depth write (ghost copies, skid marks).
///   "Particle"    unlit, alpha-blended, vertex colour (particle systems).
///   "Sky"         unlit vertex colour, no fog, drawn behind everything (sky domes).
///   "Additive"    unlit, added to what is behind it, no depth write (flames, sparks, glows).
enum class ShaderKind { Standard, Unlit, Transparent, Particle, Sky, Additive };

/// Parses a shader name; false when the name is unknown (`out` is left unchanged).
bool shaderFromName(std::string_view name, ShaderKind& out);
const char* shaderName(ShaderKind kind);
/// Blended shaders draw after the opaque ones, back to front.
inline bool isBlended(ShaderKind k) {
    return k == ShaderKind::Transparent || k == ShaderKind::Particle || k == ShaderKind::Additive;
}

struct Material {
    std::string name = "Material";  // for log lines
    std::string shader = "Standard";
    Color color = Color::white();     // multiplies texture and vertex colour; alpha used when blended
    TextureId mainTexture;            // none: plain white
    Vec2 textureOffset{0, 0};         // added to uv after scaling (scrolling boards)
    Vec2 textureScale{1, 1};
    Color emission = Color::black();  // added after lighting (lamps, lenses)
    bool doubleSided = false;
};
using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef makeMaterial(Material m = {}) { return std::make_shared<Material>(std::move(m)); }

}  // namespace eng::render
