#pragma once
// Static collision objects (boxes, spheres, hulls, terrain, triggers, mesh pieces), binned
// over x and z by their bounds. A query near a truck reads the few objects of the cells its
// box covers, where walking Bullet's broadphase tree visits node after node of a track's
// hundreds of objects. Bounds are those of the build: an object moved since must be handed
// to the query by its caller.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace eng::physics {

class StaticIndex {
public:
    void build(std::vector<const btCollisionObject*> objects);
    void clear() { build({}); }
    size_t size() const { return objects_.size(); }

    /// Calls f(object) once for each object whose bounds at the build touch the box's cells
    /// (more than touch the box itself: the caller tests the bounds it needs).
    template <typename F>
    void forEachNear(const btVector3& lo, const btVector3& hi, F&& f) const {
        if (nx_ == 0) return;
        const int ax = cellOf(lo.x(), x0_, nx_), bx = cellOf(hi.x(), x0_, nx_);
        const int az = cellOf(lo.z(), z0_, nz_), bz = cellOf(hi.z(), z0_, nz_);
        const bool once = ax != bx || az != bz;
        if (once) ++stamp_;
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) {
                const size_t k = size_t(z) * size_t(nx_) + size_t(x);
                for (uint32_t e = start_[k]; e < start_[k + 1]; ++e) {
                    const uint32_t o = entries_[e];
                    if (once) {
                        if (seen_[o] == stamp_) continue;
                        seen_[o] = stamp_;
                    }
                    f(objects_[o]);
                }
            }
    }

private:
    int cellOf(float v, float origin, int n) const {
        const float q = (v - origin) / cell_;
        if (!(q > 0)) return 0;
        if (!(q < float(n))) return n - 1;
        return int(q);
    }

    std::vector<const btCollisionObject*> objects_;
    float x0_ = 0, z0_ = 0, cell_ = 1;
    int nx_ = 0, nz_ = 0;
    std::vector<uint32_t> start_, entries_;
    mutable std::vector<uint32_t> seen_;
    mutable uint32_t stamp_ = 0;
};

}  // namespace eng::physics
