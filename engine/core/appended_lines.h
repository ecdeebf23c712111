#pragma once
// Reading a file that another process keeps appending to, a whole line at a time.

#include <cstddef>
#include <string>

namespace eng {

/// The whole lines written to `path` after byte `offset`, and `offset` moved past them. Empty
/// when the file is missing (for now), has not grown, or holds only part of a new line: a line
/// still being written is read whole on a later call.
std::string readAppendedLines(const std::string& path, size_t& offset);

}  // namespace eng
