#pragma once
// The race enumerations shared by the race code, the menus and the saved state, each with its
// one name table (eng::EnumNames, below it). Race type and AI difficulty are saved by the
// names of their values, letter for letter ("Meduim"); scene data names them the same way
// ("_raceType": "Checkpoints").

#include <array>
#include <optional>
#include <string_view>

#include "platform/reflect.h"

enum class RaceType {
    Circuit = 0,
    LapKnockout = 1,
    TimeTrial = 2,
    SpeedTrap = 3,
    Checkpoints = 4,
    Elimination = 5,
    Drift = 6,
};

template <>
struct eng::EnumNames<RaceType> {
    static constexpr std::array<std::string_view, 7> names{"Circuit",     "LapKnockout", "TimeTrial", "SpeedTrap",
                                                           "Checkpoints", "Elimination", "Drift"};
};

enum class RaceState {
    StartingGrid = 0,
    Racing = 1,
    Paused = 2,
    Complete = 3,
    KnockedOut = 4,
    Replay = 5,
    Help = 6,
    StartNitro = 7,
    Settings = 8,
};

template <>
struct eng::EnumNames<RaceState> {
    static constexpr std::array<std::string_view, 9> names{"StartingGrid", "Racing", "Paused",     "Complete", "KnockedOut",
                                                           "Replay",       "Help",   "StartNitro", "Settings"};
};

enum class AiDifficulty {
    Custom = 0,
    Easy = 1,
    Meduim = 2,  // the saved name is spelt this way
    Hard = 3,
};

template <>
struct eng::EnumNames<AiDifficulty> {
    static constexpr std::array<std::string_view, 4> names{"Custom", "Easy", "Meduim", "Hard"};
};

/// The value's name ("Circuit", "LapKnockout", ..., "Meduim"); "" for a value out of range.
std::string_view toString(RaceType type);
std::string_view toString(RaceState state);
std::string_view toString(AiDifficulty difficulty);

/// The value with exactly this name (case-sensitive); empty for any other text.
std::optional<RaceType> parseRaceType(std::string_view name);
std::optional<RaceState> parseRaceState(std::string_view name);
std::optional<AiDifficulty> parseAiDifficulty(std::string_view name);
