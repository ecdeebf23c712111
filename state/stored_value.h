#pragma once
// Saved values the menu trusts only after a look: a key that holds another type than the one
// the game writes there (a damaged or hand-edited store) is logged and read as absent, never as
// a silent 0. Nothing is written back, so nothing saved is lost.

#include <optional>
#include <string_view>

namespace storedvalue {

/// The int under `key`; empty when absent or (with a warning naming the key) not an int.
std::optional<int> readInt(std::string_view key);
/// The float under `key` (an int is taken as its value); empty when absent or of another type.
std::optional<float> readFloat(std::string_view key);

/// readInt(), limited to [lo, hi]: a saved value outside is used as the nearer end, with one
/// log line naming the key (once per key and value; the saved value itself is kept).
std::optional<int> readIntIn(std::string_view key, int lo, int hi);
/// readFloat(), limited to [lo, hi] the same way; a saved NaN is logged and read as absent.
std::optional<float> readFloatIn(std::string_view key, float lo, float hi);

}  // namespace storedvalue
