// The engine's JSON reader against the general JSON library it stands in for: every data file
// the game ships reads to the same values, and the cases where a reader may go its own way
// (numbers at the edges, escapes, UTF-8, keys given twice, what follows the value) come out as
// the library has them, bad text refused with the line and column.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/json_value.h"

namespace {

using Json = nlohmann::ordered_json;

/// The value the general library reads from the same text, in the engine's terms.
eng::Value libraryValue(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean: return j.get<bool>();
        case Json::value_t::number_integer: return j.get<int64_t>();
        case Json::value_t::number_unsigned: return static_cast<int64_t>(j.get<uint64_t>());
        case Json::value_t::number_float: return j.get<double>();
        case Json::value_t::string: return j.get<std::string>();
        case Json::value_t::array: {
            eng::Value::Array a;
            for (const auto& e : j) a.push_back(libraryValue(e));
            return a;
        }
        case Json::value_t::object: {
            eng::Value::Object o;
            for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), libraryValue(it.value()));
            return o;
        }
        default: return {};
    }
}

/// Same kinds and values all the way down; doubles to the bit.
bool same(const eng::Value& a, const eng::Value& b, std::string& where) {
    if (a.kind() != b.kind()) return where = std::string(a.kindName()) + " vs " + b.kindName(), false;
    switch (a.kind()) {
        case eng::Value::Kind::Null: return true;
        case eng::Value::Kind::Bool: return a.asBool() == b.asBool() || (where = "bool", false);
        case eng::Value::Kind::Int: return a.asInt() == b.asInt() || (where = std::to_string(a.asInt()), false);
        case eng::Value::Kind::Float: {
            const double x = a.asDouble(), y = b.asDouble();
            return std::memcmp(&x, &y, sizeof x) == 0 || (where = std::to_string(x) + " vs " + std::to_string(y), false);
        }
        case eng::Value::Kind::String: return a.asString() == b.asString() || (where = "\"" + a.asString() + "\"", false);
        case eng::Value::Kind::Array:
            if (a.asArray().size() != b.asArray().size()) return where = "array size", false;
            for (size_t i = 0; i < a.asArray().size(); ++i)
                if (!same(a.asArray()[i], b.asArray()[i], where)) return where = "[" + std::to_string(i) + "]" + where, false;
            return true;
        case eng::Value::Kind::Object:
            if (a.asObject().size() != b.asObject().size()) return where = "object size", false;
            for (size_t i = 0; i < a.asObject().size(); ++i) {
                const auto &ma = a.asObject()[i], &mb = b.asObject()[i];
                if (ma.first != mb.first) return where = "key " + ma.first + " vs " + mb.first, false;
                if (!same(ma.second, mb.second, where)) return where = "." + ma.first + where, false;
            }
            return true;
    }
    return true;
}

/// The engine's reading and the library's agree: both refuse the text, or both read it alike.
void expectAsLibrary(const std::string& text) {
    std::string err;
    const auto ours = eng::parseJson(text, err);
    const Json theirs = Json::parse(text, nullptr, false);
    ASSERT_EQ(ours.has_value(), !theirs.is_discarded()) << text << "\n" << err;
    std::string where;
    if (ours) {
        EXPECT_TRUE(same(*ours, libraryValue(theirs), where)) << text << ": " << where;
    }
}

TEST(JsonReader, EveryShippedDataFileReadsAsTheLibraryReadsIt) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(TRUCKRACE_CONTENT_DIR)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        SCOPED_TRACE(e.path().string());
        expectAsLibrary(ss.str());
        ++files;
    }
    EXPECT_GT(files, 50);
}

TEST(JsonReader, EdgesOfTheGrammarComeOutAsTheLibraryHasThem) {
    for (const char* text : {
             // numbers: integers to 64 bits (an unsigned one wraps), beyond as doubles; -0;
             // exponents; a double too small for a double's range becomes zero
             "[0, -0, 1, -1, 9223372036854775807, -9223372036854775808, 9223372036854775808, 18446744073709551615]",
             "[18446744073709551616, -9223372036854775809, 1.5, -0.0, 1e3, 1E+3, 2.5e-3, 1e-400, 0.1, 123456789.123456789]",
             "[01]", "[1.]", "[.5]", "[-]", "[+1]", "[1e]", "[1e+]", "[0x10]", "[1e400]", "[-1e400]", "[NaN]", "[Infinity]",
             // strings: escapes, \u with surrogate pairs, raw UTF-8, control characters, bad UTF-8
             R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20AC\ud83d\ude00", "\u0000x"])", "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"]",
             R"(["\ud83d"])", R"(["\ude00"])", R"(["\ud83dx"])", R"(["\u12"])", R"(["\x"])", "[\"a\tb\"]", "[\"a\nb\"]",
             "[\"\xC0\xAF\"]", "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\xE2\x82\"]", "[\"\xFF\"]", "[\"abc",
             // structure: keys given twice keep the first place and the last value; whitespace;
             // a byte-order mark; what may follow the value
             R"({"a": 1, "b": 2, "a": 3})", "{\"k0\":0,\"k1\":1,\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5,\"k6\":6,\"k7\":7,\"k8\":8,"
             "\"k9\":9,\"k10\":10,\"k11\":11,\"k12\":12,\"k13\":13,\"k14\":14,\"k15\":15,\"k16\":16,\"k3\":33,\"k16\":66}",
             " \t\r\n{ } ", "\xEF\xBB\xBF{\"a\": []}", "{} {}", "{},", "[1,]", "[,1]", "{\"a\" 1}", "{\"a\":}", "{a: 1}",
             "{\"a\": 1,}", "[true, false, null]", "[tru]", "nul", "", "   ", "\"just a string\"", "42", "[[[[]]]]", "{\"a\":{\"b\":{}}}",
         })
        expectAsLibrary(text);
    // A NUL byte after the value ends the text; anywhere else it is refused.
    for (const std::string& text : {std::string("{\"a\": 1}\0\0junk", 14), std::string("[1,\0 2]", 7), std::string("\0{}", 3)})
        expectAsLibrary(text);
}

TEST(JsonReader, BadTextIsRefusedWithItsLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    };
    for (const Case& c : {Case{"{\"a\": 1,, \"b\": 2}", "line 1, column 9"}, Case{"{\n  \"a\": [1, 2\n}", "line 3, column 1"},
                          Case{"[\"ok\",\n \"bad\x01\"]", "line 2, column 6"}, Case{"{\"a\": 1} x", "line 1, column 10"},
                          Case{"[1e999]", "line 1, column"}}) {
        std::string err;
        EXPECT_FALSE(eng::parseJson(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.where), std::string::npos) << c.text << ": " << err;
    }
    // Nesting past what any data file needs is refused rather than taking the stack.
    std::string deep(100000, '[');
    std::string err;
    EXPECT_FALSE(eng::parseJson(deep, err));
    EXPECT_NE(err.find("nesting"), std::string::npos) << err;
}

}  // namespace
