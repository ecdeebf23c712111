/*
 * Decodes an Ogg Vorbis file into interleaved 16-bit samples in one pass: open, check the format,
 * read blocks until the end, close. Once ov_fopen has succeeded, each way out must call ov_clear,
 * which also closes the file.
 */
#include "engine/audio/ogg_reader.h"

#include <vorbis/vorbisfile.h>

namespace eng::audio {

std::optional<Pcm> readOggFile(const std::string& file, DecodeError& error) {
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) {
        error = {"header", "not an OGG Vorbis file"};
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate < 8000 || info->rate > 192000) {
        error = {"header", info ? std::to_string(info->channels) + " channels at " + std::to_string(info->rate) +
                                      " Hz (only mono or stereo, 8000..192000 Hz)"
                                : "no stream information"};
        ov_clear(&vf);
        return std::nullopt;
    }
    Pcm pcm;
    pcm.channels = info->channels;
    pcm.frequency = static_cast<int>(info->rate);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The total just saves reallocations. ov_pcm_total gives a negative value for a stream that
    // cannot be sought, and the vector then grows as blocks arrive.
    if (total > 0) pcm.samples.reserve(static_cast<size_t>(total) * pcm.channels);
    char buf[8192];
    int section = 0;
    for (;;) {
        long got = ov_read(&vf, buf, sizeof buf, 0 /*little endian*/, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            if (got == OV_HOLE) continue;  // a gap in the stream: keep what follows
            error = {"stream", "corrupt Vorbis data after " + std::to_string(pcm.frames()) + " frames"};
            ov_clear(&vf);
            return std::nullopt;
        }
        const auto* s = reinterpret_cast<const unsigned char*>(buf);
        // Joins byte pairs by hand, so the host's byte order does not matter: 0x34, 0x12 give
        // 0x1234, and 0xFF, 0xFF give -1.
        for (long i = 0; i + 1 < got; i += 2)
            pcm.samples.push_back(static_cast<int16_t>(s[i] | (s[i + 1] << 8)));
    }
    ov_clear(&vf);
    if (pcm.frames() == 0) {
        error = {"stream", "holds no samples"};
        return std::nullopt;
    }
    return pcm;
}

}  // namespace eng::audio
