/*
 * Turns WAVE bytes into 16-bit samples and back. readWav first walks the chunks, noting the format
 * and where the data lies, then checks the format, and converts last, so the conversion can trust
 * the sizes. encodeWav writes a 44-byte header followed by the samples, and writeWavFile stores
 * that result. readFileBytes loads a file into the kind of byte vector readWav takes. Header
 * fields are put together byte by byte, which frees them from the host's byte order and alignment.
 */
#include "engine/audio/wav_io.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng::audio {
namespace {

// The top byte is made unsigned before its shift, because 0x80 or more shifted by 24 does not fit
// a signed int.
uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void put4cc(std::vector<uint8_t>& v, const char* s) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(s[i]));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

int16_t fromFloat(float f) {
    // Must come before the clamp, which lets NaN through to lrint, where the result is
    // unspecified. Ordinary values scale evenly: 1.0 gives 32767 and -1.0 gives -32767.
    if (!(f == f)) return 0;  // NaN
    float c = std::clamp(f, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lrint(c * 32767.0f));
}

}  // namespace

std::optional<Pcm> readWav(const std::vector<uint8_t>& bytes, DecodeError& error, std::string* warning) {
    const size_t n = bytes.size();
    const uint8_t* b = bytes.data();
    // The length test comes first so that both comparisons stay inside the buffer. The RIFF size
    // in bytes 4 to 7 is not looked at.
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = {"header", "not a RIFF/WAVE file (save it as WAV, 16-bit PCM)"};
        return std::nullopt;
    }
    bool haveFmt = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    size_t pos = 12;
    // Room for a whole chunk header is required, which also keeps the subtraction for avail from
    // wrapping below zero.
    while (pos + 8 <= n) {
        const uint8_t* chunk = b + pos;
        size_t size = u32(chunk + 4);
        size_t body = pos + 8;
        size_t avail = n - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > avail) {
                error = {"fmt chunk", "too short (" + std::to_string(size) + " bytes)"};
                return std::nullopt;
            }
            format = u16(b + body);
            channels = u16(b + body + 2);
            rate = u32(b + body + 4);
            blockAlign = u16(b + body + 12);
            bits = u16(b + body + 14);
            // An extensible header holds the real format code in the first two bytes of the GUID
            // at offset 24, hence the 26 bytes. A shorter one keeps 0xFFFE and is refused below.
            if (format == kFormatExtensible && size >= 26) format = u16(b + body + 24);  // sub-format GUID
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = b + body;
            dataBytes = size;
            if (size > avail) {
                dataBytes = avail;
                if (warning) *warning = "data chunk claims " + std::to_string(size) + " bytes but the file holds " +
                                        std::to_string(avail) + "; the sound is cut short";
            }
            // Nothing behind the data chunk is read, so a fmt chunk placed after it counts as
            // missing.
            break;
        }
        // A 5-byte chunk at position 12 has its body at 20 and the next chunk at 26, not 25.
        // Unknown chunks are skipped this way.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFmt) {
        error = {"fmt chunk", "missing"};
        return std::nullopt;
    }
    if (format != kFormatPcm && format != kFormatFloat) {
        error = {"fmt chunk", "sample format " + std::to_string(format) + " is not supported (use PCM or float)"};
        return std::nullopt;
    }
    if (channels != 1 && channels != 2) {
        error = {"fmt chunk", std::to_string(channels) + " channels (only mono or stereo)"};
        return std::nullopt;
    }
    if (rate < 8000 || rate > 192000) {
        error = {"fmt chunk", "sample rate " + std::to_string(rate) + " Hz is out of range 8000..192000"};
        return std::nullopt;
    }
    const bool isFloat = format == kFormatFloat;
    if ((isFloat && bits != 32) || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = {"fmt chunk", std::to_string(bits) + "-bit samples are not supported (use 16-bit PCM)"};
        return std::nullopt;
    }
    const size_t bytesPer = bits / 8;
    // Stereo 24-bit needs 3 * 2 = 6, for example. The match also proves blockAlign is not zero
    // before the division below.
    if (blockAlign != bytesPer * channels) {
        error = {"fmt chunk", "block size " + std::to_string(blockAlign) + " does not match the sample size"};
        return std::nullopt;
    }
    if (!data) {
        error = {"data chunk", "missing"};
        return std::nullopt;
    }
    // Rounds down, so a broken last frame is dropped: 10 bytes of 16-bit stereo make 2 frames and
    // leave 2 bytes unused.
    const size_t frames = dataBytes / blockAlign;
    if (frames == 0) {
        error = {"data chunk", "holds no samples"};
        return std::nullopt;
    }
    Pcm pcm;
    pcm.channels = channels;
    pcm.frequency = static_cast<int>(rate);
    pcm.samples.resize(frames * channels);
    if (!isFloat && bits == 16 && std::endian::native == std::endian::little) {
        std::memcpy(pcm.samples.data(), data, pcm.samples.size() * 2);  // the file's own layout
        return pcm;
    }
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const uint8_t* s = data + i * bytesPer;
        int16_t v = 0;
        if (isFloat) {
            float f;
            // Copied rather than cast, since the sample may lie at an address not aligned for a
            // float.
            std::memcpy(&f, s, 4);
            v = fromFloat(f);
        } else if (bits == 8) {
            // 8-bit WAVE samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            v = static_cast<int16_t>((static_cast<int>(s[0]) - 128) << 8);
        } else if (bits == 16) {
            v = static_cast<int16_t>(u16(s));
        } else if (bits == 24) {
            // Keeps the upper two of the three bytes and drops the lowest without rounding; the
            // 32-bit case does the same with its lower two.
            v = static_cast<int16_t>(u16(s + 1));
        } else {
            v = static_cast<int16_t>(u16(s + 2));
        }
        pcm.samples[i] = v;
    }
    return pcm;
}

std::vector<uint8_t> encodeWav(const Pcm& pcm) {
    std::vector<uint8_t> v;
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    v.reserve(44 + dataBytes);
    put4cc(v, "RIFF");
    // The RIFF size leaves out the first 8 of the 44 header bytes: 16000 bytes of samples give
    // 16036.
    put32(v, 36 + dataBytes);
    put4cc(v, "WAVE");
    put4cc(v, "fmt ");
    put32(v, 16);
    put16(v, kFormatPcm);
    put16(v, static_cast<uint16_t>(pcm.channels));
    put32(v, static_cast<uint32_t>(pcm.frequency));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    put32(v, static_cast<uint32_t>(pcm.frequency * pcm.channels * 2));
    put16(v, static_cast<uint16_t>(pcm.channels * 2));
    put16(v, 16);
    put4cc(v, "data");
    put32(v, dataBytes);
    for (int16_t s : pcm.samples) put16(v, static_cast<uint16_t>(s));
    return v;
}

bool writeWavFile(const std::string& file, const Pcm& pcm) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    auto bytes = encodeWav(pcm);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<std::vector<uint8_t>> readFileBytes(const std::string& file) {
    // Opening at the end lets tellg report the size straight away.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size < 0 || !in)  // not a plain file: read it as a stream
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // One read of the known size: byte by byte through the stream buffer took longer than
    // decoding.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A short read fails as a whole rather than returning part of the file. An empty file gives an
    // empty vector, not an empty optional.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

}  // namespace eng::audio
