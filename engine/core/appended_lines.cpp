/*
 * Reads everything past the caller's offset, returns it up to the last newline and moves the
 * offset by exactly that much.
 */
#include "engine/core/appended_lines.h"

#include <fstream>

namespace eng {

std::string readAppendedLines(const std::string& path, size_t& offset) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {};
    f.seekg(0, std::ios::end);
    const auto size = static_cast<size_t>(f.tellg());
    if (size <= offset) return {};
    f.seekg(static_cast<std::streamoff>(offset));
    std::string more(size - offset, '\0');
    f.read(more.data(), static_cast<std::streamsize>(more.size()));
    // If "ab\ncd" is new at offset 10, "ab\n" is returned and the offset becomes 13; "cd" is read
    // again next time.
    const size_t nl = more.rfind('\n');
    if (nl == std::string::npos) return {};
    more.resize(nl + 1);
    offset += more.size();
    return more;
}

}  // namespace eng
