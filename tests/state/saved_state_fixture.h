#pragma once
// Every saved-state test starts on an empty file store in a fresh temporary folder, with the
// static holders' caches cleared. The store is wrapped so that tests can count writes.

#include <gtest/gtest.h>

#include <memory>

#include "engine/store/sqlite_store.h"
#include "platform/store.h"
#include "state/player_data.h"
#include "state/settingutils.h"
#include "state/store_manager.h"
#include "tests/engine/store/store_test_support.h"

namespace state_test {

/// Forwards to another backend and counts the writes asked of it.
class CountingStore final : public eng::StoreBackend {
  public:
    explicit CountingStore(std::unique_ptr<eng::StoreBackend> inner) : inner_(std::move(inner)) {}
    std::optional<int32_t> getInt(std::string_view k) const override { return inner_->getInt(k); }
    std::optional<float> getFloat(std::string_view k) const override { return inner_->getFloat(k); }
    std::optional<std::string> getString(std::string_view k) const override {
        return inner_->getString(k);
    }
    bool hasKey(std::string_view k) const override { return inner_->hasKey(k); }
    bool setInt(std::string_view k, int32_t v) override { return ++writes_, inner_->setInt(k, v); }
    bool setFloat(std::string_view k, float v) override {
        return ++writes_, inner_->setFloat(k, v);
    }
    bool setString(std::string_view k, std::string_view v) override {
        return ++writes_, inner_->setString(k, v);
    }
    std::string location() const override { return inner_->location(); }
    bool writable() const override { return inner_->writable(); }
    long writes() const { return writes_; }

  private:
    std::unique_ptr<eng::StoreBackend> inner_;
    long writes_ = 0;
};

class SavedStateTest : public ::testing::Test {
  protected:
    void SetUp() override { reopen(); }
    void TearDown() override {
        eng::Store::close();
        SETTINGUTILS::setMuteHook(nullptr);
    }

    /// Closes and reopens the store file, as a new launch of the game would, and clears the
    /// holders' caches.
    void reopen() {
        eng::Store::close();
        auto counting =
            std::make_unique<CountingStore>(eng::SqliteStore::open({.path = dir_.storeFile()}));
        store_ = counting.get();
        eng::Store::install(std::move(counting));
        StoreManager::Coins = 0;
        StoreManager::Score = 0;
        PlayerData::resetCache();
        PlayerData::startingCurrency = 100000;
        SETTINGUTILS::music = SETTINGUTILS::sound = false;
        SETTINGUTILS::Hint = SETTINGUTILS::Notification = false;
    }

    long writes() const { return store_->writes(); }

    store_test::TempDir dir_;
    CountingStore* store_ = nullptr;
};

}  // namespace state_test
