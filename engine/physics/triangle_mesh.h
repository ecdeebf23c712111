#pragma once
// Indexed triangle geometry for static mesh colliders (tracks built from generated geometry).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace eng::physics {

struct TriangleMesh {
    std::string name;               ///< for log lines
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  ///< three per triangle

    size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace eng::physics
