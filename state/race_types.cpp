/*
 * Converts the race enumerations to names and back, with the public overloads forwarding to one
 * template for each direction.
 */
#include "state/race_types.h"

namespace {

template <typename E>
std::string_view nameOf(E value) {
    const auto& names = eng::EnumNames<E>::names;
    // The value is the table index, so names must stand in enumerator order without gaps: Drift is
    // 6, the last of seven. A negative value becomes a huge index and gets the empty name.
    auto i = static_cast<std::size_t>(value);
    return i < names.size() ? names[i] : std::string_view();
}

template <typename E>
std::optional<E> parse(std::string_view name) {
    E value{};
    if (eng::parseEnum(name, value)) return value;
    return std::nullopt;
}

}  // namespace

std::string_view toString(RaceType type) {
    return nameOf(type);
}
std::string_view toString(RaceState state) {
    return nameOf(state);
}
std::string_view toString(AiDifficulty difficulty) {
    return nameOf(difficulty);
}

std::optional<RaceType> parseRaceType(std::string_view name) {
    return parse<RaceType>(name);
}
std::optional<RaceState> parseRaceState(std::string_view name) {
    return parse<RaceState>(name);
}
std::optional<AiDifficulty> parseAiDifficulty(std::string_view name) {
    return parse<AiDifficulty>(name);
}
