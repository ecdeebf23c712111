#pragma once
// Texture files decoded off the main thread: a load reads the file and its header at once (so
// the size is known and a missing or unreadable file is reported where it is asked for) and
// hands the pixels to a small pool of loader threads, while the scene load goes on; the
// renderer waits for them (Texture::pixels()) when it first uploads the texture, by which time
// they are usually done. With a single core the pixels are decoded at once instead.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render.h"

namespace eng::render {

/// Starts decoding `bytes` (a PNG file whose header gave `texture`'s size) for `texture`.
void decodeLater(Texture& texture, std::vector<uint8_t> bytes);
/// Loader threads in use (0: decoded at once on the calling thread).
int loaderThreads();

}  // namespace eng::render
