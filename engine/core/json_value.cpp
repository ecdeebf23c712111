/*
 * Builds an nlohmann tree that mirrors an eng::Value, node by node, and dumps it as text;
 * ordered_json keeps members in insertion order.
 */
#include "engine/core/json_value.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {
using Json = nlohmann::ordered_json;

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

}  // namespace

// A negative indent gives a single line. dump() throws on a string that is not valid UTF-8.
std::string toJson(const Value& v, int indent) { return toNlohmann(v).dump(indent); }

}  // namespace eng
