/*
 * Builds the store keys that vary by truck, item or level, joining a fixed prefix and its parts
 * through one helper. Values are found again only under identical text, so changing a prefix, the
 * order of parts or a race type's name would leave existing saves unread.
 */
#include "state/save_keys.h"

namespace savekeys {
namespace {

std::string join(std::string_view prefix, std::string_view a, std::string_view b = {}) {
    std::string key;
    key.reserve(prefix.size() + a.size() + b.size());
    key += prefix;
    key += a;
    key += b;
    return key;
}

}  // namespace

std::string carUnlocked(int n) {
    return join(kCarsUnlockedPrefix, std::to_string(n));
}

std::string bestTime(RaceType type, int level) {
    return join(kBestTimePrefix, toString(type), std::to_string(level));
}

std::string bestTimeFloat(RaceType type, int level) {
    return join(kBestTimeFloatPrefix, toString(type), std::to_string(level));
}

// ID 2 and a truck named "Rex" give "BodyColor2Rex", with no separator between the parts.
std::string bodyColor(int colorId, std::string_view truckName) {
    return join(kBodyColorPrefix, std::to_string(colorId), truckName);
}

std::string vehicleRim(int rimId, std::string_view truckName) {
    return join(kVehicleRimPrefix, std::to_string(rimId), truckName);
}

std::string currentBodyColor(std::string_view truckName) {
    return join(kCurrentBodyColorPrefix, truckName);
}

std::string currentRim(std::string_view truckName) {
    return join(kCurrentRimPrefix, truckName);
}

}  // namespace savekeys
