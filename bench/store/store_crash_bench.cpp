// The full crash test of the store as a benchmark row: runs scripts/crash-test-store.sh with
// 1000 random SIGKILLs of the store writer (about half a minute) and passes on its
// "BENCH store_crash_values_lost" line. An argument overrides the number of kills.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    std::string kills = argc > 1 ? argv[1] : "1000";
    std::string cmd = std::string("'") + STORE_CRASH_SCRIPT + "' " + kills + " --writer '" +
                      STORE_CRASH_WRITER + "'";
    std::fflush(stdout);
    int status = std::system(cmd.c_str());
    return status == 0 ? 0 : 1;
}
