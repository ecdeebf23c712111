#pragma once
// The scratch folder of a store fuzz target: on a memory file system when there is one (the
// store syncs every write, and a disk would make each run a hundred times slower), removed at
// exit. The first call also quietens the log and gives SQLite fixed buffers.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/log.h"

namespace fuzz {

inline const std::filesystem::path& storeWorkDir(const char* name) {
    namespace fs = std::filesystem;
    // Never destroyed: the exit handler below still needs it.
    static const fs::path& dir = *new fs::path([name] {
        eng::log::setLevel(eng::log::Level::Off);
        // Runs are short and many: SQLite's page cache and lookaside from fixed buffers save
        // most of the allocations (and the sanitizer's bookkeeping of each) per open.
        static char pages[128 * (4096 + 512)];
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, pages, 4096 + 512, 128);
        sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 512, 512);
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / (std::string("truckrace-fuzz-") + name + "-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(dir, ec);
        });
        return d;
    }());
    return dir;
}

}  // namespace fuzz
