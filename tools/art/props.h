#pragma once
// The props the tool models (props.cpp) and how they are written: each variant as
// meshes/props/<Name>_<n>.mesh (and its far version as <Name>_<n>_far.mesh), the template resources/Props/<Name>.template.json, and the
// props atlas textures/props/trackside.png that banners and gantries read.

#include <string>
#include <vector>

#include "tools/art/art.h"
#include "tools/art/prop_kit.h"

namespace art {

struct PropModel {
    std::string name;               // template name under Props/ (what trackgen places)
    std::vector<MeshData> variants;
    std::vector<MeshData> farVariants;  // one a variant, or none where they would save little
    float drawDistance = 300;       // m
    float farDistance = 0;          // m beyond which the far variants draw
    bool textured = false;          // reads the props atlas
};

std::vector<PropModel> propModels();

/// A file the tool writes: content path and bytes.
struct File {
    std::string path;
    std::vector<uint8_t> bytes;
};
/// The mesh files and templates of every prop.
std::vector<File> propFiles();
/// The props atlas: white along the top (kWhiteUv), a chequered band, four banner designs;
/// and the corner boards' chevrons, pointing right and left.
std::vector<Image> propTextures();

}  // namespace art
