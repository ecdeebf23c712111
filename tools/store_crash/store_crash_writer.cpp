// The crash-test writer for the saved-state store (scripts/crash-test-store.sh drives it).
//
//   store_crash_writer write --dir DIR [--count N] [--full-after K] [--fault full|io]
//       Opens the store in DIR and saves an increasing counter under the coin and progress keys,
//       continuing from what is saved. After both writes of a value have returned it prints the
//       value on its own line (flushed), so a printed value is one the store promised to keep.
//       --count stops after N attempts (default: run until killed). --full-after makes the disk
//       "full" after K saved values: writes then fail, are logged, and the writer goes on,
//       checking after each failure that the last saved value is still what it reads.
//   store_crash_writer check --dir DIR
//       Opens the file directly (no recovery of ours, nothing moved aside) and prints
//       "integrity <result>", "coins <n>", "progress <n>" and "aside <damaged files kept>".
//       Exit 0 when the integrity check says ok.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/store/sqlite_store.h"
#include "platform/store.h"
#include "state/save_keys.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: store_crash_writer write --dir DIR [--count N] [--full-after K] "
                 "[--fault full|io]\n"
                 "       store_crash_writer check --dir DIR\n");
    return 64;
}

long long rawInt(sqlite3* db, const char* key) {
    sqlite3_stmt* s = nullptr;
    long long v = -1;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &s, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return v;
}

int check(const std::string& dir) {
    const std::string path = dir + "/" + std::string(eng::Store::kFileName);
    int aside = 0;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++aside;
    if (!std::filesystem::exists(path)) {
        std::printf("integrity missing\ncoins -1\nprogress -1\naside %d\n", aside);
        return 0;  // killed before the store file was made: nothing was promised yet
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::printf("integrity cannot-open: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    // Leave a log of a killed writer in place, so its next start recovers it the game's way.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string result;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            if (!result.empty()) result += "; ";
            result += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    long long tables = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name='kv'", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        tables = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    long long coins = tables == 1 ? rawInt(db, std::string(savekeys::kStoreCoins).c_str()) : -1;
    long long progress =
        tables == 1 ? rawInt(db, std::string(savekeys::kLevelsUnlockedCircuit).c_str()) : -1;
    sqlite3_close(db);
    std::printf("integrity %s\ncoins %lld\nprogress %lld\naside %d\n", result.c_str(), coins,
                progress, aside);
    return result == "ok" ? 0 : 1;
}

int write(const std::string& dir, long count, long fullAfter, eng::StoreFault fault) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto owned = eng::SqliteStore::open(
        {.path = dir + "/" + std::string(eng::Store::kFileName), .faultInjection = fullAfter >= 0});
    eng::SqliteStore* store = owned.get();
    eng::Store::install(std::move(owned));
    using eng::Store;
    const auto coinsKey = savekeys::kStoreCoins;
    const auto progressKey = savekeys::kLevelsUnlockedCircuit;

    int32_t saved = std::max(Store::getInt(coinsKey, 0), Store::getInt(progressKey, 0));
    int32_t next = saved + 1;
    long savedThisRun = 0;
    for (long attempt = 0; count <= 0 || attempt < count; ++attempt) {
        if (fullAfter >= 0 && savedThisRun == fullAfter) store->injectFault(fault);
        bool ok = Store::setInt(coinsKey, next);
        ok = Store::setInt(progressKey, next) && ok;
        if (ok) {
            std::printf("%d\n", next);
            std::fflush(stdout);
            saved = next++;
            ++savedThisRun;
            continue;
        }
        // The write failed (already logged). What was saved before must still read back.
        if (Store::getInt(coinsKey, -1) != saved || Store::getInt(progressKey, -1) != saved) {
            std::fprintf(stderr,
                         "store_crash_writer: after a failed write the store reads %d/%d,"
                         " expected %d\n",
                         Store::getInt(coinsKey, -1), Store::getInt(progressKey, -1), saved);
            return 2;
        }
    }
    Store::close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string mode = argv[1], dir;
    long count = 0, fullAfter = -1;
    eng::StoreFault fault = eng::StoreFault::DiskFull;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        const char* v = argv[i + 1];
        if (a == "--dir")
            dir = v;
        else if (a == "--count")
            count = std::atol(v);
        else if (a == "--full-after")
            fullAfter = std::atol(v);
        else if (a == "--fault" && std::strcmp(v, "io") == 0)
            fault = eng::StoreFault::IoError;
        else if (a == "--fault" && std::strcmp(v, "full") == 0)
            fault = eng::StoreFault::DiskFull;
        else
            return usage();
    }
    if (argc % 2 != 0) return usage();  // an option without its value
    if (dir.empty()) return usage();
    if (mode == "write") return write(dir, count, fullAfter, fault);
    if (mode == "check") return check(dir);
    return usage();
}
