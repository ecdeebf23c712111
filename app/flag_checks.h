#pragma once
// Checks of command-line numbers that CLI11's own range checks let through: "nan" compares
// false with every bound, so `--fixed-dt nan` passed a range of 0.001 to 0.25.

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <string>

namespace truckrace {

/// A finite number above zero ("5", "0.5"; not "0", "-5", "nan" or "inf").
inline CLI::Validator positiveNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0') return "\"" + text + "\" is not a number";
            if (!std::isfinite(v) || v <= 0) return "\"" + text + "\" must be a finite number above 0";
            return {};
        },
        "POSITIVE");
}

/// A finite number (not "nan" or "inf"); combine with CLI::Range for its bounds.
inline CLI::Validator finiteNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0') return "\"" + text + "\" is not a number";
            if (!std::isfinite(v)) return "\"" + text + "\" must be a finite number";
            return {};
        },
        "FINITE");
}

/// A whole number of 0 or more ("0", "120"; not "-3" or "1.5").
inline CLI::Validator countFromZero() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const long long v = std::strtoll(text.c_str(), &end, 10);
            if (end == text.c_str() || *end != '\0') return "\"" + text + "\" is not a whole number";
            if (v < 0) return "\"" + text + "\" must be 0 or more";
            return {};
        },
        "COUNT");
}

}  // namespace truckrace
