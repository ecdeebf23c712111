#pragma once
// The game binary in a window for the benchmarks that time it there: a child process with
// extra environment entries and pinned CPUs, a private Xvfb server to give it a real X window,
// and the UI's share of a frame read from the game's frame profile (--frame-profile).

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace benchwin {

namespace fs = std::filesystem;

// Runs argv with extra environment entries; returns the child's pid (or -1).
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int cores,
            const std::string& logFile) {
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool replaced = false;
        for (const std::string& x : env)
            if (s.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
        if (!replaced) envs.push_back(s);
    }
    envs.insert(envs.end(), env.begin(), env.end());
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : envs) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!logFile.empty()) {
        posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    }
    // The affinity is inherited: pin this process for the child's start, then restore.
    cpu_set_t old, set;
    sched_getaffinity(0, sizeof old, &old);
    if (cores > 0) {
        CPU_ZERO(&set);
        for (int c = 0; c < cores; ++c) CPU_SET(c, &set);
        sched_setaffinity(0, sizeof set, &set);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid = -1;
    sched_setaffinity(0, sizeof old, &old);
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

inline int waitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A display number whose lock file is free, with Xvfb started on it.
struct Xvfb {
    pid_t pid = -1;
    int display = -1;
    bool start() {
        for (int n = 93; n < 140; ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            pid = spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                        {}, 0, "/dev/null");
            if (pid < 0) return false;
            std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            for (int i = 0; i < 100 && !fs::exists(sock); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!fs::exists(sock)) {
                stop();
                continue;
            }
            display = n;
            return true;
        }
        return false;
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitFor(pid);
        }
        pid = -1;
    }
};

// The UI's share of a frame from the game's frame profile (--frame-profile) of the same run:
// the UI system (layout and drawing into the canvas; on the main thread's CPU clock, as the
// rasteriser's threads share the cores and its wall time counts the waits for one), the UI
// components (area "ui") and the race HUD's component, which writes its times, speed and
// standings.
inline double uiMsPerFrame(const std::string& path) {
    std::ifstream in(path);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || j.value("frames", 0L) <= 0 || !j.contains("areas")) return -1;
    const auto none = nlohmann::json::object();
    const char* kUi = "eng::ui::UiSystem";
    const double wall = j.value("systems", none).value(kUi, 0.0);
    const double cpu = j.contains("systemsCpu") ? j["systemsCpu"].value(kUi, 0.0) : wall;
    const double s = j["areas"].value("ui", 0.0) - wall + cpu + j.value("types", none).value("RaceUI", 0.0);
    return s * 1000.0 / j["frames"].get<double>();
}

}  // namespace benchwin
