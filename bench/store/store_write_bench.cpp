// Write latency of the file store: each write returns only once it is durable (one fsync of
// the log), so this is the time a save costs the frame that makes it. A few thousand writes
// to a real file in a fresh temporary folder, a mix of the game's value types.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/sqlite_store.h"
#include "platform/log.h"

namespace {

// Nearest-rank percentile: the smallest sample with at least p of the samples at or below it.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

}  // namespace

int main(int argc, char** argv) {
    int writes = argc > 1 ? std::atoi(argv[1]) : 3000;
    if (writes < 10) writes = 10;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/truckrace-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(writes));
    long failed = 0;
    {
        auto store = eng::SqliteStore::open({.path = dir + "/store.db"});
        for (int i = 0; i < writes; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            // Every value differs from the saved one, so each call really writes.
            bool ok = true;
            switch (i % 4) {
                case 0:
                    ok = store->setInt("STORECOINS", i);
                    break;
                case 1:
                    ok = store->setInt("CarsUnlcoked_" + std::to_string(i % 40), i);
                    break;
                case 2:
                    ok = store->setFloat("BestTimeFloatCircuit" + std::to_string(i % 30),
                                         60.0f + static_cast<float>(i) * 0.01f);
                    break;
                default:
                    ok = store->setString("BestTimeCircuit" + std::to_string(i % 30),
                                          "01:00:" + std::to_string(i));
            }
            auto t1 = std::chrono::steady_clock::now();
            failed += ok ? 0 : 1;
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);

    double median = percentile(ms, 0.5), p99 = percentile(ms, 0.99);
    double worst = *std::max_element(ms.begin(), ms.end());
    std::printf("store writes: %d to %s (synchronous=FULL), %ld failed, worst %.3f ms\n", writes,
                dir.c_str(), failed, worst);
    std::printf("BENCH store_write_median %.3f ms <= 5\n", median);
    std::printf("BENCH store_write_p99 %.3f ms <= 5\n", p99);
    return failed == 0 ? 0 : 1;
}
