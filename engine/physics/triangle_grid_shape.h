#pragma once
// A static triangle mesh piece for Bullet's contacts and ray tests, read from its TriangleGrid:
// building it costs nothing beyond the grid (a tree over the same triangles took most of a
// track's load time). Static only: it has no inertia and ignores scaling.

#include <btBulletCollisionCommon.h>

#include "engine/physics/triangle_grid.h"

namespace eng::physics {

class TriangleGridShape : public btConcaveShape {
public:
    explicit TriangleGridShape(const TriangleGrid& grid);
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }
    void setLocalScaling(const btVector3&) override {}
    const btVector3& getLocalScaling() const override { return scaling_; }
    const char* getName() const override { return "TriangleGrid"; }

private:
    const TriangleGrid& grid_;
    btVector3 scaling_{1, 1, 1};
};

}  // namespace eng::physics
