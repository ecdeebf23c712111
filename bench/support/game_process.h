#pragma once
// Runs the game binary as a child process for the benchmarks that time the game itself:
// its CPU (user + system), peak memory and standard output.

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace benchgame {

struct Run {
    bool ok = false;
    double cpu = 0;  // s, user + system
    long rssKb = 0;  // peak resident set
    std::string out;
};

/// Runs `exe` with `args`, its stdout kept in `outFile` (and returned), its stderr dropped.
inline Run runGame(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& outFile) {
    Run r;
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0) _exit(127);
        dup2(out, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        std::string path = exe;
        argv.push_back(path.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return r;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    r.rssKb = ru.ru_maxrss;
    std::ifstream f(outFile);
    std::stringstream ss;
    ss << f.rdbuf();
    r.out = ss.str();
    if (!r.ok) std::fprintf(stderr, "%s exited with status %d\n", exe.c_str(), status);
    return r;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

}  // namespace benchgame
