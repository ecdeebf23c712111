#pragma once
// What the benchmarks that drive the game binary read of it: its --driver-link timeline
// (tools/driver_link/driver_link.h), JSON files it writes, and its --ui-map widgets.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace benchlink {

/// A timeline line "<ns> <what> <frame> <scene>...".
struct Note {
    long long ns = 0;
    long frame = 0;
};

/// The first timeline line of `what` for `scene` in the link folder, if there is one yet.
inline std::optional<Note> noted(const std::filesystem::path& linkDir, const std::string& what, const std::string& scene) {
    std::ifstream f(linkDir / "timeline");
    for (std::string line; std::getline(f, line);) {
        std::istringstream in(line);
        Note n;
        std::string w, s;
        if (in >> n.ns >> w >> n.frame >> s && w == what && s == scene) return n;
    }
    return std::nullopt;
}

/// A JSON file the game writes (empty while it is missing or half written).
inline nlohmann::json readJson(const std::filesystem::path& p) {
    std::ifstream f(p);
    if (!f) return {};
    nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    return j.is_discarded() ? nlohmann::json{} : j;
}

/// The centre (bottom-left origin) of the clickable widget of the UI map whose path ends with
/// `suffix`.
inline std::optional<std::pair<double, double>> widget(const std::filesystem::path& map, const std::string& suffix) {
    const nlohmann::json m = readJson(map);
    if (!m.contains("widgets")) return std::nullopt;
    for (const auto& w : m["widgets"]) {
        const std::string path = w.value("path", "");
        if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            w.value("clickable", false))
            return std::pair{w["centerBottomLeft"].value("x", 0.0), w["centerBottomLeft"].value("y", 0.0)};
    }
    return std::nullopt;
}

}  // namespace benchlink
