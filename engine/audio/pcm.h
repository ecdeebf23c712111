#pragma once
// Decoded sound data as the file readers hand it over: interleaved 16-bit samples.

#include <cstdint>
#include <string>
#include <vector>

namespace eng::audio {

struct Pcm {
    std::vector<int16_t> samples;  // interleaved
    int channels = 1;
    int frequency = 44100;  // Hz
    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

/// What went wrong reading a file: `field` names the part at fault ("fmt chunk", "data
/// chunk", ...), `message` says what and what to do instead.
struct DecodeError {
    std::string field;
    std::string message;
};

}  // namespace eng::audio
