// The JSON reader of the engine's data files (scenes, templates, tracks, catalogues): text
// straight into eng::Value in one pass, for the level load reads a few hundred kilobytes of it.
// It takes what RFC 8259 allows and refuses the rest with the line and column at fault, as the
// general library it replaces did: numbers are 64-bit integers when written without a fraction
// or exponent and fit (an unsigned one above the signed range wraps), else doubles (one too
// large for a double is refused); strings must be valid UTF-8 and have no raw control
// characters; a key given twice keeps its first place and its last value; a UTF-8 byte-order
// mark before the text is skipped; nothing but whitespace may follow the value, up to the end
// or a NUL byte.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/json_value.h"
#include "engine/core/utf8.h"

namespace eng {

namespace {

constexpr int kMaxDepth = 512;

class Reader {
public:
    explicit Reader(std::string_view text) : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()) {
        if (text.size() >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    }

    std::optional<Value> document(std::string& error) {
        Value v;
        bool ok = value(v, 0);
        if (ok) {
            skipSpace();
            // A NUL byte ends the text, as it did for the library this reader replaced (a
            // file padded with zeros still reads).
            if (p_ != end_ && *p_ != '\0') ok = fail("syntax error: unexpected ", what(), " after the value");
        }
        if (!ok) {
            error = error_;
            return std::nullopt;
        }
        return v;
    }

private:
    const char* p_;
    const char* begin_;
    const char* end_;
    std::string error_;

    /// Notes the error at the reader's place; always false.
    template <class... A>
    bool fail(const A&... parts) {
        if (!error_.empty()) return false;
        size_t line = 1, col = 1;
        for (const char* c = begin_; c < p_ && c < end_; ++c) {
            if (*c == '\n') ++line, col = 1;
            else ++col;
        }
        error_ = "line " + std::to_string(line) + ", column " + std::to_string(col) + ": ";
        (error_.append(parts), ...);
        return false;
    }

    /// The character at the reader's place, for messages.
    std::string what() const {
        if (p_ >= end_) return "end of text";
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c >= 0x20 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
        char buf[16];
        std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
        return buf;
    }

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool literal(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
            return fail("syntax error: expected a value, got ", what());
        p_ += n;
        return true;
    }

    bool value(Value& out, int depth) {
        skipSpace();
        if (p_ >= end_) return fail("syntax error: expected a value, got end of text");
        switch (*p_) {
            case '{': return object(out, depth);
            case '[': return array(out, depth);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case 't': return literal("true", 4) && (out = Value(true), true);
            case 'f': return literal("false", 5) && (out = Value(false), true);
            case 'n': return literal("null", 4) && (out = Value(), true);
            default:
                if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return number(out);
                return fail("syntax error: expected a value, got ", what());
        }
    }

    bool array(Value& out, int depth) {
        if (depth >= kMaxDepth) return fail("nesting deeper than ", std::to_string(kMaxDepth), " levels");
        ++p_;
        Value::Array a;
        skipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            out = Value(std::move(a));
            return true;
        }
        for (;;) {
            a.emplace_back();
            if (!value(a.back(), depth + 1)) return false;
            skipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                out = Value(std::move(a));
                return true;
            }
            return fail("syntax error: expected ',' or ']' in an array, got ", what());
        }
    }

    bool object(Value& out, int depth) {
        if (depth >= kMaxDepth) return fail("nesting deeper than ", std::to_string(kMaxDepth), " levels");
        ++p_;
        Value::Object o;
        std::unordered_map<std::string, size_t> index;  // for objects with many keys
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            out = Value(std::move(o));
            return true;
        }
        for (;;) {
            skipSpace();
            if (p_ >= end_ || *p_ != '"') return fail("syntax error: expected a key (a string), got ", what());
            std::string key;
            if (!string(key)) return false;
            skipSpace();
            if (p_ >= end_ || *p_ != ':') return fail("syntax error: expected ':' after a key, got ", what());
            ++p_;
            Value v;
            if (!value(v, depth + 1)) return false;
            // A key given again keeps its place and takes the new value.
            size_t at = o.size();
            if (o.size() < 16) {
                for (size_t i = 0; i < o.size(); ++i)
                    if (o[i].first == key) at = i;
            } else {
                if (index.empty())
                    for (size_t i = 0; i < o.size(); ++i) index.emplace(o[i].first, i);
                if (auto it = index.find(key); it != index.end()) at = it->second;
                else index.emplace(key, o.size());
            }
            if (at < o.size()) o[at].second = std::move(v);
            else o.emplace_back(std::move(key), std::move(v));
            skipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                out = Value(std::move(o));
                return true;
            }
            return fail("syntax error: expected ',' or '}' in an object, got ", what());
        }
    }

    bool number(Value& out) {
        const char* start = p_;
        const char* q = p_;
        if (*q == '-') ++q;
        if (q >= end_ || !(*q >= '0' && *q <= '9')) {
            p_ = q;
            return fail("syntax error: expected a digit, got ", what());
        }
        if (*q == '0') ++q;
        else
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
        bool integral = true;
        if (q < end_ && *q == '.') {
            integral = false;
            ++q;
            if (q >= end_ || !(*q >= '0' && *q <= '9')) {
                p_ = q;
                return fail("syntax error: expected a digit after '.', got ", what());
            }
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            integral = false;
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q >= end_ || !(*q >= '0' && *q <= '9')) {
                p_ = q;
                return fail("syntax error: expected a digit in the exponent, got ", what());
            }
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
        }
        if (integral) {
            if (*start == '-') {
                int64_t i = 0;
                if (std::from_chars(start, q, i).ec == std::errc()) {
                    out = Value(i);
                    p_ = q;
                    return true;
                }
            } else {
                uint64_t u = 0;
                if (std::from_chars(start, q, u).ec == std::errc()) {
                    out = Value(static_cast<int64_t>(u));
                    p_ = q;
                    return true;
                }
            }
            // Beyond 64 bits: a double, as a fraction would be.
        }
        double d = 0;
        const auto r = std::from_chars(start, q, d);
        if (r.ec == std::errc::result_out_of_range) {
            // Too small comes out as zero or a denormal, as strtod gives; too large is refused.
            const std::string token(start, q);
            d = std::strtod(token.c_str(), nullptr);
        } else if (r.ec != std::errc()) {
            return fail("syntax error: bad number");
        }
        if (!std::isfinite(d)) return fail("number overflow parsing '", std::string(start, q), "'");
        out = Value(d);
        p_ = q;
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    /// Four hex digits after "\u"; -1 when they are not.
    int codeUnit(const char* at) const {
        if (end_ - at < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(at[i]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        return v;
    }

    /// The length of the valid UTF-8 sequence at p_ (RFC 3629: no overlong forms, no
    /// surrogates, nothing above U+10FFFF), or 0.
    size_t utf8Length() const {
        const auto* u = reinterpret_cast<const unsigned char*>(p_);
        const size_t left = static_cast<size_t>(end_ - p_);
        auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
            return i < left && u[i] >= lo && u[i] <= hi;
        };
        const unsigned char c = u[0];
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
        if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
        if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
        if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
        return 0;
    }

    bool string(std::string& s) {
        ++p_;  // the opening quote
        for (;;) {
            // Plain characters in one go.
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            s.append(run, p_);
            if (p_ >= end_) return fail("syntax error: the text ends inside a string");
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return fail("syntax error: control character ", what(), " in a string (write it escaped)");
            if (c >= 0x80) {
                const size_t n = utf8Length();
                if (n == 0) return fail("syntax error: invalid UTF-8 in a string at ", what());
                s.append(p_, n);
                p_ += n;
                continue;
            }
            // A backslash.
            if (end_ - p_ < 2) {
                ++p_;
                return fail("syntax error: the text ends inside a string");
            }
            const char e = p_[1];
            const char* simple = std::strchr("\"\\/bfnrt", e);
            if (e != '\0' && simple) {
                static constexpr char kOut[] = "\"\\/\b\f\n\r\t";
                s += kOut[simple - "\"\\/bfnrt"];
                p_ += 2;
                continue;
            }
            if (e != 'u') {
                ++p_;
                return fail("syntax error: invalid escape ", what(), " in a string");
            }
            int cp = codeUnit(p_ + 2);
            if (cp < 0) {
                p_ += 2;
                return fail("syntax error: '\\u' must be followed by 4 hex digits");
            }
            p_ += 6;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("syntax error: a low surrogate '\\u' without a high one before it");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                const int lo = end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u' ? codeUnit(p_ + 2) : -1;
                if (lo < 0xDC00 || lo > 0xDFFF) return fail("syntax error: a high surrogate '\\u' must be followed by a low one");
                p_ += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            }
            appendUtf8(s, static_cast<char32_t>(cp));
        }
    }
};

}  // namespace

std::optional<Value> parseJson(const std::string& text, std::string& error) { return Reader(text).document(error); }

std::optional<Value> readJsonFile(const std::string& path, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open file";
        return std::nullopt;
    }
    std::string text;
    char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        error = "cannot read file";
        return std::nullopt;
    }
    return parseJson(text, error);
}

}  // namespace eng
