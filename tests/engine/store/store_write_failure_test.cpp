// A write that fails (full disk, I/O error, read-only file or folder) is logged naming the file
// and key, returns false, and leaves the previous value readable; the game keeps going.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "engine/store/sqlite_store.h"
#include "platform/log.h"
#include "platform/store.h"
#include "tests/engine/store/store_test_support.h"

namespace {

using eng::SqliteStore;
using eng::StoreFault;
using store_test::TempDir;

// Opens the test's store file with the fault layer on, which injectFault needs in order to take
// effect. Each test owns the returned store and can reset it to close the file.
std::unique_ptr<SqliteStore> openFaulty(const TempDir& dir) {
    return SqliteStore::open({.path = dir.storeFile(), .faultInjection = true});
}

TEST(StoreWriteFailure, DiskFullIsLoggedAndTheOldValueStays) {
    TempDir dir;
    auto store = openFaulty(dir);
    ASSERT_TRUE(store->setInt("STORECOINS", 1000));
    store->injectFault(StoreFault::DiskFull);
    EXPECT_FALSE(store->writable());

    // Capture starts after the fault is injected, so the single error counted below belongs to the
    // setInt call alone.
    eng::log::Capture log;
    EXPECT_FALSE(store->setInt("STORECOINS", 1500));
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains("STORECOINS")) << log.text();
    EXPECT_TRUE(log.contains(dir.storeFile())) << log.text();
    EXPECT_TRUE(log.contains("full")) << log.text();
    EXPECT_EQ(store->getInt("STORECOINS"), 1000);

    // For keys that had no value, a refused write must leave them absent and not create an empty
    // entry.
    EXPECT_FALSE(store->setString("PlayerName", "Ann"));
    EXPECT_FALSE(store->hasKey("PlayerName"));
    EXPECT_FALSE(store->setFloat("MasterVolume", 0.5f));
    EXPECT_FALSE(store->hasKey("MasterVolume"));

    // Space comes back: the same connection saves again.
    store->injectFault(StoreFault::None);
    EXPECT_TRUE(store->setInt("STORECOINS", 1600));
    // Closes the first connection, so the reopened store shows what reached the file and not what
    // the old object held in memory.
    store.reset();
    auto again = SqliteStore::open({.path = dir.storeFile()});
    EXPECT_EQ(again->opened(), SqliteStore::Opened::Existing);
    EXPECT_EQ(again->getInt("STORECOINS"), 1600);
    EXPECT_FALSE(again->hasKey("PlayerName"));
}

TEST(StoreWriteFailure, AFailedWriteIsNotThereAfterARestart) {
    TempDir dir;
    {
        // The inner scope closes the store with the fault still active. `log` is declared later
        // and so destroyed first, which keeps messages from closing out of the capture.
        auto store = openFaulty(dir);
        ASSERT_TRUE(store->setInt("STORECOINS", 1000));
        store->injectFault(StoreFault::IoError);
        eng::log::Capture log;
        EXPECT_FALSE(store->setInt("STORECOINS", 1500));
        EXPECT_TRUE(log.contains("STORECOINS")) << log.text();
        // Closed while the disk still refuses writes: the log cannot be folded back in.
    }
    // Opening as Existing shows that the unclean close was not taken for damage, and 1000 shows
    // that the refused 1500 did not surface later.
    auto store = SqliteStore::open({.path = dir.storeFile()});
    EXPECT_EQ(store->opened(), SqliteStore::Opened::Existing);
    EXPECT_EQ(store->getInt("STORECOINS"), 1000);
    EXPECT_EQ(store_test::rawQuery(dir.storeFile(), "PRAGMA integrity_check"), "ok");
}

TEST(StoreWriteFailure, ALongOutageThenRecovery) {
    TempDir dir;
    auto store = openFaulty(dir);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(store->setInt("k" + std::to_string(i), i));
    store->injectFault(StoreFault::DiskFull);
    {
        eng::log::Capture log;
        // Each of the 50 keys is tried four times. The value -i - 1 is negative while the saved
        // ones run from 0 to 49, so no attempt repeats a saved value, which would succeed without
        // touching the disk. For example, i = 0 tries -1 over 0.
        for (int i = 0; i < 200; ++i)
            EXPECT_FALSE(store->setInt("k" + std::to_string(i % 50), -i - 1));
        // One error per refused write: repeated failures are neither merged nor silenced.
        EXPECT_EQ(log.errors(), 200);
    }
    for (int i = 0; i < 50; ++i) EXPECT_EQ(store->getInt("k" + std::to_string(i)), i);
    store->injectFault(StoreFault::None);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(store->setInt("k" + std::to_string(i), i + 100));
    store.reset();
    auto again = SqliteStore::open({.path = dir.storeFile()});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(again->getInt("k" + std::to_string(i)), i + 100);
}

TEST(StoreWriteFailure, WritingTheValueAlreadySavedNeedsNoDisk) {
    TempDir dir;
    auto store = openFaulty(dir);
    ASSERT_TRUE(store->setInt("CarsUnlcoked_1", 1));
    store->injectFault(StoreFault::DiskFull);
    eng::log::Capture log;
    // Saving an equal value counts as success even on a full disk, because nothing has to change.
    // Tests that expect a failure must therefore write a different value.
    EXPECT_TRUE(store->setInt("CarsUnlcoked_1", 1));
    EXPECT_EQ(log.errors(), 0);
}

TEST(StoreWriteFailure, FaultsNeedTheFaultLayer) {
    TempDir dir;
    auto store = SqliteStore::open({.path = dir.storeFile()});
    eng::log::Capture log;
    // Without the fault layer the request is itself logged as an error and has no effect, so the
    // write below succeeds.
    store->injectFault(StoreFault::DiskFull);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(store->setInt("STORECOINS", 1));
}

TEST(StoreWriteFailure, AFolderThatCannotBeCreatedGivesAStoreThatSavesNothing) {
    TempDir dir;
    // A regular file where a parent folder is needed makes creating the folder fail for root too,
    // so this case needs no child process.
    store_test::writeFile(dir.file("plain-file"), "x");
    eng::log::Capture log;
    EXPECT_FALSE(eng::Store::open(dir.file("plain-file") + "/truckrace"));
    EXPECT_GE(log.errors(), 1);
    EXPECT_TRUE(log.contains(dir.file("plain-file"))) << log.text();
    // The facade stays usable after a failed open: reads give the default, while writes and flush
    // report failure.
    EXPECT_EQ(eng::Store::getInt("STORECOINS", 0), 0);
    EXPECT_FALSE(eng::Store::setInt("STORECOINS", 5));
    EXPECT_TRUE(log.contains("STORECOINS")) << log.text();
    EXPECT_FALSE(eng::Store::flush());
    eng::Store::close();
}

// ---- Read-only files and folders, with real permissions ----
//
// Root ignores permission bits, and CI runs as root, so the scenario runs in a child process
// that gives up root for the "nobody" user first. A non-root user runs it as itself.

constexpr uid_t kNobody = 65534;
// Exit code meaning that the scenario could not be run. It shares the exit status with the count
// of failed checks, so a body must stay well below 77 checks; the longest one here has 11.
constexpr int kSkip = 77;

// Runs `body` in a child without root; the child's exit code is the number of failed checks.
int runUnprivileged(const TempDir& dir, const std::function<int()>& body) {
    // Ownership is handed over before the fork, while the process still has the right to do it.
    // Otherwise the child would be refused for not owning the files, not because of the permission
    // bits under test.
    if (geteuid() == 0) {
        for (auto& e : store_test::fs::recursive_directory_iterator(dir.path()))
            if (::chown(e.path().c_str(), kNobody, kNobody) != 0) return kSkip;
        if (::chown(dir.path().c_str(), kNobody, kNobody) != 0) return kSkip;
    }
    // Empties the stdio buffers so that the child does not inherit pending output that it could
    // print a second time.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The order matters: the supplementary groups and the group id go first, since after
        // setuid the process no longer has the right to change them.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(kSkip);
        // The temporary folder may lie under a path that the unprivileged user cannot enter. That
        // says nothing about the store, so it counts as a skip.
        if (access(dir.path().c_str(), R_OK | X_OK) != 0) _exit(kSkip);
        // _exit leaves without running destructors, so the child's copy of `dir` does not delete
        // the folder that the parent still has to inspect.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Only the folder itself goes back to root; the files in it keep their new owner.
    if (geteuid() == 0) ::chown(dir.path().c_str(), 0, 0);
    // A child that was killed or crashed yields 100, which is neither success nor kSkip, so the
    // test fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Used in place of EXPECT_ in the child, whose gtest results would be lost with the process. It
// needs a local int `failures` in scope, which the body returns as the exit code, and it carries
// on after a failed check.
#define CHILD_CHECK(cond)                                                                \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "child check failed: %s (line %d)\n", #cond, __LINE__); \
            ++failures;                                                                  \
        }                                                                                \
    } while (0)

// The scenario every read-only case shares: saved values readable, writes refused and logged.
int readOnlyScenario(const TempDir& dir) {
    // Expects the store to hold the values from saveStartingValues. The defaults passed to the
    // getters differ from those values, so a default cannot pass for a successful read.
    int failures = 0;
    eng::log::Capture log;
    bool writable = eng::Store::open(dir.path());
    CHILD_CHECK(!writable);
    CHILD_CHECK(eng::Store::getInt("STORECOINS", -1) == 1000);
    CHILD_CHECK(eng::Store::getString("PlayerName", "") == "Ann");
    CHILD_CHECK(log.contains(dir.storeFile()));
    // Drops what open logged, so that exactly one error can be expected from the refused write.
    log.clear();
    CHILD_CHECK(!eng::Store::setInt("STORECOINS", 1500));
    CHILD_CHECK(log.errors() == 1);
    CHILD_CHECK(log.contains("\"STORECOINS\""));
    CHILD_CHECK(log.contains(dir.storeFile()));
    CHILD_CHECK(eng::Store::getInt("STORECOINS", -1) == 1000);
    CHILD_CHECK(!eng::Store::setInt("NewKey", 1));
    CHILD_CHECK(!eng::Store::hasKey("NewKey"));
    eng::Store::close();
    if (failures) std::fprintf(stderr, "child log:\n%s", log.text().c_str());
    return failures;
}

// The store is closed on return, before the callers change permissions. A failed ASSERT leaves
// only this helper, not the calling test.
void saveStartingValues(const TempDir& dir) {
    auto store = SqliteStore::open({.path = dir.storeFile()});
    ASSERT_TRUE(store->setInt("STORECOINS", 1000));
    ASSERT_TRUE(store->setString("PlayerName", "Ann"));
}

// Runs in the parent after the child has exited. Permissions are put back first so that the store
// can be opened normally, and the absence of a corrupt copy shows that a read-only file was not
// mistaken for a damaged one.
void expectUnchanged(const TempDir& dir) {
    ::chmod(dir.path().c_str(), 0700);
    ::chmod(dir.storeFile().c_str(), 0600);
    auto store = SqliteStore::open({.path = dir.storeFile()});
    EXPECT_EQ(store->opened(), SqliteStore::Opened::Existing);
    EXPECT_EQ(store->getInt("STORECOINS"), 1000);
    EXPECT_FALSE(store->hasKey("NewKey"));
    EXPECT_TRUE(dir.entries("store.db.corrupt").empty());
}

TEST(StoreWriteFailure, ReadOnlyFileAndFolder) {
    TempDir dir;
    saveStartingValues(dir);
    ::chmod(dir.storeFile().c_str(), 0444);
    ::chmod(dir.path().c_str(), 0555);
    int r = runUnprivileged(dir, [&] { return readOnlyScenario(dir); });
    // GTEST_SKIP returns from the test, so the checks below do not run when the scenario did not
    // take place.
    if (r == kSkip) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(r, 0) << "failed checks in the child (see its stderr)";
    expectUnchanged(dir);
}

TEST(StoreWriteFailure, ReadOnlyFileInAWritableFolder) {
    TempDir dir;
    saveStartingValues(dir);
    ::chmod(dir.storeFile().c_str(), 0444);
    // The folder still accepts new files here, so the refusal has to come from the file's own
    // mode.
    int r = runUnprivileged(dir, [&] { return readOnlyScenario(dir); });
    if (r == kSkip) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(r, 0) << "failed checks in the child (see its stderr)";
    expectUnchanged(dir);
}

// SQLite creates its journal files beside the database, so a folder that refuses new entries
// blocks saving even though the file itself may be written.
TEST(StoreWriteFailure, WritableFileInAReadOnlyFolder) {
    TempDir dir;
    saveStartingValues(dir);
    ::chmod(dir.path().c_str(), 0555);
    int r = runUnprivileged(dir, [&] { return readOnlyScenario(dir); });
    if (r == kSkip) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(r, 0) << "failed checks in the child (see its stderr)";
    expectUnchanged(dir);
}

// With no file to read and no way to create one, open fails but the facade still answers with
// defaults. The folder must remain empty afterwards.
TEST(StoreWriteFailure, ReadOnlyFolderWithoutAStore) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0555);
    int r = runUnprivileged(dir, [&] {
        int failures = 0;
        eng::log::Capture log;
        CHILD_CHECK(!eng::Store::open(dir.path()));
        CHILD_CHECK(log.contains(dir.storeFile()));
        CHILD_CHECK(eng::Store::getInt("STORECOINS", 0) == 0);
        CHILD_CHECK(!eng::Store::setInt("STORECOINS", 5));
        CHILD_CHECK(log.contains("\"STORECOINS\""));
        eng::Store::close();
        return failures;
    });
    if (r == kSkip) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(dir.entries().empty());
}

TEST(StoreWriteFailure, ADamagedWriteProtectedFileInAWritableFolderIsReplaced) {
    TempDir dir;
    // 3000 bytes of 'x' have no valid SQLite header, so the file is treated as damaged.
    store_test::writeFile(dir.storeFile(), std::string(3000, 'x'));
    ::chmod(dir.storeFile().c_str(), 0444);
    int r = runUnprivileged(dir, [&] {
        int failures = 0;
        eng::log::Capture log;
        // Moving a file aside needs write permission on its folder, not on the file, so recovery
        // can succeed despite mode 0444.
        auto store = SqliteStore::open({.path = dir.storeFile()});
        CHILD_CHECK(store->opened() == SqliteStore::Opened::Recovered);
        CHILD_CHECK(store->setInt("STORECOINS", 3));
        CHILD_CHECK(log.contains("is damaged"));
        return failures;
    });
    if (r == kSkip) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(r, 0);
    // Checked in the parent, because the child's recovery is visible here only through the files
    // it left: one set-aside copy.
    EXPECT_EQ(dir.entries("store.db.corrupt-").size(), 1u);
}

}  // namespace
