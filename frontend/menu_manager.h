#pragma once
// The menu manager's values that outlive the menu scene: the level being raced, its coin
// reward and the catalogue sizes. The track scene's HUD reads them when the race ends.
//
// Only these statics so far; the menu manager itself comes with the menu scene.

class MenuManager {
public:
    /// The level chosen in the menu, from 1; 0 until one is chosen.
    static inline int LvlNo = 0;
    /// Coins the chosen level pays to the winner (100 x level + 100 when chosen).
    static inline int LvlReward = 0;
    /// Levels per game mode.
    static inline int TotalLvls = 30;
    /// Trucks in the catalogue.
    static inline int TotalCars = 10;
};
