// The file store: values of each type survive a reopen, types are kept apart, keys are data.
#include "engine/store/sqlite_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/log.h"
#include "tests/engine/store/store_test_support.h"

namespace {

using eng::SqliteStore;
using store_test::TempDir;

// Checks the SQLite-backed store through real files, each test in its own temporary folder. Where
// persistence matters, the writing store lives in an inner block, so it is destroyed before a
// second one opens the same file and the values read back come from disk. Some checks go around
// the class and query the file with plain SQL.
std::unique_ptr<SqliteStore> openAt(const TempDir& dir) {
    return SqliteStore::open({.path = dir.storeFile()});
}

TEST(SqliteStore, FreshFolderGivesAnEmptyStoreInLogMode) {
    TempDir dir;
    eng::log::Capture log;
    auto store = openAt(dir);
    EXPECT_EQ(store->opened(), SqliteStore::Opened::Fresh);
    EXPECT_TRUE(store->writable());
    EXPECT_EQ(store->size(), 0u);
    EXPECT_FALSE(store->hasKey("STORECOINS"));
    // A missing key gives an empty optional, so callers can tell it from a stored 0.
    EXPECT_FALSE(store->getInt("STORECOINS").has_value());
    EXPECT_EQ(log.errors(), 0);
    EXPECT_TRUE(log.contains(dir.storeFile())) << log.text();
    // SQLite records the journal mode and application id in the database file itself, so a raw
    // query can see what the store set.
    EXPECT_EQ(store_test::rawQuery(dir.storeFile(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(store_test::rawQuery(dir.storeFile(), "PRAGMA application_id"),
              std::to_string(SqliteStore::kApplicationId));
}

TEST(SqliteStore, EveryTypeSurvivesAReopen) {
    TempDir dir;
    // The explicit length keeps all three bytes; built from the literal alone, the string would
    // end at the NUL and hold just "a".
    const std::string withNul("a\0b", 3);
    {
        auto store = openAt(dir);
        EXPECT_TRUE(store->setInt("STORECOINS", 1500));
        EXPECT_TRUE(store->setInt("min", std::numeric_limits<int32_t>::min()));
        EXPECT_TRUE(store->setInt("max", std::numeric_limits<int32_t>::max()));
        EXPECT_TRUE(store->setFloat("MasterVolume", 0.35f));
        EXPECT_TRUE(store->setFloat("tiny", std::numeric_limits<float>::denorm_min()));
        EXPECT_TRUE(store->setFloat("inf", std::numeric_limits<float>::infinity()));
        // SQLite turns a NaN bound as a real number into NULL, so this value needs care that
        // ordinary floats do not.
        EXPECT_TRUE(store->setFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        EXPECT_TRUE(store->setString("PlayerName", "Zoë 🚚"));
        EXPECT_TRUE(store->setString("empty", ""));
        EXPECT_TRUE(store->setString("nul", withNul));
        // The empty string is a key like the others.
        EXPECT_TRUE(store->setInt("", 7));
    }
    auto store = openAt(dir);
    EXPECT_EQ(store->opened(), SqliteStore::Opened::Existing);
    EXPECT_EQ(store->getInt("STORECOINS"), 1500);
    EXPECT_EQ(store->getInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->getInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->getFloat("MasterVolume"), 0.35f);
    EXPECT_EQ(store->getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->getFloat("inf"), std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so the test checks for presence first, which also makes the
    // dereference valid, and then uses isnan.
    ASSERT_TRUE(store->getFloat("nan").has_value());
    EXPECT_TRUE(std::isnan(*store->getFloat("nan")));
    EXPECT_EQ(store->getString("PlayerName"), "Zoë 🚚");
    EXPECT_EQ(store->getString("empty"), "");
    // An empty string is a stored value, not an absent one.
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_EQ(store->getString("nul"), withNul);
    EXPECT_EQ(store->getInt(""), 7);
}

TEST(SqliteStore, AReadOfAnotherTypeIsAbsentAndAWriteOfAnotherTypeReplaces) {
    TempDir dir;
    {
        auto store = openAt(dir);
        store->setInt("Laps", 3);
        // The typed getters do not convert: the int 3 is not readable as 3.0 or "3", though
        // hasKey, which ignores the type, still finds it.
        EXPECT_FALSE(store->getFloat("Laps").has_value());
        EXPECT_FALSE(store->getString("Laps").has_value());
        EXPECT_TRUE(store->hasKey("Laps"));
        store->setString("Laps", "three");
    }
    auto store = openAt(dir);
    EXPECT_FALSE(store->getInt("Laps").has_value());
    EXPECT_EQ(store->getString("Laps"), "three");
}

TEST(SqliteStore, KeysAndValuesAreDataNotSql) {
    TempDir dir;
    // Pasted into a quoted SQL literal, this would close the string and drop the table; the "keep"
    // value read back below shows the table survived.
    const std::string evil = "x'); DROP TABLE kv; --";
    {
        auto store = openAt(dir);
        store->setInt("keep", 1);
        EXPECT_TRUE(store->setString(evil, evil));
        EXPECT_TRUE(store->setInt("it's \"quoted\"", 2));
    }
    auto store = openAt(dir);
    EXPECT_EQ(store->getInt("keep"), 1);
    EXPECT_EQ(store->getString(evil), evil);
    EXPECT_EQ(store->getInt("it's \"quoted\""), 2);
}

TEST(SqliteStore, ManyKeysAndLongValuesRoundTrip) {
    TempDir dir;
    // Larger than SQLite's biggest page of 65536 bytes, so the value has to span several pages.
    const std::string big(200000, 'z');
    {
        auto store = openAt(dir);
        for (int i = 1; i <= 500; ++i) store->setInt("CarsUnlcoked_" + std::to_string(i), i);
        store->setString("big", big);
    }
    auto store = openAt(dir);
    // 500 numbered keys plus "big".
    EXPECT_EQ(store->size(), 501u);
    EXPECT_EQ(store->getInt("CarsUnlcoked_1"), 1);
    EXPECT_EQ(store->getInt("CarsUnlcoked_500"), 500);
    EXPECT_EQ(store->getString("big"), big);
}

TEST(SqliteStore, ClosingLeavesAFileAnotherReaderCanCheck) {
    TempDir dir;
    { openAt(dir)->setInt("STORECOINS", 9); }
    // SQLite removes the write-ahead log when the last connection closes cleanly, so its absence
    // means the main file holds everything.
    EXPECT_FALSE(store_test::fs::exists(dir.storeFile() + "-wal"));
    EXPECT_EQ(store_test::rawQuery(dir.storeFile(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(store_test::rawQuery(dir.storeFile(), "SELECT value FROM kv WHERE key='STORECOINS'"),
              "9");
}

}  // namespace
