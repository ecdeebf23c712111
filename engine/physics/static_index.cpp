#include "engine/physics/static_index.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/cell_bins.h"

namespace eng::physics {

namespace {

// Cells of at least this size (m), and at most this many along a side: an object as big as
// the whole track (the ground) is in every cell, once.
constexpr float kMinCell = 8;
constexpr int kMaxCells = 128;

}  // namespace

void StaticIndex::build(std::vector<const btCollisionObject*> objects) {
    objects_ = std::move(objects);
    start_.clear();
    entries_.clear();
    seen_.assign(objects_.size(), 0);
    stamp_ = 0;
    nx_ = nz_ = 0;
    if (objects_.empty()) return;
    std::vector<btVector3> lo(objects_.size()), hi(objects_.size());
    btVector3 all0(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), all1 = -all0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const btBroadphaseProxy* p = objects_[i]->getBroadphaseHandle();
        lo[i] = p->m_aabbMin;
        hi[i] = p->m_aabbMax;
        all0.setMin(lo[i]);
        all1.setMax(hi[i]);
    }
    const float w = std::max(float(all1.x() - all0.x()), 0.01f), d = std::max(float(all1.z() - all0.z()), 0.01f);
    cell_ = std::max({kMinCell, w / float(kMaxCells), d / float(kMaxCells)});
    x0_ = float(all0.x());
    z0_ = float(all0.z());
    nx_ = std::max(1, int(std::ceil(w / cell_)));
    nz_ = std::max(1, int(std::ceil(d / cell_)));
    auto range = [&](size_t i, int& ax, int& bx, int& az, int& bz) {
        ax = cellOf(float(lo[i].x()), x0_, nx_), bx = cellOf(float(hi[i].x()), x0_, nx_);
        az = cellOf(float(lo[i].z()), z0_, nz_), bz = cellOf(float(hi[i].z()), z0_, nz_);
    };
    binByCells(objects_.size(), nx_, nz_, range, start_, entries_);
}

}  // namespace eng::physics
