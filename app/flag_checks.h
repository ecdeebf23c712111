#pragma once
// Checks of command-line numbers that CLI11's own range checks let through: "nan" compares
// false with every bound, so `--fixed-dt nan` passed a range of 0.001 to 0.25.

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <string>

namespace truckrace {

namespace detail {
/// A check that `text` is a whole number (or any number) for which `fits` holds; its message
/// is "\"text\" " + `must`.
template <typename Fits>
CLI::Validator numberCheck(bool whole, Fits fits, std::string must, std::string name) {
    return CLI::Validator(
        [whole, fits, must](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = whole ? static_cast<double>(std::strtoll(text.c_str(), &end, 10)) : std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0') return "\"" + text + "\" is not a " + (whole ? "whole number" : "number");
            return fits(v) ? std::string() : "\"" + text + "\" " + must;
        },
        std::move(name));
}
}  // namespace detail

/// A finite number above zero ("5", "0.5"; not "0", "-5", "nan" or "inf").
inline CLI::Validator positiveNumber() {
    return detail::numberCheck(false, [](double v) { return std::isfinite(v) && v > 0; }, "must be a finite number above 0",
                               "POSITIVE");
}

/// A finite number (not "nan" or "inf"); combine with CLI::Range for its bounds.
inline CLI::Validator finiteNumber() {
    return detail::numberCheck(false, [](double v) { return std::isfinite(v); }, "must be a finite number", "FINITE");
}

/// A whole number of 0 or more ("0", "120"; not "-3" or "1.5").
inline CLI::Validator countFromZero() {
    return detail::numberCheck(true, [](double v) { return v >= 0; }, "must be 0 or more", "COUNT");
}

}  // namespace truckrace
