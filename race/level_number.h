#pragma once
// The level being raced, from 1, for the saved best-time keys: the level chosen in the menu
// (its number survives scene loads); 0 when none was chosen. A source of its own can be set
// for scenes started without the menu.

#include <functional>

#include "frontend/menu_manager.h"

inline std::function<int()> raceLevelNumber = [] { return MenuManager::LvlNo; };
