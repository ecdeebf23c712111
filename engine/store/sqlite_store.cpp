#include "engine/store/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

// The one table of a store, as created and as SQLite keeps its text.
constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// Binds a view as text; a view with no data must still bind "" (not NULL).
int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text(s, index, text.empty() ? "" : text.data(),
                             static_cast<int>(text.size()), SQLITE_STATIC);
}

// Runs a statement that yields at most one row; its first column goes to `out` as text.
int queryText(sqlite3* db, const char* sql, std::string& out, int maxRows = 1) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    int rows = 0;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (rows++ >= maxRows) continue;
        if (!out.empty()) out += "; ";
        const unsigned char* t = sqlite3_column_text(s, 0);
        if (t) out += reinterpret_cast<const char*>(t);
    }
    if (rows > maxRows) out += "; ...";
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int queryInt(sqlite3* db, const char* sql, long long& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    out = 0;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Makes a rename or a new file in `dir` survive a power loss.
void syncDir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// "file:" URI for a path, percent-encoding the characters a URI gives meaning to.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            static constexpr char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const SqliteStoreDef& def) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(def));
    store->openFile();
    return store;
}

SqliteStore::SqliteStore(SqliteStoreDef def) : def_(std::move(def)) {}

SqliteStore::~SqliteStore() {
    closeDb();
}

void SqliteStore::closeDb() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    // The last connection to close checkpoints the log into the database and removes it.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteStore::openFile() {
    if (def_.faultInjection) vfs_ = std::make_unique<FaultVfs>();
    Attempt a = attempt(Access::ReadWrite);
    if (a == Attempt::Ok) {
        opened_ = created_ ? Opened::Fresh : Opened::Existing;
        if (created_)
            log::info("Saved-state store ", def_.path, " created");
        else
            log::info("Saved-state store ", def_.path, " opened (", values_.size(), " values)");
        return;
    }
    if (a == Attempt::CannotWrite) {
        std::string why = problem_;
        a = attempt(Access::ReadOnly);
        if (a == Attempt::Failed) {
            // A log-mode file in a folder that cannot be written may not open read-only (its
            // index file cannot be made); reading the database file as it stands still works,
            // though it misses anything a killed run left in the log.
            if (fs::exists(def_.path + "-wal"))
                log::warning("Saved-state store ", def_.path,
                             "-wal holds changes that cannot be read until the folder is "
                             "writable again");
            a = attempt(Access::Immutable);
        }
        if (a == Attempt::Ok) {
            opened_ = Opened::ReadOnly;
            problem_ = why;
            log::error("Saved-state store ", def_.path, " cannot be written (", why, "); its ",
                       values_.size(), " saved values are readable but changes will not be saved");
            return;
        }
    }
    // Damaged, possibly seen only by the read-only look of a write-protected file: when the
    // folder lets it be moved aside, a fresh store can still start.
    if (a == Attempt::Damaged) {
        std::string why = problem_;
        closeDb();
        if (moveAside()) {
            log::error("Saved-state store ", def_.path, " is damaged (", why, "); kept it as ",
                       movedAsideTo_, " and started a fresh store");
            StoreValues carried = std::move(salvaged_);
            salvaged_.clear();
            a = attempt(Access::ReadWrite);
            if (a == Attempt::Ok) {
                opened_ = Opened::Recovered;
                if (carried.size() > 0) carryOver(carried);
                return;
            }
        } else {
            log::error("Saved-state store ", def_.path, " is damaged (", why,
                       ") and could not be moved aside (", problem_, ")");
        }
    }
    closeDb();
    values_.clear();
    opened_ = Opened::Unavailable;
    log::error("Saved-state store ", def_.path, " cannot be opened (", problem_,
               "); this run starts from defaults and saves nothing");
}

SqliteStore::Attempt SqliteStore::attempt(Access access) {
    const bool readWrite = access == Access::ReadWrite;
    closeDb();
    values_.clear();
    problem_.clear();
    created_ = false;
    const char* vfs = vfs_ && !vfs_->name().empty() ? vfs_->name().c_str() : nullptr;

    auto failure = [&](int rc, const char* during) {
        problem_ = std::string(during) + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        if (isDamage(rc)) return Attempt::Damaged;
        return readWrite ? Attempt::CannotWrite : Attempt::Failed;
    };

    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE |
                (readWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
    std::string name = def_.path;
    if (access == Access::Immutable) {
        name = fileUri(def_.path, "immutable=1");
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, vfs);
    if (rc != SQLITE_OK) return failure(rc, "opening");
    // Until the file has passed its checks, closing must not fold a log into it or delete the
    // log: a damaged file goes aside exactly as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, 2000);
    readOnly_ = !readWrite;
    if (readWrite && sqlite3_db_readonly(db_, "main") == 1) {
        problem_ = "the file is read-only";
        return Attempt::CannotWrite;
    }

    std::string check;
    rc = queryText(db_, "PRAGMA integrity_check", check, 3);
    if (rc != SQLITE_OK) return failure(rc, "checking integrity");
    if (check != "ok") {
        problem_ = "integrity check: " + check;
        return Attempt::Damaged;
    }
    // Only now has SQLite read the header: a file stamped with a newer format than this
    // SQLite writes opens read-only although the file itself could be written.
    if (readWrite && sqlite3_db_readonly(db_, "main") == 1) {
        problem_ = "the file's format can be read but not written by this version";
        return Attempt::CannotWrite;
    }

    long long appId = 0, tables = 0, valueTables = 0;
    if ((rc = queryInt(db_, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = queryInt(db_, "SELECT count(*) FROM sqlite_schema", tables)) != SQLITE_OK ||
        (rc = queryInt(db_, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='kv'",
                       valueTables)) != SQLITE_OK) {
        return failure(rc, "reading the schema");
    }
    const bool empty = appId == 0 && tables == 0;
    if (appId == kApplicationId && valueTables != 1) {
        problem_ = "the table of values is missing";
        return Attempt::Damaged;
    }
    if (appId != kApplicationId && !empty) {
        problem_ = "not a truckrace store (application id " + std::to_string(appId) + ", " +
                   std::to_string(tables) + " schema entries)";
        return Attempt::Damaged;
    }
    if (readWrite && appId == kApplicationId) {
        // Ours, but a table of another shape (extra columns or constraints, triggers, indexes)
        // could refuse every write while reads still work: such a file is replaced by a fresh
        // store, carrying over whatever values can still be read from it.
        std::string shape;
        if ((rc = queryText(db_, "SELECT sql FROM sqlite_schema WHERE type='table' AND name='kv'", shape)) !=
            SQLITE_OK)
            return failure(rc, "reading the schema");
        if (tables != 1 || shape != kCreateTable) {
            problem_ = "the table of values has an unexpected shape (" + std::to_string(tables) +
                       " schema entries)";
            readOnly_ = true;  // load only, no write statement
            if (!prepareAndLoad()) values_.clear();
            salvaged_ = std::move(values_);
            values_.clear();
            return Attempt::Damaged;
        }
    }

    // Only a file that passed its checks and is ours (or new) is switched to the log.
    if (readWrite) {
        std::string mode;
        rc = queryText(db_, "PRAGMA journal_mode=WAL", mode);
        if (rc != SQLITE_OK) return failure(rc, "switching to the write-ahead log");
        if (mode != "wal") {
            problem_ = "the write-ahead log cannot be used here (journal mode " + mode + ")";
            return Attempt::CannotWrite;
        }
        // synchronous=FULL: in WAL mode NORMAL already survives the process being killed (the
        // log is in the OS's hands when a commit returns) but can lose the last commits when
        // the phone loses power or the OS dies before it writes them out. A purchase or a
        // race reward must not come back unpaid after a flat battery, and the game saves a few
        // dozen values per session, so one fsync of the log per write is a cheap price (see
        // bench/store for the measured latency).
        rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL; PRAGMA journal_size_limit=1048576",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "setting durability");
    }

    if (empty && readWrite) {
        // One transaction, so a kill half-way leaves an empty file that is simply new.
        std::string sql =
            "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
            "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
            "; " + kCreateTable + "; COMMIT";
        rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Attempt a = failure(rc, "creating the store");
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return a;
        }
        syncDir(fs::path(def_.path).parent_path());
        created_ = true;
    }

    if (!prepareAndLoad()) return failure(sqlite3_errcode(db_), "loading values");
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Attempt::Ok;
}

bool SqliteStore::prepareAndLoad() {
    if (!readOnly_) {
        // Keys and values come from game data: always bound, never spliced into SQL.
        const char* sql =
            "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) !=
            SQLITE_OK) {
            return false;
        }
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &s, nullptr) != SQLITE_OK)
        return false;
    int rc;
    long skipped = 0;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // Keys are always written as text. One stored as bytes is another row to SQLite
        // than the text key it reads as, so loading it would hide what the game writes.
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            if (skipped++ < 5)
                log::warning("Saved-state store ", def_.path,
                             ": a key not stored as text; it reads as absent");
            continue;
        }
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string_view key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        long long type = sqlite3_column_int64(s, 1);
        if (type == kInt && sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
            long long v = sqlite3_column_int64(s, 2);
            if (v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max()) {
                values_.put(key, static_cast<int32_t>(v));
                continue;
            }
        } else if (type == kFloat && sqlite3_column_type(s, 2) == SQLITE_FLOAT) {
            values_.put(key, static_cast<float>(sqlite3_column_double(s, 2)));
            continue;
        } else if (type == kFloat && sqlite3_column_type(s, 2) == SQLITE_NULL) {
            // SQLite keeps a NaN as NULL.
            values_.put(key, std::numeric_limits<float>::quiet_NaN());
            continue;
        } else if (type == kString && sqlite3_column_type(s, 2) == SQLITE_TEXT) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            values_.put(
                key, std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2))));
            continue;
        }
        if (skipped++ < 5)
            log::warning("Saved-state store ", def_.path, ": key \"", key,
                         "\" holds a value of an unknown form; it reads as absent");
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

bool SqliteStore::moveAside() {
    std::string base = def_.path + ".corrupt-" + utcStamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    // A log left behind would be replayed into the fresh database, so it goes first: a kill
    // between the renames leaves the database without its log, checked again at next start.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::string side = def_.path + suffix;
        if (!fs::exists(side, ec)) continue;
        if (std::rename(side.c_str(), (target + suffix).c_str()) != 0 && !fs::remove(side, ec)) {
            problem_ = "could not move or remove " + side + ": " + std::strerror(errno);
            return false;
        }
    }
    if (std::rename(def_.path.c_str(), target.c_str()) != 0) {
        problem_ = std::string("renaming failed: ") + std::strerror(errno);
        return false;
    }
    fs::remove(def_.path + "-shm", ec);
    syncDir(fs::path(def_.path).parent_path());
    movedAsideTo_ = target;
    return true;
}

std::optional<int32_t> SqliteStore::getInt(std::string_view key) const {
    const int32_t* v = values_.findAs<int32_t>(key);
    return v ? std::optional<int32_t>(*v) : std::nullopt;
}

std::optional<float> SqliteStore::getFloat(std::string_view key) const {
    const float* v = values_.findAs<float>(key);
    return v ? std::optional<float>(*v) : std::nullopt;
}

std::optional<std::string> SqliteStore::getString(std::string_view key) const {
    const std::string* v = values_.findAs<std::string>(key);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

bool SqliteStore::hasKey(std::string_view key) const {
    return values_.find(key) != nullptr;
}

bool SqliteStore::setInt(std::string_view key, int32_t value) {
    return write(key, value);
}
bool SqliteStore::setFloat(std::string_view key, float value) {
    return write(key, value);
}
bool SqliteStore::setString(std::string_view key, std::string_view value) {
    return write(key, std::string(value));
}

bool SqliteStore::writable() const {
    return upsert_ != nullptr && (!vfs_ || vfs_->fault() == StoreFault::None);
}

void SqliteStore::injectFault(StoreFault fault) {
    if (!vfs_) {
        log::error("Saved-state store ", def_.path,
                   ": fault injection asked for, but the store was opened without it");
        return;
    }
    vfs_->setFault(fault);
}

bool SqliteStore::write(std::string_view key, StoreValue value) {
    // The cache only ever holds what is on disk, so an equal value is already saved.
    if (const StoreValue* old = values_.find(key); old && sameStoreValue(*old, value)) return true;
    if (!upsert_) {
        log::error("Could not save key \"", key, "\" to ", def_.path, ": the store ",
                   readOnly_ && db_ ? "is read-only" : "is not open", " (", problem_,
                   "); the previous value is kept");
        return false;
    }
    std::string message;
    int rc = stepUpsert(key, value, message);
    if (rc != SQLITE_DONE) {
        log::error("Could not save key \"", key, "\" to ", def_.path, ": ", message, " (",
                   sqlite3_errstr(rc), "); the previous value is kept");
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    values_.put(key, std::move(value));
    return true;
}

int SqliteStore::stepUpsert(std::string_view key, const StoreValue& value, std::string& message) {
    bindText(upsert_, 1, key);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, kInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert_, 2, kFloat);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
        sqlite3_bind_int(upsert_, 2, kString);
        bindText(upsert_, 3, std::get<std::string>(value));
    }
    int rc = sqlite3_step(upsert_);
    message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

void SqliteStore::carryOver(const StoreValues& carried) {
    // One transaction: a kill half-way leaves the fresh store empty, and the file moved aside
    // still holds every value.
    std::string message;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        carried.forEach([&](std::string_view key, const StoreValue& value) {
            if (rc == SQLITE_DONE || rc == SQLITE_OK) rc = stepUpsert(key, value, message);
        });
    if ((rc == SQLITE_DONE || rc == SQLITE_OK) &&
        (rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) == SQLITE_OK) {
        carried.forEach([&](std::string_view key, const StoreValue& value) { values_.put(key, value); });
        log::warning("Saved-state store ", def_.path, ": carried the ", carried.size(),
                     " values still readable in ", movedAsideTo_, " into the fresh store");
        return;
    }
    if (message.empty()) message = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    log::error("Saved-state store ", def_.path, ": could not carry the ", carried.size(),
               " values still readable in ", movedAsideTo_, " into the fresh store (", message,
               "); they stay in that file");
}

}  // namespace eng
