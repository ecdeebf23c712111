/*
 * Rides along with the running game and changes two saved values each frame, coins and circuit
 * progress, reading both back to see whether the store kept them. The command line fills one
 * shared SaveWriter, and the app hook then calls its start once for the baseline and its frame on
 * each pump. Options must therefore be parsed before the hook is added. Each frame compares
 * against what the previous one read.
 */
#include "tools/store_crash/save_writer.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/app/app_hooks.h"
#include "engine/store/sqlite_store.h"
#include "platform/log.h"
#include "platform/store.h"
#include "state/save_keys.h"
#include "state/store_manager.h"

namespace truckrace {

namespace {

struct SaveWriter {
    bool enabled = false;
    long faultAfter = -1;  // saves before writes are made to fail as on a full disk; < 0: never
    eng::SqliteStore* faulty = nullptr;
    long saves = 0;
    int coins = 0, progress = 0;  // last values known saved
    long failures = 0;

    void line(const char* what) {
        std::printf("save-writer: %s coins=%d progress=%d\n", what, coins, progress);
        std::fflush(stdout);
    }

    void start() {
        if (faultAfter >= 0 && eng::Store::backend().location() != "(memory)") {
            // Reopen the same file through the layer that can fail writes on request.
            std::string path = eng::Store::backend().location();
            // Closed before the reopen so that two connections never hold the file at once; the
            // path has to be read before this.
            eng::Store::close();
            auto store = eng::SqliteStore::open({.path = path, .faultInjection = true});
            // Borrowed pointer: install takes ownership on the next line, so it is valid only
            // while that store stays installed.
            faulty = store.get();
            eng::Store::install(std::move(store));
        }
        coins = StoreManager::GetCoins();
        progress = eng::Store::getInt(savekeys::kLevelsUnlockedCircuit, 0);
        std::printf("save-writer: start coins=%d progress=%d writable=%s\n", coins, progress,
                    eng::Store::backend().writable() ? "yes" : "no");
        std::fflush(stdout);
    }

    void frame() {
        // A failed frame leaves saves unchanged, so the fault is injected again on every later
        // frame until a pair succeeds.
        if (faulty && saves == faultAfter) faulty->injectFault(eng::StoreFault::DiskFull);
        StoreManager::AddCoins(1);
        eng::Store::setInt(savekeys::kLevelsUnlockedCircuit, progress + 1);
        const int readCoins = StoreManager::GetCoins();
        const int readProgress = eng::Store::getInt(savekeys::kLevelsUnlockedCircuit, 0);
        if (readCoins == coins + 1 && readProgress == progress + 1) {
            coins = readCoins;
            progress = readProgress;
            ++saves;
            line("saved");
            return;
        }
        // A refused write keeps the previous value; one of the pair may have gone through.
        const bool kept = (readCoins == coins || readCoins == coins + 1) &&
                          (readProgress == progress || readProgress == progress + 1);
        // The baseline moves even after a failure. From 10/4, reading 11/4 counts as kept and the
        // next frame expects 12/5; reading 9/4 is LOST.
        coins = readCoins;
        progress = readProgress;
        if (!kept) {
            line("LOST");
            return;
        }
        // Prints failures 1, 2 and 3, then every thousandth, so a full disk doesn't flood the
        // output.
        if (failures++ < 3 || failures % 1000 == 0) line("save failed, kept");
    }
};

SaveWriter& writer() {
    // Never deleted, because the option parser and the hooks keep using this object's fields.
    static SaveWriter& w = *new SaveWriter;
    return w;
}

}  // namespace

void addSaveWriterOptions(CLI::App& cli) {
    auto& w = writer();
    cli.add_flag("--save-writer", w.enabled)->group("");
    cli.add_option("--save-writer-full-after", w.faultAfter)->group("");
}

void addSaveWriterHook() {
    if (!writer().enabled) return;
    eng::log::warning("--save-writer: this run adds a coin and a level of progress every frame");
    eng::AppHooks::add({.name = "save-writer",
                        .start = [](const eng::AppConfig&) {
                            writer().start();
                            return true;
                        },
                        .shutdown = {},
                        .pump = [] {
                            writer().frame();
                            return true;
                        }});
}

}  // namespace truckrace
