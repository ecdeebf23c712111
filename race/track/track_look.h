#pragma once
// How a track's surfaces look: a mesh for the renderer from the builder's geometry, and one
// material per surface (asphalt with kerbs, grass, dirt, sand, gravel, snow, concrete), with
// textures made in code so every track shares them.

#include <memory>
#include <string>
#include <vector>

#include "platform/mesh_data.h"
#include "platform/render.h"

namespace race {

/// The renderer's copy of a builder mesh (sub-meshes become material slots).
std::shared_ptr<eng::Mesh> renderMesh(const eng::render::MeshData& data, const std::string& name);
/// Materials for the slots of a surface object ("Road", "Verge", "Runoff", "Barriers",
/// "Ground"), given its surface tag. Shared between tracks.
std::vector<std::shared_ptr<eng::Material>> surfaceMaterials(const std::string& objectName, const std::string& tag);

}  // namespace race
