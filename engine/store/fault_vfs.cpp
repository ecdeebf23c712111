/*
 * Registers a SQLite VFS that wraps the default one, so that a database opened through it can have
 * its writes refused on demand. Opening a file puts a FaultFile at the start of SQLite's block and
 * the platform's file object behind it, and the x functions forward calls from the first to the
 * second. Only xWrite and xTruncate ask for the owner's fault setting before they forward. The v
 * functions forward the calls that concern the layer as a whole. A FaultVfs has to outlive the
 * connections opened under its name, because their files point back to it.
 */
#include "engine/store/fault_vfs.h"

#include <sqlite3.h>

#include "platform/log.h"

namespace eng {

// Needs a fixed address while registered: SQLite keeps a pointer to vfs, whose pAppData points
// back at this object.
struct FaultVfs::Impl {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    FaultVfs* owner = nullptr;
    bool registered = false;

    static Impl* of(sqlite3_vfs* v) { return static_cast<Impl*>(v->pAppData); }
    static sqlite3_vfs* realOf(sqlite3_vfs* v) { return of(v)->real; }
    // The error to report when the owner refuses writes, 0 when they go through.
    static int refusal(FaultVfs* owner) {
        // Read once, so a setFault() from another thread cannot change the setting between the
        // test and the choice of error.
        StoreFault f = owner->fault();
        if (f == StoreFault::None) return 0;
        return f == StoreFault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
};

namespace {

// The platform's file object lives right behind ours in the block SQLite allocates.
struct FaultFile {
    // Has to stay the first member: SQLite only knows the sqlite3_file pointer, and ff() casts it
    // back.
    sqlite3_file base;
    FaultVfs* owner;
    // this + 1 is the first byte after this struct, offset 16 where pointers take 8 bytes;
    // szOsFile reserves the room behind it.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(FaultFile) % 8 == 0, "the platform file behind FaultFile must stay aligned");

FaultFile* ff(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f);
}
sqlite3_file* realFile(sqlite3_file* f) {
    return ff(f)->real();
}
const sqlite3_io_methods* realMethods(sqlite3_file* f) {
    return realFile(f)->pMethods;
}

int refusal(sqlite3_file* f) {
    return FaultVfs::Impl::refusal(ff(f)->owner);
}

int xClose(sqlite3_file* f) {
    // Closes the platform's file only; the memory block that holds both objects belongs to SQLite.
    return realMethods(f)->xClose(realFile(f));
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return realMethods(f)->xRead(realFile(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // Refused before the platform is called, so the file stays untouched rather than partly
    // written.
    if (int rc = refusal(f)) return rc;
    return realMethods(f)->xWrite(realFile(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = refusal(f)) return rc;
    return realMethods(f)->xTruncate(realFile(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    return realMethods(f)->xSync(realFile(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realMethods(f)->xFileSize(realFile(f), size);
}
int xLock(sqlite3_file* f, int lock) {
    return realMethods(f)->xLock(realFile(f), lock);
}
int xUnlock(sqlite3_file* f, int lock) {
    return realMethods(f)->xUnlock(realFile(f), lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realMethods(f)->xCheckReservedLock(realFile(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realMethods(f)->xFileControl(realFile(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return realMethods(f)->xSectorSize(realFile(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return realMethods(f)->xDeviceCharacteristics(realFile(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // kMethods claims version 3, so SQLite may call this even when the platform's own table is
    // older. The shared-memory entries exist from version 2 on; below that an error is returned
    // instead of calling through a missing pointer.
    if (realMethods(f)->iVersion < 2) return SQLITE_IOERR_SHMMAP;
    return realMethods(f)->xShmMap(realFile(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    if (realMethods(f)->iVersion < 2) return SQLITE_IOERR_SHMLOCK;
    return realMethods(f)->xShmLock(realFile(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    if (realMethods(f)->iVersion >= 2) realMethods(f)->xShmBarrier(realFile(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    // Nothing can have been mapped below version 2, so there is nothing to undo.
    if (realMethods(f)->iVersion < 2) return SQLITE_OK;
    return realMethods(f)->xShmUnmap(realFile(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    // Memory-mapped reads came with version 3. A null pointer together with SQLITE_OK makes SQLite
    // read through xRead instead.
    if (realMethods(f)->iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return realMethods(f)->xFetch(realFile(f), off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    if (realMethods(f)->iVersion < 3) return SQLITE_OK;
    return realMethods(f)->xUnfetch(realFile(f), off, p);
}

// The leading 3 is the interface version; the functions must follow in the order
// sqlite3_io_methods declares them.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int vOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultFile* f = ff(file);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the
    // platform's file is open.
    f->base.pMethods = nullptr;
    f->owner = FaultVfs::Impl::of(vfs)->owner;
    // The platform's functions expect their own VFS as first argument, so the wrapped one is
    // passed here and in the functions below, not ours.
    int rc = FaultVfs::Impl::realOf(vfs)->xOpen(FaultVfs::Impl::realOf(vfs), name, f->real(), flags,
                                                outFlags);
    if (rc == SQLITE_OK && f->real()->pMethods) f->base.pMethods = &kMethods;
    return rc;
}
int vDelete(sqlite3_vfs* v, const char* name, int syncDir) {
    return FaultVfs::Impl::realOf(v)->xDelete(FaultVfs::Impl::realOf(v), name, syncDir);
}
int vAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
    return FaultVfs::Impl::realOf(v)->xAccess(FaultVfs::Impl::realOf(v), name, flags, out);
}
int vFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    return FaultVfs::Impl::realOf(v)->xFullPathname(FaultVfs::Impl::realOf(v), name, n, out);
}
void* vDlOpen(sqlite3_vfs* v, const char* name) {
    return FaultVfs::Impl::realOf(v)->xDlOpen(FaultVfs::Impl::realOf(v), name);
}
void vDlError(sqlite3_vfs* v, int n, char* out) {
    FaultVfs::Impl::realOf(v)->xDlError(FaultVfs::Impl::realOf(v), n, out);
}
void (*vDlSym(sqlite3_vfs* v, void* h, const char* sym))(void) {
    return FaultVfs::Impl::realOf(v)->xDlSym(FaultVfs::Impl::realOf(v), h, sym);
}
void vDlClose(sqlite3_vfs* v, void* h) {
    FaultVfs::Impl::realOf(v)->xDlClose(FaultVfs::Impl::realOf(v), h);
}
int vRandomness(sqlite3_vfs* v, int n, char* out) {
    return FaultVfs::Impl::realOf(v)->xRandomness(FaultVfs::Impl::realOf(v), n, out);
}
int vSleep(sqlite3_vfs* v, int us) {
    return FaultVfs::Impl::realOf(v)->xSleep(FaultVfs::Impl::realOf(v), us);
}
int vCurrentTime(sqlite3_vfs* v, double* out) {
    return FaultVfs::Impl::realOf(v)->xCurrentTime(FaultVfs::Impl::realOf(v), out);
}
int vGetLastError(sqlite3_vfs* v, int n, char* out) {
    return FaultVfs::Impl::realOf(v)->xGetLastError(FaultVfs::Impl::realOf(v), n, out);
}
int vCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) {
    sqlite3_vfs* r = FaultVfs::Impl::realOf(v);
    if (r->iVersion >= 2 && r->xCurrentTimeInt64) return r->xCurrentTimeInt64(r, out);
    // A version 1 layer only gives the Julian day as a fraction, while the result is in
    // milliseconds: 2440587.5 days times 86400000 is 210866760000000, the Unix epoch.
    double days = 0;
    int rc = r->xCurrentTime(r, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

// Atomic, so instances built on different threads still get different names; the first is
// truckrace-fault-1.
std::atomic<int> g_nextId{1};

}  // namespace

FaultVfs::FaultVfs() : impl_(std::make_unique<Impl>()) {
    sqlite3_initialize();
    impl_->owner = this;
    // A null name asks for the default VFS.
    impl_->real = sqlite3_vfs_find(nullptr);
    if (!impl_->real) {
        log::error("Saved-state store: no SQLite file layer to wrap; fault injection is off");
        return;
    }
    name_ = "truckrace-fault-" + std::to_string(g_nextId.fetch_add(1));
    sqlite3_vfs& v = impl_->vfs;
    // Version 2 covers xCurrentTimeInt64 and leaves out the system-call hooks of version 3.
    v.iVersion = 2;
    // SQLite allocates this many bytes per open file: our header plus what the platform's file
    // needs.
    v.szOsFile = static_cast<int>(sizeof(FaultFile)) + impl_->real->szOsFile;
    v.mxPathname = impl_->real->mxPathname;
    // SQLite keeps this pointer, not a copy, so name_ must not change while the layer is
    // registered.
    v.zName = name_.c_str();
    v.pAppData = impl_.get();
    v.xOpen = vOpen;
    v.xDelete = vDelete;
    v.xAccess = vAccess;
    v.xFullPathname = vFullPathname;
    v.xDlOpen = vDlOpen;
    v.xDlError = vDlError;
    v.xDlSym = vDlSym;
    v.xDlClose = vDlClose;
    v.xRandomness = vRandomness;
    v.xSleep = vSleep;
    v.xCurrentTime = vCurrentTime;
    v.xGetLastError = vGetLastError;
    v.xCurrentTimeInt64 = vCurrentTimeInt64;
    // The 0 keeps the default VFS as it is, so only connections that name this layer go through
    // it.
    if (sqlite3_vfs_register(&v, 0) != SQLITE_OK) {
        log::error("Saved-state store: could not register the fault-injection file layer");
        name_.clear();
        return;
    }
    impl_->registered = true;
}

FaultVfs::~FaultVfs() {
    // Runs before the members are destroyed, while the VFS and its name are still valid.
    if (impl_ && impl_->registered) sqlite3_vfs_unregister(&impl_->vfs);
}

}  // namespace eng
