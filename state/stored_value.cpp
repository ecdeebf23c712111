#include "state/stored_value.h"

#include "platform/log.h"
#include "platform/store.h"

namespace storedvalue {

std::optional<int> readInt(std::string_view key) {
    if (!eng::Store::hasKey(key)) return std::nullopt;
    if (std::optional<int32_t> v = eng::Store::backend().getInt(key)) return *v;
    eng::log::warning("saved \"", key, "\" is not a whole number; it is ignored (and kept as it is)");
    return std::nullopt;
}

std::optional<float> readFloat(std::string_view key) {
    if (!eng::Store::hasKey(key)) return std::nullopt;
    if (std::optional<float> v = eng::Store::backend().getFloat(key)) return *v;
    if (std::optional<int32_t> i = eng::Store::backend().getInt(key)) return static_cast<float>(*i);
    eng::log::warning("saved \"", key, "\" is not a number; it is ignored (and kept as it is)");
    return std::nullopt;
}

}  // namespace storedvalue
