// A ghost file of any bytes, read as the game reads a level's best-lap ghost: parse must refuse
// it with a reason, or give a lap whose every frame a truck could have (finite, normalised
// rotation) and is the file's frame to the precision a recording keeps (a millimetre, the
// quaternion's smallest three at 15 bits, velocities in 16-bit steps). Written back, that lap
// loads again to the same frames.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "race/ghost_file.h"

namespace {

[[noreturn]] void fail(const char* what, size_t frame) {
    std::fprintf(stderr, "%s (frame %zu)\n", what, frame);
    std::abort();
}

bool near(float a, float b, float step) { return std::fabs(a - b) <= step + 2e-7f * std::fabs(a); }

// `got` is `want` as a recording keeps it; `limit` is the largest magnitude it holds.
bool kept(const float* want, const float* got, int n, float step, float limit) {
    for (int k = 0; k < n; ++k)
        if (!near(std::clamp(want[k], -limit, limit), got[k], step)) return false;
    return true;
}

bool sameFrame(const ReplayFrames::Packed& want, const ReplayFrames::Packed& got) {
    float dot = 0, length = 0;
    for (int k = 0; k < 4; ++k) dot += want.rotation[k] * got.rotation[k], length += want.rotation[k] * want.rotation[k];
    return kept(want.position, got.position, 3, 1.0f / 1024, 1e30f) && std::fabs(dot) > 0.9999f * std::sqrt(length) &&
           kept(want.velocity, got.velocity, 3, 1.0f / 128, 32767.0f / 128) &&
           kept(want.angularVelocity, got.angularVelocity, 3, 1.0f / 512, 32767.0f / 512) && want.steer == got.steer &&
           want.throttle == got.throttle && want.brake == got.brake && want.handbrake == got.handbrake;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<ghost_file::Lap> lap = ghost_file::parse(bytes, &why);
    if (!lap) {
        if (why.empty()) fail("ghost_file::parse refused a file without a reason", 0);
        return 0;
    }
    // The file's own frames, straight from its bytes (the header is as long as serialize writes it).
    const size_t first = bytes.size() - 4 - lap->frames.size() * sizeof(ReplayFrames::Packed);
    const std::string again = ghost_file::serialize(*lap);
    std::optional<ghost_file::Lap> back = ghost_file::parse(again, &why);
    if (!back || back->key != lap->key || back->frames.size() != lap->frames.size())
        fail("an accepted ghost, written back, does not load again", 0);
    for (size_t i = 0; i < lap->frames.size(); ++i) {
        const VehicleState s = lap->frames[i];
        const float n = s.Rotation.x * s.Rotation.x + s.Rotation.y * s.Rotation.y + s.Rotation.z * s.Rotation.z +
                        s.Rotation.w * s.Rotation.w;
        if (!std::isfinite(s.Position.x + s.Position.y + s.Position.z) || !(std::fabs(n - 1) < 1e-3f))
            fail("ghost_file::parse accepted a frame that no truck could have", i);
        ReplayFrames::Packed file{};
        std::memcpy(&file, bytes.data() + first + i * sizeof(file), sizeof(file));
        if (!sameFrame(file, lap->frames.packed(i))) fail("an accepted ghost's frame is not the file's frame", i);
        if (!sameFrame(lap->frames.packed(i), back->frames.packed(i))) fail("a ghost written back loads to other frames", i);
    }
    return 0;
}
