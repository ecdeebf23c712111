#pragma once
// Small value types shared by every part of the renderer: resource handles, rectangles and
// packed colours. Handles are generation-counted, so a handle to a destroyed resource reads as
// absent instead of aliasing whatever reused its slot.

#include <cstdint>

#include "platform/math.h"
#include "platform/mesh_data.h"  // Color32, Bounds

namespace eng::render {

/// Generation-counted handle; index 0 is never used, so a default handle is "none".
template <typename Tag>
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool valid() const { return index != 0; }
    constexpr explicit operator bool() const { return valid(); }
    constexpr bool operator==(const Handle&) const = default;
};

struct MeshTag;
struct TextureTag;
struct ObjectTag;
struct CameraTag;
struct LightTag;
struct ParticlesTag;
using MeshId = Handle<MeshTag>;
using TextureId = Handle<TextureTag>;
using ObjectId = Handle<ObjectTag>;
using CameraId = Handle<CameraTag>;
using LightId = Handle<LightTag>;
using ParticlesId = Handle<ParticlesTag>;

/// Axis-aligned rectangle. In canvas space: pixels, origin top-left, y down. In texture space:
/// uv, (0, 0) = first row, first column of the image (the top-left of a PNG).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
};

/// Rectangle intersection; an empty result has zero width or height.
Rect intersect(const Rect& a, const Rect& b);

}  // namespace eng::render
