/*
 * Keeps typed values in a StoreValues table and hands out copies on reads. The three setters go
 * through write(), which counts the attempt and then either refuses it or stores the value.
 */
#include "engine/store/memory_store.h"

#include "platform/log.h"

namespace eng {

std::optional<int32_t> MemoryStore::getInt(std::string_view key) const {
    const int32_t* v = values_.findAs<int32_t>(key);
    // The value is copied out, so the caller holds no pointer into the table that a later write
    // could upset.
    return v ? std::optional<int32_t>(*v) : std::nullopt;
}

std::optional<float> MemoryStore::getFloat(std::string_view key) const {
    const float* v = values_.findAs<float>(key);
    return v ? std::optional<float>(*v) : std::nullopt;
}

std::optional<std::string> MemoryStore::getString(std::string_view key) const {
    const std::string* v = values_.findAs<std::string>(key);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

bool MemoryStore::hasKey(std::string_view key) const {
    return values_.find(key) != nullptr;
}

bool MemoryStore::setInt(std::string_view key, int32_t value) {
    return write(key, value);
}
bool MemoryStore::setFloat(std::string_view key, float value) {
    return write(key, value);
}
bool MemoryStore::setString(std::string_view key, std::string_view value) {
    // Copied into a string of its own, as the caller's characters may not outlive the call.
    return write(key, std::string(value));
}

bool MemoryStore::write(std::string_view key, StoreValue value) {
    // Counted ahead of the failure check, so that refused attempts are included.
    ++writes_;
    if (failWrites_) {
        log::error("Could not save key \"", key, "\" to ", location(),
                   ": writes are set to fail; the previous value is kept");
        return false;
    }
    values_.put(key, std::move(value));
    return true;
}

}  // namespace eng
