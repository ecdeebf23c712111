/*
 * Measures frames as differences between readings of three clocks and writes them out as JSON
 * rows. Each beginFrame closes the frame before it and opens the next, so rendered belongs between
 * two beginFrame calls, and the frame still open at the end is not in the report. The first call
 * only opens a frame, as there is nothing yet to measure against.
 */
#include "engine/render/frame_report.h"

#include <time.h>

#include <cstdio>
#include <fstream>

#include "platform/log.h"

namespace eng::render {

namespace {
// Seconds and nanoseconds joined as milliseconds: 2 s and 500000000 ns give 2500.
double clockMs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}
}  // namespace

void FrameReport::beginFrame(double gameTime) {
    // One set of readings ends the old frame and starts the new one, so no time is lost between
    // them; the work done in this function counts towards the new frame.
    double wall = clockMs(CLOCK_MONOTONIC), thread = clockMs(CLOCK_THREAD_CPUTIME_ID),
           process = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    if (open_) {
        current_.wallMs = wall - wall0_;
        current_.threadCpuMs = thread - thread0_;
        current_.processCpuMs = process - process0_;
        frames_.push_back(current_);
    }
    current_ = {};
    current_.gameTime = gameTime;
    wall0_ = wall;
    thread0_ = thread;
    process0_ = process;
    open_ = true;
}

// Fills only the open frame; the next beginFrame stores these numbers and resets them.
void FrameReport::rendered(double submitMs, const FrameStats& s) {
    current_.submitMs = submitMs;
    current_.drawCalls = s.drawCalls;
    current_.stateChanges = s.stateChanges;
    current_.triangles = s.triangles;
    current_.particles = s.particles;
}

bool FrameReport::write(const std::string& path, const std::string& quality,
                        const std::string& renderer, int width, int height) const {
    std::ofstream out(path);
    if (!out) {
        log::error("Frame report '", path, "': cannot write the file");
        return false;
    }
    std::string name;
    // Dropping quotes, backslashes and control characters keeps the string valid JSON without any
    // escaping.
    for (char c : renderer)  // the GL renderer string, as a JSON string
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) name += c;
    out << "{\"quality\": \"" << quality << "\", \"renderer\": \"" << name << "\", \"width\": " << width
        << ", \"height\": " << height << ", \"frames\": [\n";
    char line[256];
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        // The values have to stay in the order of the "columns" list written below. The last row
        // gets no comma, which JSON would reject.
        std::snprintf(line, sizeof line,
                      "[%.4f, %.3f, %.3f, %.3f, %.3f, %d, %d, %ld, %d]%s\n", f.gameTime, f.wallMs,
                      f.threadCpuMs, f.processCpuMs, f.submitMs, f.drawCalls, f.stateChanges,
                      f.triangles, f.particles, i + 1 < frames_.size() ? "," : "");
        out << line;
    }
    out << "], \"columns\": [\"gameTime\", \"wallMs\", \"threadCpuMs\", \"processCpuMs\", \"submitMs\", "
           "\"drawCalls\", \"stateChanges\", \"triangles\", \"particles\"]}\n";
    // A stream stays in its failed state, so one check here also reports a row that failed
    // earlier.
    if (!out) {
        log::error("Frame report '", path, "': writing failed");
        return false;
    }
    log::info("Frame report of ", frames_.size(), " frames written to '", path, "'");
    return true;
}

}  // namespace eng::render
