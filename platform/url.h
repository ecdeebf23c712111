#pragma once
// Opening an address in the platform's browser or store (rating, the publisher's page).
// The address goes to the platform's URL call as it is, never through a shell. Only
// "market:", "https:" and "http:" addresses are opened; anything else is refused with an
// error line. Nothing is reported back. Without a window (and in tests) the address is only
// logged and remembered.

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Url {
public:
    /// True when the address was handed on (or, windowless, recorded).
    static bool open(std::string_view address);
    /// Percent-encodes `value` for a query string (letters, digits and "-._~" stay as they are).
    static std::string encodeQueryValue(std::string_view value);
    /// True for an address with one of the accepted schemes and no spaces or control
    /// characters.
    static bool acceptable(std::string_view address);
    /// Addresses opened so far in this run, oldest first.
    static const std::vector<std::string>& opened();
    static void clearOpened();
};

}  // namespace eng
