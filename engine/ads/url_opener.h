#pragma once
// Who opens the addresses Url::open accepts: SDL's URL call in windowed runs, nobody (log
// only) otherwise.

#include <functional>
#include <string>

namespace eng {

/// Returns false when the platform could not open the address (already logged).
using UrlOpener = std::function<bool(const std::string& address)>;
/// Empty: log only.
void setUrlOpener(UrlOpener opener);

}  // namespace eng
