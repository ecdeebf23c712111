#pragma once
// A SQLite file layer that passes every call to the platform's own, except that writes can be
// made to fail on request, the way a full disk or a dying card fails them. Tests and the crash
// tool use it to reach the failed-write path even when they run as root (which ignores file
// permissions). Each instance registers its own layer under a unique name.

#include <atomic>
#include <memory>
#include <string>

namespace eng {

enum class StoreFault {
    None,      ///< writes go through
    DiskFull,  ///< every write and truncate fails as on a full disk (SQLITE_FULL)
    IoError,   ///< every write and truncate fails with an I/O error (SQLITE_IOERR_WRITE)
};

class FaultVfs {
  public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    /// Name to pass to sqlite3_open_v2. Empty when registration failed (then open without it).
    const std::string& name() const { return name_; }
    void setFault(StoreFault fault) { fault_.store(static_cast<int>(fault)); }
    StoreFault fault() const { return static_cast<StoreFault>(fault_.load()); }

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::atomic<int> fault_{0};
};

}  // namespace eng
