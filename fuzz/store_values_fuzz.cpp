// Drives the saved-state store with keys and values of any bytes: a run of writes and reads on
// the SQLite file store (in a fresh folder per input) and on the in-memory store, checked
// against a plain map after every step. A read with the right type gives what was last written,
// a read with another type or of an absent key gives the caller's default, and the file store
// reopened gives back exactly what it held before it was closed.

#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "engine/store/store_values.h"
#include "platform/log.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/store_work_dir.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& workDir() { return fuzz::storeWorkDir("store"); }

[[noreturn]] void fail(const char* what, const std::string& key) {
    std::fprintf(stderr, "store fuzz: %s (key of %zu bytes)\n", what, key.size());
    std::abort();
}

// The same float as far as the store can tell: bit for bit, except that every NaN is one NaN
// (the file keeps a NaN as NULL and gives back the quiet one).
bool sameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

constexpr int32_t kIntDefault = -123456789;
constexpr float kFloatDefault = -0.375f;
const std::string kStringDefault = "\x01" "default" "\xff";

// Reads `key` with every type from `b` and compares with what `model` says it holds.
void checkKey(const eng::StoreBackend& b, const std::map<std::string, eng::StoreValue>& model,
              const std::string& key, const char* which) {
    auto it = model.find(key);
    const eng::StoreValue* want = it == model.end() ? nullptr : &it->second;
    if (b.hasKey(key) != (want != nullptr)) fail(which, key);

    auto i = b.getInt(key);
    const int32_t* wi = want ? std::get_if<int32_t>(want) : nullptr;
    if (i.has_value() != (wi != nullptr) || (wi && *i != *wi)) fail(which, key);

    auto f = b.getFloat(key);
    const float* wf = want ? std::get_if<float>(want) : nullptr;
    if (f.has_value() != (wf != nullptr) || (wf && !sameFloat(*f, *wf))) fail(which, key);

    auto s = b.getString(key);
    const std::string* ws = want ? std::get_if<std::string>(want) : nullptr;
    if (s.has_value() != (ws != nullptr) || (ws && *s != *ws)) fail(which, key);
}

// The facade over the installed store: a read of another type gives the default.
void checkFacade(const std::map<std::string, eng::StoreValue>& model, const std::string& key) {
    auto it = model.find(key);
    const eng::StoreValue* want = it == model.end() ? nullptr : &it->second;
    const int32_t* wi = want ? std::get_if<int32_t>(want) : nullptr;
    const float* wf = want ? std::get_if<float>(want) : nullptr;
    const std::string* ws = want ? std::get_if<std::string>(want) : nullptr;
    if (eng::Store::getInt(key, kIntDefault) != (wi ? *wi : kIntDefault)) fail("facade int", key);
    if (!sameFloat(eng::Store::getFloat(key, kFloatDefault), wf ? *wf : kFloatDefault))
        fail("facade float", key);
    if (eng::Store::getString(key, kStringDefault) != (ws ? *ws : kStringDefault))
        fail("facade string", key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = workDir();
    const std::string file = (dir / std::string(eng::Store::kFileName)).string();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix, ec);

    fuzzing::FuzzInput in(data, size);
    auto openFile = [&] {
        auto s = eng::SqliteStore::open({.path = file});
        if (!s->writable()) fail("the file store in a fresh folder is not writable", "");
        eng::SqliteStore* raw = s.get();
        eng::Store::install(std::move(s));
        return raw;
    };
    eng::SqliteStore* disk = openFile();
    eng::MemoryStore memory;
    std::map<std::string, eng::StoreValue> model;
    std::vector<std::string> keys;

    for (int step = 0; step < 24 && in.remaining() > 0; ++step) {
        std::string key;
        if (!keys.empty() && in.flag())
            key = keys[in.below(keys.size())];
        else
            key = in.text(40);
        keys.push_back(key);

        eng::StoreValue value;
        switch (in.below(5)) {
            case 0: value = static_cast<int32_t>(in.u32()); break;
            case 1: value = std::bit_cast<float>(in.u32()); break;
            case 2: value = in.text(80); break;
            case 3: {  // close and reopen the file: everything must come back
                eng::Store::close();
                disk = openFile();
                if (disk->opened() != eng::SqliteStore::Opened::Existing)
                    fail("a closed store did not reopen as it was", key);
                if (disk->size() != model.size()) fail("reopened store lost or gained keys", key);
                for (const auto& [k, v] : model) checkKey(*disk, model, k, "after reopening");
                continue;
            }
            default:  // read only
                checkKey(*disk, model, key, "file store read");
                checkKey(memory, model, key, "memory store read");
                checkFacade(model, key);
                continue;
        }

        bool ok = false;
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            ok = eng::Store::setInt(key, *i) && memory.setInt(key, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            ok = eng::Store::setFloat(key, *f) && memory.setFloat(key, *f);
        } else {
            const std::string& s = std::get<std::string>(value);
            ok = eng::Store::setString(key, s) && memory.setString(key, s);
        }
        if (!ok) fail("a write failed", key);
        model[key] = value;
        checkKey(*disk, model, key, "file store after write");
        checkKey(memory, model, key, "memory store after write");
        checkFacade(model, key);
    }

    eng::Store::close();
    disk = openFile();
    if (disk->size() != model.size()) fail("reopened store lost or gained keys", "");
    for (const auto& [k, v] : model) checkKey(*disk, model, k, "at the end");
    eng::Store::close();
    return 0;
}
