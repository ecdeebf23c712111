// A write that has returned survives the process being killed with SIGKILL right after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "engine/store/sqlite_store.h"
#include "platform/store.h"
#include "tests/engine/store/store_test_support.h"

namespace {

using store_test::TempDir;

// A child that opens the store in `dir` and writes `first`, `first`+1, ... under the coin and
// progress keys, sending each value down `fd` once both writes have returned. `pauseAfter`
// stops it (still alive) after that many values; 0 means write until killed.
[[noreturn]] void writerChild(const std::string& dir, int fd, int32_t first, int pauseAfter) {
    eng::Store::open(dir);
    for (int32_t v = first, n = 0;; ++v) {
        if (!eng::Store::setInt("STORECOINS", v) ||
            !eng::Store::setInt("LevelsUnlcoked_Circuit", v))
            _exit(3);
        if (write(fd, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) _exit(4);
        if (pauseAfter && ++n == pauseAfter) {
            for (;;) pause();
        }
    }
}

struct Child {
    pid_t pid = -1;
    int fd = -1;
};

Child startWriter(const std::string& dir, int32_t first, int pauseAfter) {
    int p[2];
    if (pipe(p) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        writerChild(dir, p[1], first, pauseAfter);
    }
    close(p[1]);
    return {pid, p[0]};
}

bool readValue(int fd, int32_t& v) {
    return read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v);
}

void killAndReap(Child& c) {
    kill(c.pid, SIGKILL);
    int status = 0;
    waitpid(c.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
}

TEST(StoreCrash, AValueReportedWrittenIsThereAfterSigkill) {
    TempDir dir;
    Child c = startWriter(dir.path(), 4242, 1);
    ASSERT_GT(c.pid, 0);
    int32_t written = 0;
    ASSERT_TRUE(readValue(c.fd, written));
    killAndReap(c);
    close(c.fd);

    auto store = eng::SqliteStore::open({.path = dir.storeFile()});
    EXPECT_EQ(store->opened(), eng::SqliteStore::Opened::Existing);
    EXPECT_EQ(store->getInt("STORECOINS"), 4242);
    EXPECT_EQ(store->getInt("LevelsUnlcoked_Circuit"), 4242);
    EXPECT_TRUE(dir.entries("store.db.corrupt").empty());
}

TEST(StoreCrash, KillsAtRandomMomentsOfAWriteStreamLoseNothingReported) {
    TempDir dir;
    std::mt19937 rng(20261223);
    int32_t next = 1;
    for (int round = 0; round < 20; ++round) {
        Child c = startWriter(dir.path(), next, 0);
        ASSERT_GT(c.pid, 0);
        // Wait for a random number of acknowledged writes (0 = kill during start-up), then kill.
        int wanted = std::uniform_int_distribution<int>(0, 30)(rng);
        int32_t last = next - 1, v = 0;
        for (int i = 0; i < wanted && readValue(c.fd, v); ++i) last = v;
        killAndReap(c);
        while (readValue(c.fd, v)) last = v;  // acknowledgements already in the pipe
        close(c.fd);

        auto store = eng::SqliteStore::open({.path = dir.storeFile()});
        ASSERT_NE(store->opened(), eng::SqliteStore::Opened::Recovered) << "round " << round;
        if (last == 0) {
            EXPECT_GE(store->getInt("STORECOINS").value_or(0), 0);
            continue;
        }
        // Each key holds the last acknowledged value, or the one after it when the kill came
        // between its write and the acknowledgement.
        int32_t coins = store->getInt("STORECOINS").value_or(-1);
        int32_t progress = store->getInt("LevelsUnlcoked_Circuit").value_or(-1);
        EXPECT_TRUE(coins == last || coins == last + 1)
            << "round " << round << " coins " << coins << " last reported " << last;
        EXPECT_TRUE(progress == last || progress == last + 1)
            << "round " << round << " progress " << progress << " last reported " << last;
        next = std::max(coins, progress) + 1;
    }
    EXPECT_EQ(store_test::rawQuery(dir.storeFile(), "PRAGMA integrity_check"), "ok");
}

}  // namespace
