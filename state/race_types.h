#pragma once
// The race enumerations shared by the race code, the menus and the saved state. Race type and
// AI difficulty are saved by the names of their values, letter for letter ("Meduim").

#include <optional>
#include <string_view>

enum class RaceType {
    Circuit = 0,
    LapKnockout = 1,
    TimeTrial = 2,
    SpeedTrap = 3,
    Checkpoints = 4,
    Elimination = 5,
    Drift = 6,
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

enum class AiDifficulty {
    Custom = 0,
    Easy = 1,
    Meduim = 2,  // the saved name is spelt this way
    Hard = 3,
};

/// The value's name ("Circuit", "LapKnockout", ..., "Meduim"); "" for a value out of range.
std::string_view toString(RaceType type);
std::string_view toString(RaceState state);
std::string_view toString(AiDifficulty difficulty);

/// The value with exactly this name (case-sensitive); empty for any other text.
std::optional<RaceType> parseRaceType(std::string_view name);
std::optional<RaceState> parseRaceState(std::string_view name);
std::optional<AiDifficulty> parseAiDifficulty(std::string_view name);
