/*
 * Records mesh and texture sizes per slot and keeps the last frame plan, drawing nothing.
 */
#include "engine/render/headless_backend.h"

namespace eng::render {

void HeadlessBackend::uploadMesh(uint32_t slot, const MeshData& data, MeshUsage) {
    // A new slot starts from zero uploads; uploading again overwrites the sizes and raises the
    // count, until releaseMesh erases the entry.
    MeshInfo& m = meshes_[slot];
    m.vertices = data.vertexCount();
    m.indices = data.indices.size();
    ++m.uploads;
}

void HeadlessBackend::uploadTexture(uint32_t slot, const TextureData& data, const TextureDef&) {
    textures_[slot] = {static_cast<float>(data.width), static_cast<float>(data.height)};
}

void HeadlessBackend::drawFrame(const FramePlan& plan) {
    last_ = plan;
    last_.canvas = nullptr;
    ++frames_;
}

const HeadlessBackend::MeshInfo* HeadlessBackend::mesh(uint32_t slot) const {
    auto it = meshes_.find(slot);
    return it == meshes_.end() ? nullptr : &it->second;
}

}  // namespace eng::render
