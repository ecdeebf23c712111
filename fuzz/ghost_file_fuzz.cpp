// A ghost file of any bytes, read as the game reads a level's best-lap ghost: parse must refuse
// it with a reason, or give a lap whose every frame a truck could have (finite, normalised
// rotation) and which writes back to the same bytes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "race/ghost_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<ghost_file::Lap> lap = ghost_file::parse(bytes, &why);
    if (!lap) {
        if (why.empty()) {
            std::fprintf(stderr, "ghost_file::parse refused a file without a reason\n");
            std::abort();
        }
        return 0;
    }
    for (size_t i = 0; i < lap->frames.size(); ++i) {
        const VehicleState s = lap->frames[i];
        const float n = s.Rotation.x * s.Rotation.x + s.Rotation.y * s.Rotation.y + s.Rotation.z * s.Rotation.z +
                        s.Rotation.w * s.Rotation.w;
        if (!std::isfinite(s.Position.x + s.Position.y + s.Position.z) || !(std::fabs(n - 1) < 1e-3f)) {
            std::fprintf(stderr, "ghost_file::parse accepted frame %zu that no truck could have\n", i);
            std::abort();
        }
    }
    if (ghost_file::serialize(*lap) != bytes) {
        std::fprintf(stderr, "an accepted ghost does not write back to its own bytes\n");
        std::abort();
    }
    return 0;
}
