// Replays a fuzz target's seed corpus and every crash it ever found (fuzz/regressions/<name>/)
// through the target itself, built by the normal compiler: the suite, with and without the
// sanitizers, keeps those inputs fixed without needing clang or libFuzzer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const fs::path& dir) {
    for (const fs::path& file : inputsIn(dir)) {
        SCOPED_TRACE(file.string());
        std::ifstream f(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // A target that finds a fault aborts; reaching the next line is the pass.
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
}

}  // namespace

TEST(FuzzReplay, SeedCorpusRuns) {
    const fs::path dir = fs::path(FUZZ_DIR) / "corpus" / FUZZ_NAME;
    ASSERT_FALSE(inputsIn(dir).empty()) << "no seed inputs in " << dir;
    replay(dir);
}

TEST(FuzzReplay, FoundCrashesStayFixed) { replay(fs::path(FUZZ_DIR) / "regressions" / FUZZ_NAME); }
