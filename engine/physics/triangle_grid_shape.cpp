#include "engine/physics/triangle_grid_shape.h"

#include <LinearMath/btAabbUtil2.h>

namespace eng::physics {

TriangleGridShape::TriangleGridShape(const TriangleGrid& grid) : grid_(grid) {
    // Bullet reads its custom concave type as a signed distance field; this unused mesh type
    // takes Bullet's plain concave paths (contacts and rays through processAllTriangles).
    m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
}

void TriangleGridShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    btTransformAabb(grid_.lo, grid_.hi, getMargin(), t, aabbMin, aabbMax);
}

void TriangleGridShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const {
    if (callback) grid_.forEachTriangle(*callback, aabbMin, aabbMax);
}

}  // namespace eng::physics
