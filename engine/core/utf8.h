#pragma once
// UTF-8 helpers for text layout and input fields. Malformed bytes decode as U+FFFD.

#include <string>
#include <string_view>
#include <vector>

namespace eng {

std::u32string decodeUtf8(std::string_view s);
void appendUtf8(std::string& out, char32_t c);
/// Removes the last code point of `s` (nothing when empty).
void popUtf8(std::string& s);

}  // namespace eng
