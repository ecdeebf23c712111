#pragma once
// The file store: one SQLite database in write-ahead-log mode, one connection kept open for the
// whole run, every value also kept in memory so reads never touch the disk.
//
// Opening: a file that is not a database, is cut short, fails its integrity check or belongs to
// something else is moved aside to `<file>.corrupt-<UTC time>` (an error line names both files)
// and a fresh store is started. One of ours whose table has another shape (it could refuse
// writes) is moved aside the same way, and the values it still gives are carried over. A file that can be read but not written is opened read-only:
// saved values stay readable and each write fails with a logged error. When nothing can be
// opened at all the store starts empty and every write fails (logged).
//
// A kill at any moment: each write is one transaction appended to the log and synced before
// the call returns, so a returned write is on disk and one cut short is not there at all. The
// next open replays the log. Creating a new store is one transaction (a kill leaves an empty
// file, which is simply new). Moving a damaged file aside is renames only, its log first.
// Nothing is ever rewritten in place outside SQLite's own checkpoints, which are crash-safe.

#include <memory>
#include <string>

#include "engine/store/fault_vfs.h"
#include "engine/store/store_values.h"
#include "platform/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

struct SqliteStoreDef {
    /// The database file. Its directory must exist.
    std::string path;
    /// Route file writes through a layer that can be told to fail them (tests, crash tool).
    bool faultInjection = false;
};

class SqliteStore final : public StoreBackend {
  public:
    /// How the last open went.
    enum class Opened {
        Fresh,        ///< no usable file was there; a new empty store was created
        Existing,     ///< the file was opened and its values loaded
        Recovered,    ///< the file was damaged, moved aside, and a fresh store created
        ReadOnly,     ///< the values were loaded but the file cannot be written
        Unavailable,  ///< nothing could be opened; the store is empty and writes fail
    };

    /// Opens `def.path` (see the file comment). Never null.
    static std::unique_ptr<SqliteStore> open(const SqliteStoreDef& def);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<int32_t> getInt(std::string_view key) const override;
    std::optional<float> getFloat(std::string_view key) const override;
    std::optional<std::string> getString(std::string_view key) const override;
    bool hasKey(std::string_view key) const override;
    bool setInt(std::string_view key, int32_t value) override;
    bool setFloat(std::string_view key, float value) override;
    bool setString(std::string_view key, std::string_view value) override;
    std::string location() const override { return def_.path; }
    bool writable() const override;

    Opened opened() const { return opened_; }
    /// Where a damaged file was moved at open; empty when none was.
    const std::string& movedAsideTo() const { return movedAsideTo_; }
    std::size_t size() const { return values_.size(); }

    /// Makes every following file write fail (or succeed again with None). Needs
    /// def.faultInjection; otherwise logs an error and does nothing.
    void injectFault(StoreFault fault);

    /// The application id stamped into every store file ("TRKR").
    static constexpr int kApplicationId = 0x54524b52;
    static constexpr int kSchemaVersion = 1;

  private:
    explicit SqliteStore(SqliteStoreDef def);
    enum class Attempt { Ok, Damaged, CannotWrite, Failed };
    enum class Access { ReadWrite, ReadOnly, Immutable };
    void openFile();
    Attempt attempt(Access access);
    bool prepareAndLoad();
    bool moveAside();
    void closeDb();
    bool write(std::string_view key, StoreValue value);
    /// Runs the prepared upsert once; SQLITE_DONE or the error code (and its message).
    int stepUpsert(std::string_view key, const StoreValue& value, std::string& message);
    /// Writes values read from a file just moved aside into the fresh store.
    void carryOver(const StoreValues& carried);

    SqliteStoreDef def_;
    std::unique_ptr<FaultVfs> vfs_;  // outlives db_
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool readOnly_ = false;
    bool created_ = false;
    Opened opened_ = Opened::Unavailable;
    std::string movedAsideTo_;
    std::string problem_;  // why the last attempt failed, for the log
    StoreValues values_;
    StoreValues salvaged_;  // what a misshapen file still gave, for the fresh store
};

}  // namespace eng
