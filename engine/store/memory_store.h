#pragma once
// The in-memory store: values live for the run only. Used by tests and by headless runs that
// must not save. It can be told to fail writes so that game code's handling of a failed save
// can be tested without a file.

#include "engine/store/store_values.h"
#include "platform/store.h"

namespace eng {

class MemoryStore final : public StoreBackend {
  public:
    std::optional<int32_t> getInt(std::string_view key) const override;
    std::optional<float> getFloat(std::string_view key) const override;
    std::optional<std::string> getString(std::string_view key) const override;
    bool hasKey(std::string_view key) const override;
    bool setInt(std::string_view key, int32_t value) override;
    bool setFloat(std::string_view key, float value) override;
    bool setString(std::string_view key, std::string_view value) override;
    std::string location() const override { return "(memory)"; }
    bool writable() const override { return !failWrites_; }

    /// While true every write fails (logged like a failed file write) and changes nothing.
    void setFailWrites(bool fail) { failWrites_ = fail; }
    /// Writes attempted so far, failed ones included.
    long writeCount() const { return writes_; }
    std::size_t size() const { return values_.size(); }

  private:
    bool write(std::string_view key, StoreValue value);

    StoreValues values_;
    bool failWrites_ = false;
    long writes_ = 0;
};

}  // namespace eng
