#pragma once
// Meshes made by the content tools (truck bodies, wheels, props), stored as "<name>.mesh"
// files under the content folder and named by that path in scene data ("meshes/trucks/x.mesh").
//
// Layout, little-endian, no padding:
//   8 bytes   "TRMESH1\n"
//   uint32    vertex count V (1 .. 1 << 20)
//   uint32    index count I (a multiple of 3, up to 3 << 21)
//   uint32    sub-mesh count S (1 .. 64)
//   uint32    flags: 1 normals, 2 uvs, 4 indices are uint16 (otherwise uint32), 8 vertex
//             colours; others must be 0
//   float32   positions [3 V], then normals [3 V] if flagged, then uvs [2 V] if flagged
//   uint8     colours [4 V] (r, g, b, a) if flagged
//   uint32    S pairs (first index, index count): whole triangles, in order, inside I
//   uint16 or uint32  indices [I], each below V
// Anything else (short or long file, a count out of range, a value that is not finite, an
// index out of range) is refused with a message saying what is wrong and where.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mesh_data.h"

namespace eng::render {

/// Parses mesh file bytes into `out`. False with `error` set (and `out` left empty) on bad data.
bool parseMeshFile(const uint8_t* data, size_t size, MeshData& out, std::string& error);
/// Reads and parses the file `path` (a file name, not a content path).
bool readMeshFile(const std::string& path, MeshData& out, std::string& error);
/// The file bytes of `mesh` (normals, uvs and colours written when present; 16-bit indices
/// when they fit).
std::vector<uint8_t> meshFileBytes(const MeshData& mesh);

}  // namespace eng::render
