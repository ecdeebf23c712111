#pragma once
// The frames of one recorded racer, one per physics step, kept compact: pose and velocities as
// floats, the inputs in a byte each (steps of 1/127 or 1/255), 56 bytes a frame, in chunks so
// that a long recording never copies itself to grow. Copies are deep.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "race/vehicle_state.h"

class ReplayFrames {
public:
    /// One frame as it is kept (and written to a ghost file, little-endian).
    struct Packed {
        float position[3];
        float rotation[4];  // x, y, z, w
        float velocity[3];
        float angularVelocity[3];
        int8_t steer;       // x 127
        uint8_t throttle;   // x 255
        uint8_t brake;      // x 255
        uint8_t handbrake;  // bits 0-6: handbrake x 127; bit 7: nitro
    };
    static_assert(sizeof(Packed) == 56, "a replay frame is 56 bytes");

    static Packed pack(const VehicleState& s);
    static VehicleState unpack(const Packed& p);

    void push_back(const VehicleState& s) { pushPacked(pack(s)); }
    void pushPacked(const Packed& p);
    /// Frame `i` (< size()).
    VehicleState operator[](size_t i) const { return unpack(packed(i)); }
    const Packed& packed(size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();
    /// Bytes of frame storage held.
    size_t bytes() const { return chunks_.size() * kChunk * sizeof(Packed); }

private:
    static constexpr size_t kChunk = 2048;  // frames per chunk (41 s at 50 Hz, 112 KiB)
    std::vector<std::vector<Packed>> chunks_;
    size_t size_ = 0;
};
