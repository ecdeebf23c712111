#pragma once
// Where the frame loop's time goes, by component type, by engine system and by area of the
// game (physics, vehicles, race, ui, audio, render, other), for the race benchmark
// (`truckrace --frame-profile FILE`). Off unless started: the frame loop then pays one branch
// per call. Times are wall time of the (single) main thread, steady clock.

#include <chrono>
#include <string>
#include <type_traits>

#include "engine/core/system.h"

namespace eng {

struct TypeInfo;

class FrameProfile {
public:
    using Clock = std::chrono::steady_clock;

    /// Counts from the second frame on: the first one spawns the race and belongs to start-up.
    /// With `systemCpu`, every system call is also timed on the main thread's CPU clock
    /// ("systemsCpu"): in a window the GL driver's threads share the cores, and the wall time
    /// of a call then also counts what the main thread spent waiting for one. That costs two
    /// system calls a call, so headless runs leave it off.
    static void start(bool systemCpu = false);
    /// Stops and forgets every figure and area (tests).
    static void reset();
    static bool on() { return on_; }
    static bool systemCpu() { return systemCpu_; }
    /// CPU seconds the calling thread has run.
    static double threadCpuSeconds();
    /// Every component type registered so far that has no area yet belongs to `area`.
    static void claimTypes(const char* area);

    // ---- called by the frame loop ----
    static void beginFrame(long frameCount) { on_ = started_ && frameCount >= 2; }
    static void addType(const TypeInfo& type, Clock::duration d);
    static void addSystem(const System& system, Clock::duration d, double cpuSeconds);
    /// The whole of a counted frame (what no call above took is the loop's own "engine" time).
    static void endFrame(Clock::duration whole);

    /// {"frames": counted frames, "seconds": their whole time, "areas": {area: s},
    ///  "types": {name: s}, "systems": {name: s}}, and "systemsCpu": {name: s} when started
    /// with `systemCpu`; areas include "engine" (the loop itself).
    static std::string json();
    /// False (logged, naming the file) when the file cannot be written.
    static bool write(const std::string& path);

private:
    static inline bool started_ = false;
    static inline bool on_ = false;
    static inline bool systemCpu_ = false;
};

/// Runs `call` and, while the profile is on, books its time on `owner`: an engine system, or a
/// component (on its type).
template <typename Owner, typename F>
inline void timedCall(const Owner& owner, F&& call) {
    if (!FrameProfile::on()) {
        call();
        return;
    }
    if constexpr (std::is_base_of_v<System, Owner>) {
        const bool cpu = FrameProfile::systemCpu();
        const double c0 = cpu ? FrameProfile::threadCpuSeconds() : 0;
        const auto t0 = FrameProfile::Clock::now();
        call();
        const auto d = FrameProfile::Clock::now() - t0;
        FrameProfile::addSystem(owner, d, cpu ? FrameProfile::threadCpuSeconds() - c0 : 0);
    } else {
        const TypeInfo& type = owner.type();
        const auto t0 = FrameProfile::Clock::now();
        call();
        FrameProfile::addType(type, FrameProfile::Clock::now() - t0);
    }
}

}  // namespace eng
