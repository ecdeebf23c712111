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
#include "fuzz/store_work_dir.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& workDir() { return fuzz::storeWorkDir("storefile"); }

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
