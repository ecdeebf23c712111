// A damaged store file is kept aside under a new name, a fresh store starts, and the log says so.
#include <gtest/gtest.h>

#include "engine/store/sqlite_store.h"
#include "platform/log.h"
#include "tests/engine/store/store_test_support.h"

namespace {

using eng::SqliteStore;
using store_test::TempDir;

std::unique_ptr<SqliteStore> openAt(const TempDir& dir) {
    return SqliteStore::open({.path = dir.storeFile()});
}

// The damaged files kept aside (their logs, if any, not counted).
std::vector<std::string> asideFiles(const TempDir& dir) {
    std::vector<std::string> out;
    for (auto& n : dir.entries("store.db.corrupt-"))
        if (n.size() < 4 || n.compare(n.size() - 4, 4, "-wal") != 0) out.push_back(n);
    return out;
}

// A closed store holding `keys` int values (about 30 bytes each, so 500 fill several pages).
void makeStore(const TempDir& dir, int keys) {
    auto store = openAt(dir);
    for (int i = 0; i < keys; ++i)
        ASSERT_TRUE(store->setInt("CarsUnlcoked_" + std::to_string(i), i));
}

// Opens the damaged file and checks the whole recovery: the file kept aside byte for byte, an
// error line naming both paths, a fresh store that saves again.
void expectRecovered(const TempDir& dir) {
    const std::string damaged = store_test::readFile(dir.storeFile());
    eng::log::Capture log;
    auto store = openAt(dir);
    EXPECT_EQ(store->opened(), SqliteStore::Opened::Recovered);
    EXPECT_EQ(store->size(), 0u);
    EXPECT_TRUE(store->writable());

    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(dir.file(aside[0]), store->movedAsideTo());
    EXPECT_TRUE(store_test::readFile(store->movedAsideTo()) == damaged) << "kept file differs";
    // store.db.corrupt-YYYYMMDDTHHMMSSZ
    EXPECT_EQ(aside[0].size(), std::string("store.db.corrupt-").size() + 16) << aside[0];
    EXPECT_EQ(aside[0].back(), 'Z');

    EXPECT_EQ(log.errors(), 1) << log.text();
    EXPECT_TRUE(log.contains("error: Saved-state store " + dir.storeFile() + " is damaged"))
        << log.text();
    EXPECT_TRUE(log.contains(store->movedAsideTo())) << log.text();

    EXPECT_TRUE(store->setInt("STORECOINS", 10));
    store.reset();
    auto again = openAt(dir);
    EXPECT_EQ(again->opened(), SqliteStore::Opened::Existing);
    EXPECT_EQ(again->getInt("STORECOINS"), 10);
}

TEST(StoreCorruption, GarbageBytesAreNotADatabase) {
    TempDir dir;
    std::string junk;
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 251);
    store_test::writeFile(dir.storeFile(), junk);
    expectRecovered(dir);
}

TEST(StoreCorruption, ShortGarbageIsNotADatabase) {
    TempDir dir;
    store_test::writeFile(dir.storeFile(), "coins=1500\n");
    expectRecovered(dir);
}

TEST(StoreCorruption, FileCutInsideItsHeader) {
    TempDir dir;
    makeStore(dir, 500);
    store_test::fs::resize_file(dir.storeFile(), 60);
    expectRecovered(dir);
}

TEST(StoreCorruption, FileCutAfterItsFirstPage) {
    TempDir dir;
    makeStore(dir, 500);
    store_test::fs::resize_file(dir.storeFile(), 4096);
    expectRecovered(dir);
}

TEST(StoreCorruption, FileCutToHalf) {
    TempDir dir;
    makeStore(dir, 500);
    auto size = store_test::fs::file_size(dir.storeFile());
    ASSERT_GE(size, 3u * 4096u);
    store_test::fs::resize_file(dir.storeFile(), (size / 2) - 1000);
    expectRecovered(dir);
}

TEST(StoreCorruption, DamagedPageFailsTheIntegrityCheck) {
    TempDir dir;
    makeStore(dir, 500);
    std::string bytes = store_test::readFile(dir.storeFile());
    ASSERT_GE(bytes.size(), 3u * 4096u);
    // Scribble over the whole second page, keeping the header intact.
    for (std::size_t i = 4096; i < std::size_t{2} * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    store_test::writeFile(dir.storeFile(), bytes);
    expectRecovered(dir);
}

TEST(StoreCorruption, SomeOtherDatabaseIsMovedAsideNotWrittenInto) {
    TempDir dir;
    ASSERT_EQ(store_test::rawQuery(dir.storeFile(), "CREATE TABLE scores(name TEXT, points INT)"),
              "");
    expectRecovered(dir);
    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(store_test::rawQuery(dir.file(aside[0]), "SELECT count(*) FROM scores"), "0");
}

// One of our files whose table was changed (a trigger that refuses writes, an extra column
// that must be filled) could still be read but not reliably written: it is moved aside, and a
// fresh store starts with every value it still gave.
TEST(StoreCorruption, AChangedTableIsReplacedAndItsValuesCarriedOver) {
    const struct {
        const char* what;
        const char* change;
    } cases[] = {
        {"a trigger refusing writes",
         "CREATE TRIGGER refuse BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END; "
         "CREATE TRIGGER refuseUpdates BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        {"an extra column", "ALTER TABLE kv ADD COLUMN extra INTEGER NOT NULL DEFAULT 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            auto store = openAt(dir);
            ASSERT_TRUE(store->setInt("STORECOINS", 12345));
            ASSERT_TRUE(store->setString("LevelsUnlcoked_Circuit", "3"));
            ASSERT_TRUE(store->setFloat("MasterVolume", 0.5f));
        }
        ASSERT_EQ(store_test::rawQuery(dir.storeFile(), c.change), "");
        eng::log::Capture log;
        auto store = openAt(dir);
        EXPECT_EQ(store->opened(), SqliteStore::Opened::Recovered);
        EXPECT_EQ(asideFiles(dir).size(), 1u);
        EXPECT_TRUE(log.contains("the table of values has an unexpected shape")) << log.text();
        EXPECT_TRUE(log.contains("carried the 3 values")) << log.text();
        EXPECT_EQ(store->getInt("STORECOINS"), 12345);
        EXPECT_EQ(store->getString("LevelsUnlcoked_Circuit"), "3");
        EXPECT_EQ(store->getFloat("MasterVolume"), 0.5f);
        EXPECT_TRUE(store->setInt("STORECOINS", 12000));
        store.reset();
        auto again = openAt(dir);
        EXPECT_EQ(again->opened(), SqliteStore::Opened::Existing);
        EXPECT_EQ(again->size(), 3u);
        EXPECT_EQ(again->getInt("STORECOINS"), 12000);
    }
}

// A key stored as bytes reads like the text key but is another row: it is left out, so what the
// game writes under that key is what it reads back after a restart.
TEST(StoreCorruption, AKeyStoredAsBytesDoesNotHideTheTextKey) {
    TempDir dir;
    makeStore(dir, 1);
    ASSERT_EQ(store_test::rawQuery(dir.storeFile(),
                                   "INSERT INTO kv(key, type, value) VALUES(CAST('STORECOINS' AS BLOB), 0, 1500)"),
              "");
    eng::log::Capture log;
    auto store = openAt(dir);
    EXPECT_EQ(store->opened(), SqliteStore::Opened::Existing);
    EXPECT_FALSE(store->hasKey("STORECOINS"));
    EXPECT_TRUE(log.contains("a key not stored as text")) << log.text();
    ASSERT_TRUE(store->setInt("STORECOINS", 4321));
    store.reset();
    auto again = openAt(dir);
    EXPECT_EQ(again->getInt("STORECOINS"), 4321);
    EXPECT_EQ(again->size(), 2u);
}

TEST(StoreCorruption, ALeftoverLogGoesAsideWithItsFile) {
    TempDir dir;
    store_test::writeFile(dir.storeFile(), std::string(3000, 'x'));
    store_test::writeFile(dir.storeFile() + "-wal", std::string(5000, 'w'));
    expectRecovered(dir);
    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(store_test::readFile(dir.file(aside[0]) + "-wal") == std::string(5000, 'w'));
}

TEST(StoreCorruption, EmptyFileIsANewStoreNotDamage) {
    TempDir dir;
    store_test::writeFile(dir.storeFile(), "");
    eng::log::Capture log;
    auto store = openAt(dir);
    EXPECT_EQ(store->opened(), SqliteStore::Opened::Fresh);
    EXPECT_TRUE(dir.entries("store.db.corrupt-").empty());
    EXPECT_EQ(log.errors(), 0) << log.text();
}

TEST(StoreCorruption, TwoDamagesInOneSecondKeepBothFiles) {
    TempDir dir;
    store_test::writeFile(dir.storeFile(), std::string(3000, '1'));
    { openAt(dir); }
    store_test::writeFile(dir.storeFile(), std::string(3000, '2'));
    auto store = openAt(dir);
    EXPECT_EQ(store->opened(), SqliteStore::Opened::Recovered);
    auto aside = asideFiles(dir);
    EXPECT_EQ(aside.size(), 2u);
    EXPECT_TRUE(store_test::readFile(store->movedAsideTo()) == std::string(3000, '2'));
}

}  // namespace
