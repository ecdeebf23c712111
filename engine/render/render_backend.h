#pragma once
// What a render back end does: keep GPU copies of meshes and textures in numbered slots and
// draw a FramePlan. The renderer owns the slots and their handles.

#include <cstdint>
#include <string>

#include "engine/render/frame_plan.h"

namespace eng::render {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool headless() const = 0;
    /// The GL_RENDERER string ("" when headless).
    virtual std::string rendererName() const { return {}; }
    /// True when the GL draws on the CPU (Mesa's llvmpipe, softpipe or swrast).
    virtual bool softwareRasteriser() const { return false; }
    virtual int width() const = 0;
    virtual int height() const = 0;

    /// Creates or replaces the mesh in `slot`.
    virtual void uploadMesh(uint32_t slot, const MeshData& data, MeshUsage usage) = 0;
    virtual void releaseMesh(uint32_t slot) = 0;
    /// Creates or replaces the texture in `slot` (RGBA8, row 0 at the top).
    virtual void uploadTexture(uint32_t slot, const TextureData& data, const TextureDef& def) = 0;
    virtual void releaseTexture(uint32_t slot) = 0;
    /// Anisotropic filtering of the filtered, mipmapped textures from now on, existing ones
    /// included (1: trilinear only); clamped to what the GL offers.
    virtual void setAnisotropy(int samples) = 0;

    virtual void drawFrame(const FramePlan& plan) = 0;
    virtual void present() = 0;
    /// Blocks until everything submitted has been drawn.
    virtual void finish() {}
    /// Pixels of the last frame, row 0 at the top; false when there are none.
    virtual bool readPixels(TextureData& out) = 0;
};

}  // namespace eng::render
