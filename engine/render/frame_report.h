#pragma once
// What every frame of a run cost, for benchmarks that time the game itself (--frame-report):
// the wall time between frames, the CPU time of the main thread and of the whole process
// (a software rasteriser's threads included), the time the renderer took to cull, sort and
// submit, and what it drew. Written as JSON when the run ends.

#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace eng::render {

class FrameReport {
public:
    struct Frame {
        double gameTime = 0;      // s of game time at the frame
        double wallMs = 0;        // since the frame before
        double threadCpuMs = 0;   // main thread CPU since the frame before
        double processCpuMs = 0;  // whole process CPU since the frame before
        double submitMs = 0;      // Renderer::render(): culling, sorting, GL submission
        int drawCalls = 0;
        int stateChanges = 0;
        long triangles = 0;
        int particles = 0;
    };

    /// Starts a frame: closes the previous one with the time passed since.
    void beginFrame(double gameTime);
    /// The renderer's part of the frame being measured.
    void rendered(double submitMs, const FrameStats& stats);
    /// Writes {"quality", "renderer", "width", "height", "frames": [...]}; logs and returns
    /// false when the file cannot be written.
    bool write(const std::string& path, const std::string& quality, const std::string& renderer,
               int width, int height) const;
    const std::vector<Frame>& frames() const { return frames_; }

private:
    std::vector<Frame> frames_;
    Frame current_;
    bool open_ = false;
    double wall0_ = 0, thread0_ = 0, process0_ = 0;
};

}  // namespace eng::render
