#pragma once
// OGG Vorbis decoding (libvorbisfile).

#include <optional>
#include <string>

#include "engine/audio/pcm.h"

namespace eng::audio {

/// Decodes a whole OGG Vorbis file, mono or stereo. Empty on failure, with `error`.
std::optional<Pcm> readOggFile(const std::string& file, DecodeError& error);

}  // namespace eng::audio
