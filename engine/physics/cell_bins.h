#pragma once
// Items binned by the cells of an nx x nz grid that each covers: `start` gets nx * nz + 1
// offsets into `entries`, which lists each cell's items in item order. range(i, ax, bx, az, bz)
// gives the cells item i covers (inclusive, inside the grid).

#include <cstdint>
#include <vector>

namespace eng::physics {

template <typename Range>
void binByCells(size_t count, int nx, int nz, Range&& range, std::vector<uint32_t>& start, std::vector<uint32_t>& entries) {
    // Counts per cell, then offsets; the offsets serve as the fill cursors, each ending where
    // the next cell starts, and are moved back one cell afterwards.
    start.assign(size_t(nx) * size_t(nz) + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        int ax, bx, az, bz;
        range(i, ax, bx, az, bz);
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) ++start[size_t(z) * size_t(nx) + size_t(x) + 1];
    }
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    entries.resize(start.back());
    for (size_t i = 0; i < count; ++i) {
        int ax, bx, az, bz;
        range(i, ax, bx, az, bz);
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) entries[start[size_t(z) * size_t(nx) + size_t(x)]++] = uint32_t(i);
    }
    for (size_t k = start.size() - 1; k > 0; --k) start[k] = start[k - 1];
    start[0] = 0;
}

}  // namespace eng::physics
