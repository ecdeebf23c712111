// A mesh file of any bytes, parsed as the renderer loads one: parseMeshFile must refuse it with
// a reason, or give a mesh whose indices and sub-meshes all lie inside its vertex streams.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/render/mesh_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::render::MeshData m;
    std::string err;
    if (eng::render::parseMeshFile(data, size, m, err)) {
        if (!m.isValid()) {
            std::fprintf(stderr, "parseMeshFile accepted a mesh that is not valid\n");
            std::abort();
        }
    } else if (err.empty() || !m.positions.empty()) {
        std::fprintf(stderr, "parseMeshFile failed without a reason or left data behind\n");
        std::abort();
    }
    return 0;
}
