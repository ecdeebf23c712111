#include "engine/core/json_value.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {

namespace {
using Json = nlohmann::ordered_json;

Value fromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return Value();
        case Json::value_t::boolean: return j.get<bool>();
        case Json::value_t::number_integer: return j.get<int64_t>();
        case Json::value_t::number_unsigned: return static_cast<int64_t>(j.get<uint64_t>());
        case Json::value_t::number_float: return j.get<double>();
        case Json::value_t::string: return j.get<std::string>();
        case Json::value_t::array: {
            Value::Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromJson(e));
            return a;
        }
        case Json::value_t::object: {
            Value::Object o;
            o.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), fromJson(it.value()));
            return o;
        }
        default: return Value();
    }
}

Json toNlohmann(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return v.asBool();
        case Value::Kind::Int: return v.asInt();
        case Value::Kind::Float: return v.asDouble();
        case Value::Kind::String: return v.asString();
        case Value::Kind::Array: {
            Json a = Json::array();
            for (const auto& e : v.asArray()) a.push_back(toNlohmann(e));
            return a;
        }
        case Value::Kind::Object: {
            Json o = Json::object();
            for (const auto& [k, e] : v.asObject()) o[k] = toNlohmann(e);
            return o;
        }
    }
    return nullptr;
}

void lineColumn(const std::string& text, size_t byte, size_t& line, size_t& col) {
    line = 1;
    col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
}
}  // namespace

std::optional<Value> parseJson(const std::string& text, std::string& error) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        // parse again with exceptions off is not enough for a position; use the SAX error
        struct Sax : nlohmann::json_sax<Json> {
            size_t pos = 0;
            std::string msg;
            bool null() override { return true; }
            bool boolean(bool) override { return true; }
            bool number_integer(number_integer_t) override { return true; }
            bool number_unsigned(number_unsigned_t) override { return true; }
            bool number_float(number_float_t, const string_t&) override { return true; }
            bool string(string_t&) override { return true; }
            bool binary(binary_t&) override { return true; }
            bool start_object(std::size_t) override { return true; }
            bool key(string_t&) override { return true; }
            bool end_object() override { return true; }
            bool start_array(std::size_t) override { return true; }
            bool end_array() override { return true; }
            bool parse_error(std::size_t p, const std::string&, const nlohmann::detail::exception& ex) override {
                pos = p;
                msg = ex.what();
                return false;
            }
        } sax;
        Json::sax_parse(text, &sax);
        size_t line, col;
        lineColumn(text, sax.pos > 0 ? sax.pos - 1 : 0, line, col);
        std::string m = sax.msg;
        if (auto k = m.find("syntax error"); k != std::string::npos) m = m.substr(k);
        error = "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + m;
        return std::nullopt;
    }
    return fromJson(j);
}

std::optional<Value> readJsonFile(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open file";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parseJson(ss.str(), error);
}

std::string toJson(const Value& v, int indent) { return toNlohmann(v).dump(indent); }

}  // namespace eng
