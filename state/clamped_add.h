#pragma once
// Balance arithmetic that stops at the ends of the saved int range instead of wrapping.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace state_detail {

inline int clampedAdd(int a, long long b) {
    long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace state_detail
