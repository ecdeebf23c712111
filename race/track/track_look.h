#pragma once
// How a track's surfaces look: a mesh for the renderer from the builder's geometry, and the
// shared ground material of each surface (eng::groundMaterial: asphalt with kerbs, grass,
// sand, gravel, dirt, snow), which the scene's Environment tints for its setting.

#include <memory>
#include <string>
#include <vector>

#include "platform/mesh_data.h"
#include "platform/render.h"

namespace race {

/// The renderer's copy of a builder mesh (sub-meshes become material slots) for the surface
/// object `objectName`: the roads ("Road", "Road_<surface>") and barriers keep their uvs, the other surfaces get the
/// texture laid flat on the world; everything but the barriers gets slow light and dark
/// patches in its vertex colours.
std::shared_ptr<eng::Mesh> renderMesh(const eng::render::MeshData& data, const std::string& name,
                                      const std::string& objectName);
/// Materials for the slots of a surface object ("Road", "Road_<surface>", "Verge", "Runoff", "Barriers",
/// "Ground"), given its surface tag ("street", "grass", "sand", ...). Shared between tracks.
std::vector<std::shared_ptr<eng::Material>> surfaceMaterials(const std::string& objectName, const std::string& tag);

}  // namespace race
