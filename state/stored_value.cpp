/*
 * Reads saved numbers through typed lookups, so that a missing key, a value of another type and a
 * number out of range are told apart. The range versions build on the plain readers: they pass an
 * empty result through and clamp what lies outside. Problems are logged, and the store is only
 * read.
 */
#include "state/stored_value.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "platform/log.h"
#include "platform/store.h"

namespace storedvalue {

std::optional<int> readInt(std::string_view key) {
    if (!eng::Store::hasKey(key)) return std::nullopt;
    // Empty here, after hasKey() said yes, means that the key holds another type.
    if (std::optional<int32_t> v = eng::Store::backend().getInt(key)) return *v;
    eng::log::warning("saved \"", key, "\" is not a whole number; it is ignored (and kept as it is)");
    return std::nullopt;
}

std::optional<float> readFloat(std::string_view key) {
    if (!eng::Store::hasKey(key)) return std::nullopt;
    if (std::optional<float> v = eng::Store::backend().getFloat(key)) return *v;
    // Tried second, so a whole number saved as an int still counts: 1 is read as 1.0.
    if (std::optional<int32_t> i = eng::Store::backend().getInt(key)) return static_cast<float>(*i);
    eng::log::warning("saved \"", key, "\" is not a number; it is ignored (and kept as it is)");
    return std::nullopt;
}

namespace {
/// Says once per key and value that a saved value is out of range (some are read every frame).
template <typename T>
void outOfRange(std::string_view key, T v, T lo, T hi, T used) {
    // Lives as long as the process, with a separate set for each T.
    static std::set<std::string> told;
    std::ostringstream what;
    what << key << "=" << v;
    // The text includes the value, so Laps=0 and Laps=-7 are each reported once.
    if (!told.insert(what.str()).second) return;
    eng::log::warning("saved \"", key, "\" is ", v, ", outside ", lo, " to ", hi, "; ", used, " is used (the saved value is kept)");
}
}  // namespace

std::optional<int> readIntIn(std::string_view key, int lo, int hi) {
    std::optional<int> v = readInt(key);
    if (!v || (*v >= lo && *v <= hi)) return v;
    const int used = std::clamp(*v, lo, hi);
    outOfRange(key, *v, lo, hi, used);
    return used;
}

std::optional<float> readFloatIn(std::string_view key, float lo, float hi) {
    std::optional<float> v = readFloat(key);
    if (!v || (*v >= lo && *v <= hi)) return v;
    // NaN fails both comparisons above and lands here. It must leave before the clamp, since it
    // has no nearer end.
    if (std::isnan(*v)) {
        eng::log::warning("saved \"", key, "\" is not a number; it is ignored (and kept as it is)");
        return std::nullopt;
    }
    const float used = std::clamp(*v, lo, hi);
    outOfRange(key, *v, lo, hi, used);
    return used;
}

}  // namespace storedvalue
