#pragma once
// The back end without GL: keeps the sizes of what was uploaded and a summary of the last
// frame, so tests can see what would have been drawn.

#include <unordered_map>

#include "engine/render/render_backend.h"

namespace eng::render {

class HeadlessBackend final : public RenderBackend {
public:
    HeadlessBackend(int width, int height) : width_(width), height_(height) {}
    bool headless() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void setSize(int width, int height) { width_ = width; height_ = height; }

    void uploadMesh(uint32_t slot, const MeshData& data, MeshUsage usage) override;
    void releaseMesh(uint32_t slot) override { meshes_.erase(slot); }
    void uploadTexture(uint32_t slot, const TextureData& data, const TextureDef& def) override;
    void releaseTexture(uint32_t slot) override { textures_.erase(slot); }
    void setAnisotropy(int samples) override { anisotropy_ = samples; }
    int anisotropy() const { return anisotropy_; }
    void drawFrame(const FramePlan& plan) override;
    void present() override { ++presents_; }
    bool readPixels(TextureData&) override { return false; }

    struct MeshInfo {
        size_t vertices = 0;
        size_t indices = 0;
        int uploads = 0;
    };
    /// Null when nothing is in the slot.
    const MeshInfo* mesh(uint32_t slot) const;
    int textureCount() const { return static_cast<int>(textures_.size()); }
    int meshCount() const { return static_cast<int>(meshes_.size()); }
    int framesDrawn() const { return frames_; }
    int presents() const { return presents_; }
    /// A copy of the last frame drawn (the canvas pointer is cleared).
    const FramePlan& lastFrame() const { return last_; }

private:
    int width_, height_;
    std::unordered_map<uint32_t, MeshInfo> meshes_;
    std::unordered_map<uint32_t, Vec2> textures_;
    FramePlan last_;
    int frames_ = 0;
    int presents_ = 0;
    int anisotropy_ = 1;
};

}  // namespace eng::render
