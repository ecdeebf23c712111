#pragma once
// The frames of one recorded racer, one per physics step, kept compact (28 bytes a frame and
// a key position every 8 frames, in chunks so that a long recording never copies itself to
// grow): positions to a millimetre from their block's key position, rotations to 1/20000
// (the three smallest parts of the quaternion), velocities to 1/128 m/s and angular ones to
// 1/512 rad/s, the inputs in a byte each (steps of 1/127 or 1/255). A frame read back and
// pushed again comes back the same, to within those steps. Copies are deep.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "race/vehicle_state.h"

class ReplayFrames {
public:
    /// One frame in floats, as a ghost file holds it (little-endian).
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
    static_assert(sizeof(Packed) == 56, "a ghost file's frame is 56 bytes");

    static Packed pack(const VehicleState& s);
    static VehicleState unpack(const Packed& p);

    void push_back(const VehicleState& s) { pushPacked(pack(s)); }
    void pushPacked(const Packed& p);
    /// Frame `i` (< size()).
    VehicleState operator[](size_t i) const { return unpack(packed(i)); }
    Packed packed(size_t i) const;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();
    /// Bytes of frame storage held.
    size_t bytes() const;

private:
    // A frame as it is kept.
    struct Stored {
        int16_t offset[3];     // position less its block's key, 1/1024 m; x = kFar: see far_
        uint16_t rotation[3];  // smallest three, and which part was left out (packRotation)
        int16_t velocity[3];   // 1/128 m/s
        int16_t angular[3];    // 1/512 rad/s
        int8_t steer;
        uint8_t throttle, brake, handbrake;
    };
    static_assert(sizeof(Stored) == 28, "a kept replay frame is 28 bytes");
    static constexpr int16_t kFar = INT16_MIN;
    static constexpr size_t kBlock = 8;     // frames per key position
    static constexpr size_t kChunk = 2048;  // frames per chunk (41 s at 50 Hz, 56 KiB)

    std::vector<std::vector<Stored>> chunks_;
    std::vector<std::array<float, 3>> keys_;  // per block: its first frame's position
    // Frames further than 32 m from their key (a respawn), in frame order, with their position.
    std::vector<std::pair<size_t, std::array<float, 3>>> far_;
    size_t size_ = 0;
};
