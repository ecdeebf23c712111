#pragma once
// The level being raced, from 1, for the saved best-time keys. The menu chooses it (its
// level number survives scene loads); until the menu sets this source the number is 0.

#include <functional>

inline std::function<int()> raceLevelNumber = [] { return 0; };
