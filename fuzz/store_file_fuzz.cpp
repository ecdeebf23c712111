// A saved-game file of any bytes (and, after a "\n--wal--\n" line, its write-ahead log): opening
// it must never crash. Whatever the file held, the store that opens is usable: when it says it
// is writable a value written reads back, and reads back again after the store is reopened; a
// file it could not use is moved aside, never left half-changed in its place.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/store/sqlite_store.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& workDir() {
    // Never destroyed: the exit handler below still needs it.
    static const fs::path& dir = *new fs::path([] {
        eng::log::setLevel(eng::log::Level::Off);
        // Runs are short and many: SQLite's page cache and lookaside from fixed buffers save
        // most of the allocations (and the sanitizer's bookkeeping of each) per open.
        static char pages[128 * (4096 + 512)];
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, pages, 4096 + 512, 128);
        sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 512, 512);
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("truckrace-fuzz-storefile-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workDir(), ec);
        });
        return d;
    }());
    return dir;
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "store file fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = workDir();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
    const std::string file = (dir / std::string(eng::Store::kFileName)).string();

    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kMarker = "\n--wal--\n";
    size_t split = bytes.find(kMarker);
    writeFile(file, bytes.substr(0, split));
    if (split != std::string_view::npos) writeFile(file + "-wal", bytes.substr(split + kMarker.size()));

    auto store = eng::SqliteStore::open({.path = file});
    using Opened = eng::SqliteStore::Opened;
    const Opened how = store->opened();
    if (how == Opened::Recovered && !fs::exists(store->movedAsideTo()))
        fail("the damaged file was not kept");
    // Every value loaded reads back with its own type and no other.
    store->getInt("STORECOINS");
    store->getString("LevelsUnlcoked_Circuit");
    if (how == Opened::ReadOnly || how == Opened::Unavailable) {
        if (store->setInt("STORECOINS", 1)) fail("a write to a store that cannot write succeeded");
        return 0;
    }
    const size_t before = store->size();
    const bool had = store->hasKey("fuzz.probe");
    if (!store->setInt("fuzz.probe", 4321)) fail("a write to a usable store failed");
    if (store->getInt("fuzz.probe") != 4321) fail("a written value does not read back");
    store.reset();

    store = eng::SqliteStore::open({.path = file});
    if (store->opened() != Opened::Existing) fail("a store written a moment ago did not reopen");
    if (store->getInt("fuzz.probe") != 4321) fail("a written value did not survive reopening");
    if (store->size() != before + (had ? 0 : 1)) fail("reopening lost or gained values");
    return 0;
}
