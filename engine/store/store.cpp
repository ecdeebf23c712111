// The static facade over the current backend.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "platform/log.h"
#include "platform/store.h"

namespace eng {
namespace {

// Function-local static, so it starts as null on first use. The reference lets `open`,
// `openInMemory`, `install` and `close` swap the backend, and `backend()` fills it when null.
std::unique_ptr<StoreBackend>& current() {
    static std::unique_ptr<StoreBackend> b;
    return b;
}

std::string& openDir() {
    static std::string& d = *new std::string;  // read by objects freed during exit too
    return d;
}

}  // namespace

// Tries `XDG_DATA_HOME`, then `HOME`, then the user database, then a relative name.
// `XDG_DATA_HOME=/data` gives `/data/truckrace`, while `XDG_DATA_HOME=data` falls through to
// `HOME`.
std::string Store::defaultDataDir() {
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/truckrace";
    const char* home = std::getenv("HOME");
    // An empty `HOME` counts as unset. `getpwuid` returns null when the user id has no entry, and
    // its result lives in static storage, so the path is copied into a string before returning.
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (home && *home) return std::string(home) + "/.local/share/truckrace";
    return "truckrace-data";
}

// False means saves will not last (`ReadOnly` or `Unavailable`), yet the store is installed and
// `dataDir` recorded even then.
bool Store::open(const std::string& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Only logged: opening goes on, and the store reports its own outcome through `opened()`.
    if (ec)
        log::error("Saved-state store: cannot create the data folder ", dataDir, ": ", ec.message(),
                   " (choose another with --data-dir)");
    auto store = SqliteStore::open({.path = (std::filesystem::path(dataDir) / kFileName).string()});
    // Read before the move below, which leaves `store` null.
    SqliteStore::Opened how = store->opened();
    current() = std::move(store);
    openDir() = dataDir;
    return how == SqliteStore::Opened::Fresh || how == SqliteStore::Opened::Existing ||
           how == SqliteStore::Opened::Recovered;
}

void Store::openInMemory() {
    current() = std::make_unique<MemoryStore>();
    openDir().clear();
}

// A null `backend` installs an empty memory store, so `current()` is never null afterwards.
void Store::install(std::unique_ptr<StoreBackend> backend) {
    current() = backend ? std::move(backend) : std::make_unique<MemoryStore>();
    openDir().clear();
}

void Store::close() {
    current().reset();
    openDir().clear();
}

const std::string& Store::dataDir() { return openDir(); }

// The replacement is kept, so the warning comes once until `close` empties the slot again. A later
// `open` replaces it without copying its values over.
StoreBackend& Store::backend() {
    auto& b = current();
    if (!b) {
        log::warning(
            "Saved-state store used before Store::open; this run keeps its values in "
            "memory and saves nothing");
        b = std::make_unique<MemoryStore>();
    }
    return *b;
}

int32_t Store::getInt(std::string_view key, int32_t defaultValue) {
    return backend().getInt(key).value_or(defaultValue);
}

float Store::getFloat(std::string_view key, float defaultValue) {
    return backend().getFloat(key).value_or(defaultValue);
}

std::string Store::getString(std::string_view key, std::string_view defaultValue) {
    if (auto v = backend().getString(key)) return std::move(*v);
    return std::string(defaultValue);
}

bool Store::hasKey(std::string_view key) {
    return backend().hasKey(key);
}
bool Store::setInt(std::string_view key, int32_t value) {
    return backend().setInt(key, value);
}
bool Store::setFloat(std::string_view key, float value) {
    return backend().setFloat(key, value);
}
bool Store::setString(std::string_view key, std::string_view value) {
    return backend().setString(key, value);
}

// Nothing is buffered here to push out; the answer is just whether the backend can be written.
bool Store::flush() {
    return backend().writable();
}

}  // namespace eng
