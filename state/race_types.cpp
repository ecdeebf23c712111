#include "state/race_types.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 7> kRaceTypes = {
    "Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"};
constexpr std::array<std::string_view, 9> kRaceStates = {"StartingGrid", "Racing",     "Paused",
                                                         "Complete",     "KnockedOut", "Replay",
                                                         "Help",         "StartNitro", "Settings"};
constexpr std::array<std::string_view, 4> kDifficulties = {"Custom", "Easy", "Meduim", "Hard"};

template <typename E, std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, E value) {
    auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view();
}

template <typename E, std::size_t N>
std::optional<E> parse(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

std::string_view toString(RaceType type) {
    return nameOf(kRaceTypes, type);
}
std::string_view toString(RaceState state) {
    return nameOf(kRaceStates, state);
}
std::string_view toString(AiDifficulty difficulty) {
    return nameOf(kDifficulties, difficulty);
}

std::optional<RaceType> parseRaceType(std::string_view name) {
    return parse<RaceType>(kRaceTypes, name);
}
std::optional<RaceState> parseRaceState(std::string_view name) {
    return parse<RaceState>(kRaceStates, name);
}
std::optional<AiDifficulty> parseAiDifficulty(std::string_view name) {
    return parse<AiDifficulty>(kDifficulties, name);
}
