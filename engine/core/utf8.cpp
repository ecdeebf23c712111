/*
 * Converts between UTF-8 bytes and code points, and deletes the last character of a string.
 * Decoding does not fail: malformed input yields replacement characters.
 */
#include "engine/core/utf8.h"

namespace eng {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
        // A stray continuation byte or a sequence cut off by the end of the text costs one byte,
        // so decoding resumes at the next.
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For C3 A9 it is 0x1f, leaving 3, and
        // the loop then gives (3 << 6) | 0x29 = 0xE9.
        char32_t c = len == 1 ? b : b & (0x7f >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cb >> 6) != 0x2) ok = false;
            c = (c << 6) | (cb & 0x3f);
        }
        if (!ok || c > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(len);
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// Drops continuation bytes up to and including their lead byte; C3 A9 goes in two rounds. An empty
// string stays empty.
void popUtf8(std::string& s) {
    while (!s.empty()) {
        auto b = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((b >> 6) != 0x2) return;  // removed a lead byte (or an ASCII one)
    }
}

}  // namespace eng
