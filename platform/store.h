#pragma once
// The saved-state store: a persistent key-value store of 32-bit ints, floats and UTF-8 strings
// under string keys. Everything that outlives a launch lives here.
//
//   eng::Store::open(eng::Store::defaultDataDir());   // once, at start-up (the app's main)
//   int coins = eng::Store::getInt("STORECOINS", 0);
//   eng::Store::setInt("STORECOINS", coins + 500);
//
// Rules every backend keeps:
// - A key holds one value of one type. Writing a key with another type replaces the value.
// - A read with a default returns the default when the key is absent or holds another type.
// - Reads come from memory. A write returns once the value is saved (it survives the process
//   being killed); a write that fails is logged naming the file and key, returns false and
//   leaves the previous value readable. Nothing throws.
// - Main thread only; no locks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// One place the store keeps its values. The game never sees a backend directly; it calls the
/// static facade `Store`. Implementations: the SQLite file store and the in-memory store
/// (engine/store).
class StoreBackend {
  public:
    virtual ~StoreBackend() = default;

    /// The value under `key` when it exists with that type; empty otherwise.
    virtual std::optional<int32_t> getInt(std::string_view key) const = 0;
    virtual std::optional<float> getFloat(std::string_view key) const = 0;
    virtual std::optional<std::string> getString(std::string_view key) const = 0;
    /// True when `key` holds a value of any type.
    virtual bool hasKey(std::string_view key) const = 0;

    /// Saves `value` under `key`. False when the write failed (already logged); the previous
    /// value stays readable.
    virtual bool setInt(std::string_view key, int32_t value) = 0;
    virtual bool setFloat(std::string_view key, float value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;

    /// Where the values live, for log lines: a file path or "(memory)".
    virtual std::string location() const = 0;
    /// True when writes can succeed (false for a store opened read-only after a failure).
    virtual bool writable() const = 0;
};

/// The store the game reaches. Static; the backend is chosen once at start-up and can be
/// swapped (tests install a fresh one per test).
class Store {
  public:
    /// File name of the store inside the data directory.
    static constexpr std::string_view kFileName = "store.db";

    /// $XDG_DATA_HOME/truckrace when XDG_DATA_HOME is an absolute path, else
    /// ~/.local/share/truckrace. The app's --data-dir option overrides it.
    static std::string defaultDataDir();

    /// Opens (creating when needed) the file store `<dataDir>/store.db` and makes it the
    /// backend. A damaged file is moved aside and a fresh store started; a file that cannot be
    /// written is opened read-only (saved values readable, writes fail); when nothing can be
    /// opened the store starts empty and every write fails. Each case is logged naming the
    /// file, and each failed write naming the key. True only when the file store is writable.
    static bool open(const std::string& dataDir);
    /// Makes a fresh, empty in-memory store the backend (tests, headless runs without saving).
    static void openInMemory();
    /// The data directory of the open file store, where other saved files of the game may sit
    /// beside it; empty while the store is in memory (nothing is to be kept).
    static const std::string& dataDir();
    /// Makes `backend` the backend (tests). Null means a fresh in-memory store.
    static void install(std::unique_ptr<StoreBackend> backend);
    /// Closes the current backend (the file store checkpoints and closes its file). The next
    /// use without an open gets an in-memory store and a warning line.
    static void close();

    static int32_t getInt(std::string_view key, int32_t defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    static bool hasKey(std::string_view key);

    /// Each returns false when the write failed (logged; the previous value stays readable).
    static bool setInt(std::string_view key, int32_t value);
    static bool setFloat(std::string_view key, float value);
    static bool setString(std::string_view key, std::string_view value);

    /// Every successful write is already saved, so there is nothing to flush; kept for code
    /// that asks for an explicit save point. Always true while the backend is writable.
    static bool flush();

    /// The current backend (an in-memory one is created, with a warning, if none is open).
    static StoreBackend& backend();
};

}  // namespace eng
