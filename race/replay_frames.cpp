/*
 * Squeezes vehicle states into small integer records and rebuilds them on reading. A state passes
 * through pack into a Packed frame and through pushPacked into a Stored one; packed and unpack
 * lead back. Positions are kept relative to a key shared by eight frames, and frames too far from
 * it keep their whole position in a separate list. The chunks, keys, far list and frame count must
 * agree, so frames are only appended in order or cleared together.
 */
#include "race/replay_frames.h"

#include <algorithm>
#include <cmath>

namespace {

// Values outside 0 to 1 are clamped first; 0.5 becomes 127.5 and is rounded to 128.
uint8_t unit(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// `v` in steps of 1/scale, held to what an int16 holds; what is not a number keeps 0.
int16_t fixed(float v, float scale) {
    const float x = v * scale;
    // The test is negated so that a value that is not a number fails it too; infinities end at the
    // limits.
    if (!(std::fabs(x) <= 32767.0f)) return std::isnan(x) ? int16_t(0) : int16_t(x > 0 ? 32767 : -32767);
    return static_cast<int16_t>(std::lround(x));
}

// The three smaller parts of a unit quaternion lie within +-1/sqrt(2): 15 bits each at this
// scale, and 2 bits say which part was left out (the largest, made positive).
constexpr float kRotationScale = 16383.0f * 1.41421356f;

void packRotation(const float q[4], uint16_t out[3]) {
    int big = 0;
    for (int k = 1; k < 4; ++k)
        if (std::fabs(q[k]) > std::fabs(q[big])) big = k;
    // A quaternion and its negative are the same rotation, so flipping all signs makes the
    // left-out part positive and no sign bit is needed for it.
    const float sign = q[big] < 0 ? -1.0f : 1.0f;
    uint64_t bits = static_cast<uint64_t>(big);
    int shift = 2;
    for (int k = 0; k < 4; ++k) {
        if (k == big) continue;
        const float v = std::isfinite(q[k]) ? q[k] * sign * kRotationScale : 0.0f;
        // The shift by 16384 gives 1 to 32767, which fits 15 bits without a sign. A part of 0.5
        // becomes 11585, stored as 27969, and reads back as about 0.50002.
        const long n = std::clamp(std::lround(v), -16383L, 16383L) + 16384;
        bits |= static_cast<uint64_t>(n) << shift;
        shift += 15;
    }
    for (int k = 0; k < 3; ++k) out[k] = static_cast<uint16_t>(bits >> (16 * k));
}

void unpackRotation(const uint16_t in[3], float q[4]) {
    const uint64_t bits = uint64_t(in[0]) | uint64_t(in[1]) << 16 | uint64_t(in[2]) << 32;
    const int big = static_cast<int>(bits & 3);
    int shift = 2;
    float rest = 1;
    for (int k = 0; k < 4; ++k) {
        if (k == big) continue;
        const long n = static_cast<long>((bits >> shift) & 0x7fff) - 16384;
        q[k] = static_cast<float>(n) / kRotationScale;
        rest -= q[k] * q[k];
        shift += 15;
    }
    // Input that was not a unit quaternion can leave the rest below 0, whose root would not be a
    // number.
    q[big] = std::sqrt(std::max(rest, 0.0f));
}

}  // namespace

ReplayFrames::Packed ReplayFrames::pack(const VehicleState& s) {
    Packed p{};
    p.position[0] = s.Position.x, p.position[1] = s.Position.y, p.position[2] = s.Position.z;
    p.rotation[0] = s.Rotation.x, p.rotation[1] = s.Rotation.y, p.rotation[2] = s.Rotation.z, p.rotation[3] = s.Rotation.w;
    p.velocity[0] = s.Velocity.x, p.velocity[1] = s.Velocity.y, p.velocity[2] = s.Velocity.z;
    p.angularVelocity[0] = s.AngularVelocity.x, p.angularVelocity[1] = s.AngularVelocity.y, p.angularVelocity[2] = s.AngularVelocity.z;
    p.steer = static_cast<int8_t>(std::lround(std::clamp(s.Steer, -1.0f, 1.0f) * 127.0f));
    p.throttle = unit(s.Throttle);
    p.brake = unit(s.Brake);
    // The handbrake takes at most 127, leaving bit 7 free: fully pulled with nitro gives 255.
    p.handbrake = static_cast<uint8_t>(std::lround(std::clamp(s.Handbrake, 0.0f, 1.0f) * 127.0f) | (s.Nitro ? 0x80 : 0));
    return p;
}

VehicleState ReplayFrames::unpack(const Packed& p) {
    VehicleState s;
    s.Position = {p.position[0], p.position[1], p.position[2]};
    s.Rotation = {p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]};
    s.Velocity = {p.velocity[0], p.velocity[1], p.velocity[2]};
    s.AngularVelocity = {p.angularVelocity[0], p.angularVelocity[1], p.angularVelocity[2]};
    // An int8 can also hold -128, which would come out below -1.
    s.Steer = static_cast<float>(std::max<int>(p.steer, -127)) / 127.0f;
    s.Throttle = static_cast<float>(p.throttle) / 255.0f;
    s.Brake = static_cast<float>(p.brake) / 255.0f;
    s.Handbrake = static_cast<float>(p.handbrake & 0x7f) / 127.0f;
    s.Nitro = (p.handbrake & 0x80) != 0;
    return s;
}

void ReplayFrames::pushPacked(const Packed& p) {
    // Runs before the offset is taken, so the first frame of a block is measured from itself.
    if (size_ % kBlock == 0) keys_.push_back({p.position[0], p.position[1], p.position[2]});
    const std::array<float, 3>& key = keys_.back();
    Stored s{};
    bool near = true;
    for (int k = 0; k < 3; ++k) {
        const float d = (p.position[k] - key[size_t(k)]) * 1024.0f;
        // The limit is just under 32 m: 2.5 m from the key gives 2560. Offsets reach -32767 at the
        // lowest, so a real one never equals kFar.
        near = near && std::fabs(d) <= 32767.0f;  // false for what is not a number too
        if (near) s.offset[k] = static_cast<int16_t>(std::lround(d));
    }
    if (!near) {
        s.offset[0] = kFar;
        far_.push_back({size_, {p.position[0], p.position[1], p.position[2]}});
    }
    packRotation(p.rotation, s.rotation);
    for (int k = 0; k < 3; ++k) {
        s.velocity[k] = fixed(p.velocity[k], 128.0f);
        s.angular[k] = fixed(p.angularVelocity[k], 512.0f);
    }
    s.steer = p.steer;
    s.throttle = p.throttle;
    s.brake = p.brake;
    s.handbrake = p.handbrake;
    // Each chunk gets its full room at once, so later pushes never move the frames already in it.
    // Frame 2048 opens chunk 1.
    if (size_ % kChunk == 0) {
        if (size_ / kChunk >= chunks_.size()) chunks_.emplace_back();
        chunks_[size_ / kChunk].reserve(kChunk);
    }
    chunks_[size_ / kChunk].push_back(s);
    ++size_;
}

ReplayFrames::Packed ReplayFrames::packed(size_t i) const {
    const Stored& s = chunks_[i / kChunk][i % kChunk];
    Packed p{};
    if (s.offset[0] == kFar) {
        // Frames are pushed in order, which keeps far_ sorted for the binary search; the kFar mark
        // means an entry for this frame exists.
        auto it = std::lower_bound(far_.begin(), far_.end(), i, [](const auto& f, size_t at) { return f.first < at; });
        for (int k = 0; k < 3; ++k) p.position[k] = it->second[size_t(k)];
    } else {
        const std::array<float, 3>& key = keys_[i / kBlock];
        for (int k = 0; k < 3; ++k) p.position[k] = key[size_t(k)] + static_cast<float>(s.offset[k]) / 1024.0f;
    }
    unpackRotation(s.rotation, p.rotation);
    for (int k = 0; k < 3; ++k) {
        p.velocity[k] = static_cast<float>(s.velocity[k]) / 128.0f;
        p.angularVelocity[k] = static_cast<float>(s.angular[k]) / 512.0f;
    }
    p.steer = s.steer;
    p.throttle = s.throttle;
    p.brake = s.brake;
    p.handbrake = s.handbrake;
    return p;
}

size_t ReplayFrames::bytes() const {
    // Counts the last chunk in full, even when it is partly filled.
    return chunks_.size() * kChunk * sizeof(Stored) + keys_.capacity() * sizeof(keys_[0]) +
           far_.capacity() * sizeof(far_[0]);
}

void ReplayFrames::clear() {
    chunks_.clear();
    keys_.clear();
    far_.clear();
    // Must return to 0 with the lists, so that the next push opens a new key and a new chunk.
    size_ = 0;
}
