// A sound file of any bytes, read the way a clip is loaded: as WAVE from memory and as OGG
// Vorbis from a file. Neither reader may crash, overrun or hang; what decodes is well formed.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/ogg_reader.h"
#include "engine/audio/wav_io.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

const std::string& oggPath() {
    // Never destroyed: the exit handler below still needs it.
    static const std::string& path = *new std::string([] {
        eng::log::setLevel(eng::log::Level::Off);
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string p = (base / ("truckrace-fuzz-" + std::to_string(::getpid()) + ".ogg")).string();
        std::atexit([] {
            std::error_code ec;
            fs::remove(oggPath(), ec);
        });
        return p;
    }());
    return path;
}

void checkPcm(const eng::audio::Pcm& pcm, const char* reader) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.frequency <= 0 ||
        pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
        std::fprintf(stderr, "%s: decoded %d channels at %d Hz with %zu samples\n", reader,
                     pcm.channels, pcm.frequency, pcm.samples.size());
        std::abort();
    }
}

}  // namespace

// libvorbisfile 1.3.7 leaks 8 bytes inside ov_fopen on some malformed streams it rejects; the
// leak is the library's, not ours (the game loses 8 bytes per such file), so it is not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& ogg = oggPath();
    std::vector<uint8_t> bytes(data, data + size);
    eng::audio::DecodeError err;
    std::string warning;
    if (auto pcm = eng::audio::readWav(bytes, err, &warning)) checkPcm(*pcm, "readWav");

    {
        std::ofstream f(ogg, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (auto pcm = eng::audio::readOggFile(ogg, err)) checkPcm(*pcm, "readOggFile");
    return 0;
}
