#pragma once
// A neutral tree of data values (the shape of JSON) used to read and write component fields
// from scene files and dumps without tying the game to a JSON library.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class Value {
public:
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Object = std::vector<Member>;  // keeps file order
    enum class Kind { Null, Bool, Int, Float, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) {}                   // NOLINT
    Value(bool b) : v_(b) {}                   // NOLINT
    Value(int i) : v_(int64_t{i}) {}           // NOLINT
    Value(int64_t i) : v_(i) {}                // NOLINT
    Value(double d) : v_(d) {}                 // NOLINT
    Value(float f) : v_(double{f}) {}          // NOLINT
    Value(std::string s) : v_(std::move(s)) {} // NOLINT
    Value(const char* s) : v_(std::string(s)) {}  // NOLINT
    Value(Array a) : v_(std::move(a)) {}       // NOLINT
    Value(Object o) : v_(std::move(o)) {}      // NOLINT

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    bool asBool() const { return std::get<bool>(v_); }
    int64_t asInt() const { return isInt() ? std::get<int64_t>(v_) : static_cast<int64_t>(std::get<double>(v_)); }
    double asDouble() const { return isInt() ? static_cast<double>(std::get<int64_t>(v_)) : std::get<double>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    const Array& asArray() const { return std::get<Array>(v_); }
    Array& asArray() { return std::get<Array>(v_); }
    const Object& asObject() const { return std::get<Object>(v_); }
    Object& asObject() { return std::get<Object>(v_); }

    /// Member of an object by key, or null when absent or not an object.
    const Value* find(const std::string& key) const {
        if (!isObject()) return nullptr;
        for (const auto& m : asObject())
            if (m.first == key) return &m.second;
        return nullptr;
    }
    /// Appends a member (objects only).
    void set(std::string key, Value v) { asObject().emplace_back(std::move(key), std::move(v)); }

    /// Short name of the kind, for error messages ("string", "number", ...).
    const char* kindName() const {
        static constexpr const char* names[] = {"null", "bool", "int", "number", "string", "array", "object"};
        return names[v_.index()];
    }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> v_;
};

}  // namespace eng
