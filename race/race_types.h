#pragma once
// The race enumerations (declared with the saved state, which stores them by name) and
// their name tables for scene data: "_raceType": "Checkpoints", "aiDifficulty": "Meduim".

#include <array>
#include <string_view>

#include "platform/reflect.h"
#include "state/race_types.h"

template <>
struct eng::EnumNames<RaceType> {
    static constexpr std::array<std::string_view, 7> names{"Circuit",     "LapKnockout", "TimeTrial", "SpeedTrap",
                                                           "Checkpoints", "Elimination", "Drift"};
};
template <>
struct eng::EnumNames<RaceState> {
    static constexpr std::array<std::string_view, 9> names{"StartingGrid", "Racing", "Paused",     "Complete", "KnockedOut",
                                                           "Replay",       "Help",   "StartNitro", "Settings"};
};
template <>
struct eng::EnumNames<AiDifficulty> {
    static constexpr std::array<std::string_view, 4> names{"Custom", "Easy", "Meduim", "Hard"};
};
