#pragma once
// The in-memory table of saved values that both store backends read from.

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace eng {

/// One saved value; the alternative is its type.
using StoreValue = std::variant<int32_t, float, std::string>;

/// True when `a` and `b` have the same type and the same value (floats compared bit for bit,
/// so a NaN equals itself and -0 differs from 0: "the same bytes would be saved").
inline bool sameStoreValue(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

class StoreValues {
  public:
    /// The value under `key`, or null. The pointer is valid until the next put.
    const StoreValue* find(std::string_view key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    /// The value under `key` when it has type T, or null.
    template <typename T>
    const T* findAs(std::string_view key) const {
        const StoreValue* v = find(key);
        return v ? std::get_if<T>(v) : nullptr;
    }
    void put(std::string_view key, StoreValue value) {
        auto it = map_.find(key);
        if (it == map_.end())
            map_.emplace(std::string(key), std::move(value));
        else
            it->second = std::move(value);
    }
    std::size_t size() const { return map_.size(); }
    void clear() { map_.clear(); }
    /// Calls f(key, value) for every value, in no set order.
    template <typename F>
    void forEach(F&& f) const {
        for (const auto& [k, v] : map_) f(std::string_view(k), v);
    }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, StoreValue, Hash, std::equal_to<>> map_;
};

}  // namespace eng
