#include "race/replay_frames.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t unit(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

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
    p.handbrake = static_cast<uint8_t>(std::lround(std::clamp(s.Handbrake, 0.0f, 1.0f) * 127.0f) | (s.Nitro ? 0x80 : 0));
    return p;
}

VehicleState ReplayFrames::unpack(const Packed& p) {
    VehicleState s;
    s.Position = {p.position[0], p.position[1], p.position[2]};
    s.Rotation = {p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]};
    s.Velocity = {p.velocity[0], p.velocity[1], p.velocity[2]};
    s.AngularVelocity = {p.angularVelocity[0], p.angularVelocity[1], p.angularVelocity[2]};
    s.Steer = static_cast<float>(std::max<int>(p.steer, -127)) / 127.0f;
    s.Throttle = static_cast<float>(p.throttle) / 255.0f;
    s.Brake = static_cast<float>(p.brake) / 255.0f;
    s.Handbrake = static_cast<float>(p.handbrake & 0x7f) / 127.0f;
    s.Nitro = (p.handbrake & 0x80) != 0;
    return s;
}

void ReplayFrames::pushPacked(const Packed& p) {
    if (size_ % kChunk == 0) {
        if (size_ / kChunk >= chunks_.size()) chunks_.emplace_back();
        chunks_[size_ / kChunk].reserve(kChunk);
    }
    chunks_[size_ / kChunk].push_back(p);
    ++size_;
}

void ReplayFrames::clear() {
    chunks_.clear();
    size_ = 0;
}
