#pragma once
// RIFF/WAVE reading and writing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/pcm.h"

namespace eng::audio {

/// Decodes a WAVE file held in memory: PCM 8, 16, 24 or 32-bit integer or 32-bit float,
/// plain or extensible header, mono or stereo. A data chunk that claims more bytes than the
/// file holds is cut to what is there and reported in `warning`. Empty on failure, with `error`.
std::optional<Pcm> readWav(const std::vector<uint8_t>& bytes, DecodeError& error, std::string* warning = nullptr);

/// Encodes 16-bit PCM as a WAVE file.
std::vector<uint8_t> encodeWav(const Pcm& pcm);
/// Writes encodeWav(pcm) to `file`; false when the file cannot be written.
bool writeWavFile(const std::string& file, const Pcm& pcm);

/// Reads a whole file; empty optional when it cannot be opened.
std::optional<std::vector<uint8_t>> readFileBytes(const std::string& file);

}  // namespace eng::audio
